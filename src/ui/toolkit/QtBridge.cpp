/*
 * Translates between the toolkit's Windows-style values and Qt's: icons, line ends, button texts,
 * fonts, dialog units, edit limits and key codes. What a widget must remember beyond Qt's own
 * state hangs on it as dynamic properties, and one never set reads as 0 here. For a layout, a
 * resolved font goes through DialogBaseUnits, whose result MapDialogUnits needs to turn template
 * positions into pixels.
 */
#include "ui/toolkit/QtBridge.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStringList>

#include "ui/toolkit/CodeView.h"

// Qt finds dynamic properties by these strings, so writers and readers must share the constants; a
// misspelt name would quietly read as unset.
const char* const kPropWnd = "tavrin_wnd";
const char* const kPropId = "tavrin_id";
const char* const kPropStyle = "tavrin_style";
const char* const kPropExStyle = "tavrin_exstyle";
const char* const kPropText = "tavrin_text";
const char* const kPropLimit = "tavrin_limit";
const char* const kPropLvExStyle = "tavrin_lvexstyle";
const char* const kPropColumns = "tavrin_columns";
const char* const kPropClientTop = "tavrin_client_top";

int ClientTopOf(const QWidget* pWidget) { return pWidget ? pWidget->property(kPropClientTop).toInt() : 0; }

// The QIcon is built on first use and cached in the handle's record, so later calls only copy it.
// A null handle gives an empty icon.
QIcon IconFromHandle(HICON hIcon)
{
    if (!hIcon)
        return QIcon();
    if (!hIcon->pIcon) {
        // A QPixmap needs a running QGuiApplication. Nothing is cached on this way out, so a later
        // call can still build the icon.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return QIcon();
        hIcon->pIcon = new QIcon();
        if (hIcon->pXpmBig)
            hIcon->pIcon->addPixmap(QPixmap(hIcon->pXpmBig));
        if (hIcon->pXpmSmall)
            hIcon->pIcon->addPixmap(QPixmap(hIcon->pXpmSmall));
    }
    return *hIcon->pIcon;
}

QString ToQtLines(const std::string& str)
{
    // One pass in place: QString::replace costs more than the conversion
    // itself on a large program's C text.
    QString text = ToQt(str);
    QChar* p = text.data();
    const qsizetype n = text.size();
    qsizetype nOut = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Drops only a CR that has an LF after it; a lone CR stays. nOut never passes i, so no
        // unread character is overwritten: "a\r\nb" shrinks from 4 characters to 3.
        if (p[i] == QLatin1Char('\r') && i + 1 < n && p[i + 1] == QLatin1Char('\n'))
            continue;
        p[nOut++] = p[i];
    }
    text.truncate(nOut);
    return text;
}

std::string FromQtLines(const QString& str)
{
    QString text = str;
    // Expects bare "\n" line ends, as ToQtLines leaves them; a "\r\n" already in the text would
    // gain a second CR.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQt(text);
}

QString StripMnemonics(const QString& str)
{
    QString out;
    out.reserve(str.size());
    for (int i = 0; i < str.size(); ++i) {
        if (str[i] == QLatin1Char('&')) {
            // A doubled ampersand stands for a literal one, a single one vanishes: "A && &B"
            // becomes "A & B".
            if (i + 1 < str.size() && str[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += str[i];
    }
    return out;
}

// Breaks between characters, not words, so a text without spaces wraps too. Line breaks already in
// the text are kept.
QString WrapButtonText(const QString& str, const QFont& font, int nWidth)
{
    // Room for the button's frame on both sides.
    const int nRoom = nWidth - 6;
    if (nRoom <= 0)
        return str;
    const QFontMetrics fm(font);
    QString out;
    QString line;
    for (const QChar ch : str) {
        if (ch == QLatin1Char('\n')) {
            out += line + QLatin1Char('\n');
            line.clear();
            continue;
        }
        const QString candidate = line + ch;
        // Measured without mnemonic marks, which take no width on the button. The empty-line test
        // gives a character wider than the room a line of its own instead of an empty line before
        // it.
        if (!line.isEmpty() && fm.horizontalAdvance(StripMnemonics(candidate)) > nRoom) {
            out += line + QLatin1Char('\n');
            line = QString(ch);
        } else {
            line = candidate;
        }
    }
    return out + line;
}

// Multiplies in 64 bits and rounds to the nearest, halves away from zero: 7 * 6 / 4 is 10.5 and
// gives 11, -7 * 6 / 4 gives -11. A zero divisor gives -1, which can also be a genuine result.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    long long p = static_cast<long long>(a) * b;
    long long d = c;
    if (d < 0) {
        p = -p;
        d = -d;
    }
    return static_cast<int>(p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d));
}

namespace {

// The first candidate that fontconfig really gives us (not a substitute).
bool FirstInstalled(const QStringList& candidates, int nPointSize, QFont* pFont)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : candidates) {
        if (family.isEmpty() || !installed.contains(family, Qt::CaseInsensitive))
            continue;
        QFont font(family);
        font.setPointSize(nPointSize);
        // QFontInfo tells the family actually matched, which can differ from the one asked for.
        // *pFont is written only on success.
        if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) == 0) {
            *pFont = font;
            return true;
        }
    }
    return false;
}

}  // namespace

QFont ResolveDialogFont(const char* pszFace, int nPointSize)
{
    if (nPointSize <= 0)
        nPointSize = 9;
    // Order is preference: the template's own face first, then faces with Chinese characters, and
    // the application font when none is installed.
    QStringList candidates;
    if (pszFace)
        candidates << QString::fromUtf8(pszFace);
    candidates << QStringLiteral("SimSun") << QStringLiteral("NSimSun")
               << QStringLiteral("WenQuanYi Micro Hei") << QStringLiteral("Noto Sans CJK SC")
               << QStringLiteral("Noto Serif CJK SC") << QStringLiteral("Source Han Sans SC")
               << QStringLiteral("WenQuanYi Zen Hei") << QStringLiteral("Droid Sans Fallback");
    QFont font;
    if (!FirstInstalled(candidates, nPointSize, &font)) {
        font = QApplication::font();
        font.setPointSize(nPointSize);
    }
    return font;
}

QFont ResolveFixedFont(int nPointSize)
{
    if (nPointSize <= 0)
        nPointSize = 9;
    const QStringList candidates{QStringLiteral("NSimSun"), QStringLiteral("WenQuanYi Micro Hei Mono"),
                                 QStringLiteral("Noto Sans Mono CJK SC"),
                                 QStringLiteral("WenQuanYi Zen Hei Mono")};
    QFont font;
    if (!FirstInstalled(candidates, nPointSize, &font)) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(nPointSize);
    }
    // Set on the fallback as well, so that any substitution by Qt leans towards a typewriter face.
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QSize DialogBaseUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    // Averages the width of 52 letters: dividing by 26 gives twice the average, and (n + 1) / 2
    // rounds it. A width of 350 gives 13, then 7.
    const int nWidth =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return QSize((nWidth / 26 + 1) / 2, fm.height());
}

QRect MapDialogUnits(const QSize& baseUnits, int x, int y, int cx, int cy)
{
    // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base
    // height. Position and size round separately: at base width 6, x = 1 and cx = 1 each become 2
    // pixels, though 2 units together make 3.
    return QRect(MulDiv(x, baseUnits.width(), 4), MulDiv(y, baseUnits.height(), 8),
                 MulDiv(cx, baseUnits.width(), 4), MulDiv(cy, baseUnits.height(), 8));
}

DWORD WidgetStyle(const QWidget* pWidget)
{
    // Read as 64 bits because a style may use the top bit of a DWORD, which a signed int cannot
    // hold.
    return pWidget ? static_cast<DWORD>(pWidget->property(kPropStyle).toULongLong()) : 0;
}

bool IsEditWidget(const QObject* p)
{
    return qobject_cast<const QLineEdit*>(p) || qobject_cast<const QPlainTextEdit*>(p) ||
           qobject_cast<const CCodeView*>(p);
}

void SetReadOnlyLook(QWidget* pEdit, bool bReadOnly)
{
    // Changes only the background brush, in all three colour groups; whether the box accepts
    // typing is set elsewhere.
    QPalette pal = pEdit->palette();
    const QPalette standard = QApplication::palette(pEdit);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setBrush(group, QPalette::Base,
                     bReadOnly ? standard.brush(group, QPalette::Window)
                               : standard.brush(group, QPalette::Base));
    pEdit->setPalette(pal);
}

CTypingLimitValidator::CTypingLimitValidator(int nMax, QObject* pParent) : QValidator(pParent), m_nMax(nMax)
{
}

QValidator::State CTypingLimitValidator::validate(QString& input, int&) const
{
    const int nLength = static_cast<int>(input.size());
    // A text over the limit still passes if it is no longer than the last one, so an overlong text
    // can be shortened. With a limit of 5 and a last length of 8, 7 characters pass and 9 are
    // refused. A limit of 0 or less means none.
    if (m_nMax <= 0 || nLength <= m_nMax || nLength <= m_nLastLength)
        return Acceptable;
    return Invalid;
}

void SetEditTypingLimit(QWidget* pEdit, int nMax)
{
    if (!pEdit)
        return;
    // Stored before the type check, so EditTypingLimit reports it for multi-line boxes too.
    pEdit->setProperty(kPropLimit, nMax);
    auto* pLine = qobject_cast<QLineEdit*>(pEdit);
    if (!pLine)
        return;  // multi-line boxes take any length
    // An existing validator is reused, which keeps the textChanged connection single. The line
    // edit is its parent and deletes it.
    auto* pValidator = pLine->findChild<CTypingLimitValidator*>(QString(), Qt::FindDirectChildrenOnly);
    if (!pValidator) {
        pValidator = new CTypingLimitValidator(nMax, pLine);
        // Tells the new validator about the text already there, since the signal reports later
        // changes only.
        pValidator->TextChanged(pLine->text());
        QObject::connect(pLine, &QLineEdit::textChanged, pValidator,
                         [pValidator](const QString& text) { pValidator->TextChanged(text); });
        pLine->setValidator(pValidator);
    }
    pValidator->SetLimit(nMax);
}

int EditTypingLimit(const QWidget* pEdit) { return pEdit ? pEdit->property(kPropLimit).toInt() : 0; }

UINT VirtualKeyFromQt(int nQtKey)
{
    // Letters and digits have their ASCII codes as virtual keys, capitals for letters, so an
    // offset is enough.
    if (nQtKey >= Qt::Key_A && nQtKey <= Qt::Key_Z)
        return static_cast<UINT>('A' + (nQtKey - Qt::Key_A));
    if (nQtKey >= Qt::Key_0 && nQtKey <= Qt::Key_9)
        return static_cast<UINT>('0' + (nQtKey - Qt::Key_0));
    if (nQtKey >= Qt::Key_F1 && nQtKey <= Qt::Key_F12)
        return VK_F1 + static_cast<UINT>(nQtKey - Qt::Key_F1);
    switch (nQtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    // Qt reports Shift+Tab as a key of its own; here both are VK_TAB, and the Shift must come from
    // the modifiers.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    // Keys without an entry, such as punctuation or F13, give 0.
    default: return 0;
    }
}
