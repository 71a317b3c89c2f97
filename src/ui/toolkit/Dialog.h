#pragma once

// Modal dialogs built from templates, and dialog data exchange.

#include <cstddef>
#include <functional>
#include <string>

#include "ui/toolkit/DialogTemplate.h"
#include "ui/toolkit/Wnd.h"

class QAction;
class QDialog;
class QMenuBar;
class CQtDialog;

// One run of DoDataExchange, in one direction.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    // The control with that ID, remembered as the last one prepared; nullptr
    // (and the exchange fails) when the dialog has no such control.
    CWnd* PrepareCtrl(int nIDC);
    CWnd* PrepareEditCtrl(int nIDC);
    // Stops the exchange: later DDX/DDV calls do nothing, UpdateData is FALSE.
    void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    BOOL m_bFailed = FALSE;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;
};

void DDX_Text(CDataExchange* pDX, int nIDC, std::string& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
// Binds rControl to the dialog's control nIDC on the first exchange of a run.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Limits what the user can type into the last edit box; a text the program
// itself put there passes whole, whatever its length.
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int nChars);

constexpr UINT KEYMOD_SHIFT = 1;
constexpr UINT KEYMOD_CTRL = 2;
constexpr UINT KEYMOD_ALT = 4;

class CDialog : public CWnd {
public:
    // Runs a dialog once it is initialised, in place of its modal loop, for
    // code that drives windows without a person; FALSE leaves the dialog to
    // its own loop.
    using ModalRunner = std::function<BOOL(CDialog&)>;

    explicit CDialog(int nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(const DialogTemplate& rTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Builds the window, runs OnInitDialog and then the queued hook or a
    // modal loop; IDOK, IDCANCEL or the EndDialog value; -1 when the template
    // does not exist. The window is gone afterwards, the members stay.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    // Builds the window and runs OnInitDialog as DoModal does, then shows it
    // and returns: a modeless window, beside which its owner goes on taking
    // input. EndDialog (OK, Cancel, the close box) hides it; Create again
    // builds it anew. The window goes with DestroyWindow, the object, or its
    // owner's window. FALSE when the template does not exist or the window
    // is shown already.
    BOOL Create();
    BOOL IsModeless() const { return m_bModeless; }
    // Removes the window; the members stay.
    void DestroyWindow();

    virtual BOOL OnInitDialog();  // exchanges the members into the controls
    virtual void OnOK();          // UpdateData(TRUE), then EndDialog(IDOK)
    virtual void OnCancel();      // EndDialog(IDCANCEL)

    // A key press that the control with the focus left to the dialog (an
    // edit box keeps the characters typed into it), before the dialog's own
    // Enter and Esc: nVirtKey the VK_ code or 0, nChar the typed character or
    // 0, nModifiers KEYMOD_* bits. TRUE when it was used.
    virtual BOOL OnUnhandledKey(UINT nVirtKey, UINT nChar, UINT nModifiers);

    int GetTemplateId() const { return m_pTemplate ? m_pTemplate->nId : m_nTemplateId; }
    const DialogTemplate* GetTemplate() const { return m_pTemplate; }
    BOOL IsEnded() const { return m_bEnded; }
    // Dialog units to pixels with this dialog's font (valid while it runs).
    void MapDialogRect(CRect* pRect) const;
    void GetBaseUnits(int* pBaseX, int* pBaseY) const;
    // The default button's ID, or 0.
    int GetDefID() const;

    // The menu bar above the client area, from a menu template; set before
    // DoModal. The window grows by the bar's height; the template's controls
    // keep their client positions.
    void SetMenuResource(int nMenuId) { m_nMenuId = nMenuId; }
    // While the window runs; no effect (false, "") for a command not in the menu.
    void EnableMenuCommand(UINT nId, BOOL bEnable);
    BOOL IsMenuCommandEnabled(UINT nId) const;
    void ShowMenuCommand(UINT nId, BOOL bShow);
    void SetMenuCommandText(UINT nId, const char* pszText);  // shortcut part kept
    std::string GetMenuCommandText(UINT nId) const;
    QMenuBar* GetMenuBarWidget() const { return m_pMenuBar; }
    // Keyboard shortcuts from a shortcut table; set before DoModal.
    void SetAcceleratorResource(int nAccelId) { m_nAccelId = nAccelId; }
    QAction* FindMenuAction(UINT nId) const;

    // Installs a runner and gives the previous one back; an empty function
    // leaves every dialog to its modal loop.
    static ModalRunner SetModalRunner(ModalRunner runner);
    // The innermost dialog whose DoModal is running, or nullptr.
    static CDialog* GetActiveModal();

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ApplyStyle(DWORD dwOldStyle, DWORD dwNewStyle) override;

    CWnd* m_pParentWnd;

private:
    friend class CQtDialog;
    BOOL CreateFromTemplate();
    void HandleEnterKey();
    void HandleEscapeKey();
    void HandleClose();
    void HandleResize(int cx, int cy);
    void ShowSystemMenuAt(int xGlobal, int yGlobal);

    int m_nTemplateId;
    const DialogTemplate* m_pTemplate;
    CQtDialog* m_pDialogWidget = nullptr;
    int m_nModalResult = -1;
    bool m_bEnded = false;
    BOOL m_bModeless = FALSE;
    int m_nBaseX = 0;
    int m_nBaseY = 0;
    int m_nLastCx = -1;
    int m_nLastCy = -1;
    int m_nMenuId = 0;
    int m_nAccelId = 0;
    QMenuBar* m_pMenuBar = nullptr;
    int m_nClientTop = 0;  // height of the menu bar
};
