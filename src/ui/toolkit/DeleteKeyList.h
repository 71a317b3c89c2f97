#pragma once

// List controls that report the Delete key to their owner: on every key
// press of Delete (any modifiers, auto-repeat included) the registered
// callback runs first, then the control's own handling of the key.

#include "ui/toolkit/Controls.h"

using DeleteKeyCallback = void (*)(void* pUser);

class CDeleteKeyListCtrl : public CListCtrl {
public:
    void SetDeleteCallback(DeleteKeyCallback pfnOnDelete, void* pUser);

    DeleteKeyCallback m_pfnOnDelete = nullptr;
    void* m_pUser = nullptr;

protected:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};

class CDeleteKeyListBox : public CListBox {
public:
    void SetDeleteCallback(DeleteKeyCallback pfnOnDelete, void* pUser);

    DeleteKeyCallback m_pfnOnDelete = nullptr;
    void* m_pUser = nullptr;

protected:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};
