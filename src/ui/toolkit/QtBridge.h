#pragma once

// Inside of the toolkit: the Qt objects behind CWnd and CDialog and the
// conversions between the two worlds. Not for dialog code.

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QValidator>

#include <string>

#include "ui/toolkit/Wnd.h"

class CDialog;
class QKeyEvent;

struct HICON__ {
    const char* const* pXpmBig;
    const char* const* pXpmSmall;
    // Built on first use, once a GUI application exists; it lives as long as
    // the process, since windows may still show it while Qt shuts down.
    mutable QIcon* pIcon;
};
QIcon IconFromHandle(HICON hIcon);

inline QString ToQt(const std::string& str)
{
    return QString::fromUtf8(str.data(), static_cast<int>(str.size()));
}
inline std::string FromQt(const QString& str)
{
    const QByteArray utf8 = str.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}
// Edit boxes keep "\r\n" line ends for the program, Qt uses "\n".
QString ToQtLines(const std::string& str);
std::string FromQtLines(const QString& str);
// A label's text as shown: "&&" is one '&', a single '&' marks a mnemonic.
QString StripMnemonics(const QString& str);
// Breaks a multi-line button's text to fit its width.
QString WrapButtonText(const QString& str, const QFont& font, int nWidth);

// Windows' MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c);

// The dialog font: the template's face mapped to an installed CJK font.
QFont ResolveDialogFont(const char* pszFace, int nPointSize);
// A fixed-pitch CJK-capable font for code views.
QFont ResolveFixedFont(int nPointSize);
// Dialog base units of a font, computed as Windows does: the average width
// of the 52 Latin letters, rounded, and the font height.
QSize DialogBaseUnits(const QFont& font);
QRect MapDialogUnits(const QSize& baseUnits, int x, int y, int cx, int cy);

// Widget properties that carry what a window object needs to know, so that
// any object bound to the widget sees the same.
extern const char* const kPropWnd;
extern const char* const kPropId;
extern const char* const kPropStyle;
extern const char* const kPropExStyle;
extern const char* const kPropText;
extern const char* const kPropLimit;
extern const char* const kPropLvExStyle;
extern const char* const kPropColumns;
// On a window with a menu bar: the bar's height, where the client area starts.
extern const char* const kPropClientTop;
int ClientTopOf(const QWidget* pWidget);
// On a list view row's first cell: the check state last reported, so that
// only a change by the user is notified.
constexpr int kRoleCheckSeen = Qt::UserRole + 3;

DWORD WidgetStyle(const QWidget* pWidget);
// A line or multi-line edit box, or the code view.
bool IsEditWidget(const QObject* p);
// A read-only edit box is drawn on the dialog's face colour, as a box the
// user cannot type into; an editable one on the usual white.
void SetReadOnlyLook(QWidget* pEdit, bool bReadOnly);
void SetEditTypingLimit(QWidget* pEdit, int nMax);
int EditTypingLimit(const QWidget* pEdit);
UINT VirtualKeyFromQt(int nQtKey);

// Lets the user type at most n characters into a line edit, without ever
// refusing a longer text the program set: an edit that would make a text
// longer than both the limit and the text before it is refused.
class CTypingLimitValidator : public QValidator {
public:
    CTypingLimitValidator(int nMax, QObject* pParent);
    State validate(QString& input, int& pos) const override;
    void SetLimit(int nMax) { m_nMax = nMax; }
    void TextChanged(const QString& text) { m_nLastLength = static_cast<int>(text.size()); }

private:
    int m_nMax;
    int m_nLastLength = 0;
};

// Watches a bound widget: turns its events and signals into the messages
// and notifications of its window object.
class CWndHook : public QObject {
public:
    explicit CWndHook(CWnd* pWnd);
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void Notify(UINT nCode);
    void NotifyList(UINT nCode);
    bool RouteKeyDown(QKeyEvent* pEvent);
    bool m_bInRightRelease = false;

    CWnd* m_pWnd;
};

// The Qt window of a running CDialog.
class CQtDialog : public QDialog {
public:
    CQtDialog(CDialog* pOwner, QWidget* pParent);
    void Detach() { m_pOwner = nullptr; }

    void reject() override;
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    CDialog* m_pOwner;
};
