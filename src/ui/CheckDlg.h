#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/ProgramCheck.h"
#include "analysis/WhereUsed.h"
#include "ui/toolkit/Controls.h"
#include "ui/toolkit/Dialog.h"

class CProgramStore;
class CRegisterTable;

// Opens an item's editor; the caller runs it modally and returns when it
// has closed.
using EditItemFunction = std::function<void(ProgramItem)>;

// The program check's findings, one row each: severity, code, item,
// statement, message. A double-click opens the item's editor; the check
// runs again once it closes.
class CCheckDlg : public CDialog {
public:
    CCheckDlg(const CProgramStore& store, const CRegisterTable* pTable, CWnd* pParent = nullptr);

    EditItemFunction m_fnEditItem;
    std::vector<Finding> m_findings;  // as the list shows them
    CListCtrl m_list;

    void RunCheck();
    // The finding of the selected row, or null.
    const Finding* GetSelectedFinding() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy);
    void OnOpenFinding(NMHDR* pNMHDR, LRESULT* pResult);
    void OnRecheck() { RunCheck(); }
    DECLARE_MESSAGE_MAP()

private:
    const CProgramStore& m_store;
    const CRegisterTable* m_pTable;
};

// Where one register or one item is used, one row per place. A
// double-click opens that item's editor; the table is built again after.
class CXrefDlg : public CDialog {
public:
    CXrefDlg(const CProgramStore& store, const CRegisterTable* pTable, CWnd* pParent = nullptr);

    bool m_bRegister = false;
    uint16_t m_wAddress = 0;  // with m_bRegister
    uint8_t m_nId = 0;        // without it
    EditItemFunction m_fnEditItem;
    std::vector<XrefRow> m_rows;
    CListCtrl m_list;

    void Refresh();
    std::string GetTitle() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy);
    void OnOpenRow(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    const CProgramStore& m_store;
    const CRegisterTable* m_pTable;
};
