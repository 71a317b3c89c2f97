#pragma once

#include <functional>

#include "model/Record.h"
#include "ui/toolkit/Dialog.h"

class CGraphView;
class CProgramStore;
class CRegisterTable;
class QProgressBar;

// The program's state diagram in a window the user can resize; a
// double-click on a procedure or a function condition opens its editor, and
// the diagram is laid out again after the change.
class CGraphDlg : public CDialog {
public:
    CGraphDlg(const CProgramStore& store, const CRegisterTable* pTable, CWnd* pParent = nullptr);
    ~CGraphDlg() override;

    // Runs the item's editor (the main window's); the diagram follows.
    std::function<void(Record*)> m_onEditItem;
    // Runs the simulator over this window (the main window's command); while
    // it runs, the current procedure's node is marked. No button without it.
    std::function<void()> m_onSimulate;

    // Builds the diagram from the program again and lays it out.
    void Rebuild();
    // Marks the node of the procedure the simulator runs (-1: none).
    void SetHighlightedProcedure(int nId);
    // The node a double-click opened, for the editor call.
    void ActivateNode(size_t nNode);

    CGraphView* GetView() const { return m_pView; }
    QProgressBar* GetBusyBar() const { return m_pBusy; }

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy);
    void OnFit();
    void OnSimulate();
    DECLARE_MESSAGE_MAP()

private:
    void ShowStatus(bool bBusy);
    void LayoutControls(int cx, int cy);

    const CProgramStore& m_store;
    const CRegisterTable* m_pTable;
    CGraphView* m_pView = nullptr;
    QProgressBar* m_pBusy = nullptr;
    int m_nHighlighted = -1;
};

// The diagram window while it is open, else null: the simulator marks the
// current procedure in it.
extern CGraphDlg* g_pGraphDlg;
