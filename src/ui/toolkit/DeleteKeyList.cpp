#include "ui/toolkit/DeleteKeyList.h"

void CDeleteKeyListCtrl::SetDeleteCallback(DeleteKeyCallback pfnOnDelete, void* pUser) {
    m_pfnOnDelete = pfnOnDelete;
    m_pUser = pUser;
}

BEGIN_MESSAGE_MAP(CDeleteKeyListCtrl, CListCtrl)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void CDeleteKeyListCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_pfnOnDelete && nChar == VK_DELETE)
        m_pfnOnDelete(m_pUser);
    CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CDeleteKeyListBox::SetDeleteCallback(DeleteKeyCallback pfnOnDelete, void* pUser) {
    m_pfnOnDelete = pfnOnDelete;
    m_pUser = pUser;
}

BEGIN_MESSAGE_MAP(CDeleteKeyListBox, CListBox)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void CDeleteKeyListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_pfnOnDelete && nChar == VK_DELETE)
        m_pfnOnDelete(m_pUser);
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}
