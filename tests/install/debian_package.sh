#!/usr/bin/env bash
# Builds the Debian package and checks what it holds and what lintian says.
# Usage: debian_package.sh BUILD_DIR
set -euo pipefail
build="$1"
command -v dpkg-deb >/dev/null 2>&1 || { echo "dpkg-deb missing"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb="$(ls "$work"/tavrin_*.deb)"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort >"$work/files"
cat >"$work/expected" <<'LIST'
/usr/bin/tavrin
/usr/share/applications/org.tavrin.Tavrin.desktop
/usr/share/doc/tavrin/changelog.gz
/usr/share/doc/tavrin/copyright
/usr/share/icons/hicolor/128x128/apps/org.tavrin.Tavrin.png
/usr/share/icons/hicolor/16x16/apps/org.tavrin.Tavrin.png
/usr/share/icons/hicolor/256x256/apps/org.tavrin.Tavrin.png
/usr/share/icons/hicolor/32x32/apps/org.tavrin.Tavrin.png
/usr/share/icons/hicolor/48x48/apps/org.tavrin.Tavrin.png
/usr/share/icons/hicolor/64x64/apps/org.tavrin.Tavrin.png
/usr/share/icons/hicolor/scalable/apps/org.tavrin.Tavrin.svg
/usr/share/man/en/man1/tavrin.1.gz
/usr/share/man/man1/tavrin.1.gz
/usr/share/metainfo/org.tavrin.Tavrin.metainfo.xml
/usr/share/mime/packages/tavrin.xml
/usr/share/tavrin/translations/tavrin_en.qm
/usr/share/tavrin/translations/tavrin_ui_en.qm
LIST
diff -u "$work/expected" "$work/files"

# Dependencies come from dpkg-shlibdeps: the Qt libraries the program links.
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libc6 libqt6core6 libqt6widgets6; do
  case "$depends" in *"$lib"*) ;; *) echo "Depends lacks $lib: $depends"; exit 1 ;; esac
done

if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$deb"
else
  echo "lintian missing"; exit 77
fi
echo "debian package: ok"
