/*
 * Puts a replaceable function in front of message boxes, file dialogs and popup menus. A Run
 * function calls the installed responder, or the matching ShowQt function when none is set; both
 * take the same request struct, so callers cannot tell a scripted answer from a person's. The
 * installed responders are process-wide state, and the Set functions hand back the previous one so
 * that it can be restored later. The ShowQt functions translate Windows-style flags into Qt
 * settings, block while the dialog is open, and translate the user's choice back into an ID or a
 * path.
 */
#include "ui/toolkit/Responders.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

#include "ui/toolkit/App.h"
#include "ui/toolkit/FileDialog.h"
#include "ui/toolkit/QtBridge.h"
#include "ui/toolkit/Wnd.h"

namespace {

// Created empty on the first call, so a responder can be installed during static initialisation
// without depending on construction order. Returned by reference because SetMessageBoxResponder
// swaps the stored object in place.
MessageBoxResponder& CurrentMessageBoxResponder()
{
    static MessageBoxResponder responder;
    return responder;
}

FileDialogResponder& CurrentFileDialogResponder()
{
    static FileDialogResponder responder;
    return responder;
}

PopupMenuResponder& CurrentPopupMenuResponder()
{
    static PopupMenuResponder responder;
    return responder;
}

// Qt wants a top-level window as the dialog's parent, while the owner may be a control inside one.
// No owner, or one not bound to a widget, gives nullptr and so a dialog without a parent.
QWidget* OwnerWindow(CWnd* pOwner)
{
    QWidget* w = pOwner ? pOwner->GetWidget() : nullptr;
    return w ? w->window() : nullptr;
}

}  // namespace

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder)
{
    return std::exchange(CurrentMessageBoxResponder(), std::move(responder));
}

FileDialogResponder SetFileDialogResponder(FileDialogResponder responder)
{
    return std::exchange(CurrentFileDialogResponder(), std::move(responder));
}

PopupMenuResponder SetPopupMenuResponder(PopupMenuResponder responder)
{
    return std::exchange(CurrentPopupMenuResponder(), std::move(responder));
}

UINT RunPopupMenu(const PopupMenuRequest& request)
{
    PopupMenuResponder responder = CurrentPopupMenuResponder();
    return responder ? responder(request) : ShowQtPopupMenu(request);
}

UINT ShowQtPopupMenu(const PopupMenuRequest& request)
{
    if (!request.pMenu)
        return 0;
    // The menu and its actions live on the stack until this function returns, so the chosen ID has
    // to be read from the action before then.
    QMenu menu(OwnerWindow(request.pOwner));
    for (const CMenu::Item& item : request.pMenu->GetItems()) {
        if (item.nFlags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        QAction* pAction = menu.addAction(QString::fromUtf8(item.strText.c_str()));
        pAction->setEnabled(!(item.nFlags & (MF_GRAYED | MF_DISABLED)));
        pAction->setData(static_cast<uint>(item.nId));
    }
    QAction* pChosen = menu.exec(QPoint(request.x, request.y));
    // Dismissal is reported as 0, so an item whose ID is 0 cannot be told apart from no choice.
    return pChosen ? pChosen->data().toUInt() : 0;
}

int RunMessageBox(const MessageBoxRequest& request)
{
    // A copy: a responder may replace itself while it answers.
    MessageBoxResponder responder = CurrentMessageBoxResponder();
    return responder ? responder(request) : ShowQtMessageBox(request);
}

FileDialogAnswer RunFileDialog(const FileDialogRequest& request)
{
    FileDialogResponder responder = CurrentFileDialogResponder();
    return responder ? responder(request) : ShowQtFileDialog(request);
}

// The mask drops icon and default-button bits first: MB_YESNO | MB_ICONQUESTION is 0x24, masked to
// 4, and gives IDNO.
int GetMessageBoxDismissAnswer(UINT nType)
{
    switch (nType & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDCANCEL;
    }
}

int ShowQtMessageBox(const MessageBoxRequest& request)
{
    // Qt widgets cannot be constructed before the application object exists, so this comes ahead
    // of the box.
    EnsureApplication();
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.nType & MB_ICONMASK) {
    case MB_ICONHAND: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
    case MB_ICONASTERISK: icon = QMessageBox::Information; break;
    default: break;
    }
    struct Button {
        QMessageBox::StandardButton qt;
        int nId;
    };
    // The order within a list matters: the MB_DEFBUTTON bits are used as an index into it further
    // down.
    const auto buttonsFor = [](UINT nButtons) -> std::vector<Button> {
        switch (nButtons) {
        case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{QMessageBox::Abort, IDABORT},
                    {QMessageBox::Retry, IDRETRY},
                    {QMessageBox::Ignore, IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        case MB_RETRYCANCEL: return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        default: return {{QMessageBox::Ok, IDOK}};
        }
    };
    const std::vector<Button> buttons = buttonsFor(request.nType & MB_TYPEMASK);
    QMessageBox box(icon, ToQt(request.strCaption), ToQt(request.strText), QMessageBox::NoButton,
                    OwnerWindow(request.pOwner));
    // By default Qt guesses the format, and a message containing something like "<b>" would be
    // rendered as rich text instead of shown literally.
    box.setTextFormat(Qt::PlainText);
    QMessageBox::StandardButtons all;
    for (const Button& b : buttons) all |= b.qt;
    box.setStandardButtons(all);
    // MB_DEFBUTTON2 is 0x100, which shifts down to index 1. An index past the end, such as
    // MB_DEFBUTTON3 (2) on a yes/no box, falls back to the first button.
    const size_t nDefault = static_cast<size_t>((request.nType & MB_DEFMASK) >> 8);
    box.setDefaultButton(buttons[nDefault < buttons.size() ? nDefault : 0].qt);
    const int nDismiss = GetMessageBoxDismissAnswer(request.nType);
    // Ties Esc and the close box to the dismiss answer, which Qt would not work out by itself for
    // a box such as yes/no.
    for (const Button& b : buttons)
        if (b.nId == nDismiss)
            box.setEscapeButton(b.qt);
    box.exec();
    QAbstractButton* pClicked = box.clickedButton();
    for (const Button& b : buttons)
        if (pClicked && pClicked == box.button(b.qt))
            return b.nId;
    return nDismiss;
}

FileDialogAnswer ShowQtFileDialog(const FileDialogRequest& request)
{
    EnsureApplication();
    const auto filters = CFileDialog::SplitFilter(request.strFilter);
    QFileDialog dialog(OwnerWindow(request.pOwner));
    dialog.setAcceptMode(request.bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.bOpenFileDialog ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt's own dialog: its texts come from Qt's Chinese translation, and its
    // overwrite question has 否 as the default, whatever the desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.dwFlags & OFN_OVERWRITEPROMPT));
    if (!request.strTitle.empty())
        dialog.setWindowTitle(ToQt(request.strTitle));
    if (!request.strInitialDir.empty())
        dialog.setDirectory(ToQt(request.strInitialDir));
    if (!request.strQtFilter.empty())
        dialog.setNameFilter(ToQt(request.strQtFilter));
    if (!request.strFileName.empty())
        dialog.selectFile(ToQt(request.strFileName));
    // A typed name without extension takes that of the chosen filter.
    const std::string strFallback = CFileDialog::DefaultSuffixOf(request.strDefExt);
    // Relies on the filters split from strFilter having the same order as Qt's name filters. An
    // index out of range, including the -1 of a filter not found, or a filter without a suffix of
    // its own yields the suffix from strDefExt.
    auto suffixFor = [&](int nFilter) {
        if (nFilter >= 0 && static_cast<size_t>(nFilter) < filters.size()) {
            const std::string strSuffix =
                CFileDialog::DefaultSuffixOf(filters[static_cast<size_t>(nFilter)].second);
            if (!strSuffix.empty())
                return strSuffix;
        }
        return strFallback;
    };
    // Qt emits filterSelected when the user picks a filter, not for the one shown at the start, so
    // the first filter's suffix is set by hand.
    dialog.setDefaultSuffix(ToQt(suffixFor(0)));
    const QStringList qtFilters = dialog.nameFilters();
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(ToQt(suffixFor(static_cast<int>(qtFilters.indexOf(filter)))));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {IDCANCEL, std::string()};
    return {IDOK, FromQt(dialog.selectedFiles().first())};
}
