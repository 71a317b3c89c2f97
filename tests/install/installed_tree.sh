#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a user would:
# the installed executable runs, the desktop files validate.
# Usage: installed_tree.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
src="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/tavrin \
         share/applications/org.tavrin.Tavrin.desktop \
         share/mime/packages/tavrin.xml \
         share/metainfo/org.tavrin.Tavrin.metainfo.xml \
         share/man/man1/tavrin.1.gz \
         share/man/en/man1/tavrin.1.gz \
         share/tavrin/translations/tavrin_en.qm \
         share/tavrin/translations/tavrin_ui_en.qm \
         share/icons/hicolor/scalable/apps/org.tavrin.Tavrin.svg; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
for size in 16 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/org.tavrin.Tavrin.png"
  [ -f "$png" ] || { echo "not installed: $png"; exit 1; }
  # The PNG header says its size: width and height at bytes 16..23.
  dims="$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')"
  want="$(printf '%08x%08x' "$size" "$size")"
  [ "$dims" = "$want" ] || { echo "icon $size has size $dims"; exit 1; }
done

"$prefix/bin/tavrin" --version | grep -q '^Tavrin '
out="$(mktemp)"
"$prefix/bin/tavrin" translate "$src/examples/demo.prg" --registers "$src/examples/registers.ini" \
  --encoding utf-8 -o "$out"
grep -q 'int main()' "$out"
"$build/tavrin" translate "$src/examples/demo.prg" --registers "$src/examples/registers.ini" \
  --encoding utf-8 | cmp - "$out"
rm -f "$out"

# The installed program finds its English catalogue.
LC_ALL= LC_MESSAGES= LANG=en_US.UTF-8 "$prefix/bin/tavrin" --help | grep -q '^Usage:'

# The manual page renders without warnings (but for line filling: troff
# cannot break Chinese text between characters).
if command -v man >/dev/null 2>&1; then
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/tavrin.1.gz" 2>&1 >/dev/null |
    grep -v -e "cannot adjust line" -e "can't break line" || true)"
  [ -z "$warnings" ] || { echo "man page: $warnings"; exit 1; }
fi

# Every command of the usage text has its place in the manual.
for cmd in $("$prefix/bin/tavrin" --help | sed -n 's/^  tavrin \([a-z][a-z]*\) .*/\1/p'); do
  gzip -dc "$prefix/share/man/man1/tavrin.1.gz" | grep -q "^\.B tavrin $cmd\$" ||
    { echo "the manual lacks the command $cmd"; exit 1; }
done

# The English manual renders alike, and has a place for every command of
# the English usage.
if command -v man >/dev/null 2>&1; then
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/en/man1/tavrin.1.gz" 2>&1 >/dev/null || true)"
  [ -z "$warnings" ] || { echo "English man page: $warnings"; exit 1; }
fi
for cmd in $(LC_ALL= LC_MESSAGES= LANG=en_US.UTF-8 "$prefix/bin/tavrin" --help | sed -n 's/^  tavrin \([a-z][a-z]*\) .*/\1/p'); do
  gzip -dc "$prefix/share/man/en/man1/tavrin.1.gz" | grep -q "^\.B tavrin $cmd\$" ||
    { echo "the English manual lacks the command $cmd"; exit 1; }
done

skipped=0
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$prefix/share/applications/org.tavrin.Tavrin.desktop"
else
  echo "desktop-file-validate missing"; skipped=1
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.tavrin.Tavrin.metainfo.xml"
else
  echo "appstreamcli missing"; skipped=1
fi
if command -v xmllint >/dev/null 2>&1; then
  xmllint --noout "$prefix/share/mime/packages/tavrin.xml"
fi
[ "$skipped" -eq 0 ] || exit 77
echo "installed tree: ok"
