#pragma once

// List controls that report the Delete key to their owner: on every key
// press of Delete (any modifiers, auto-repeat included) the registered
// callback runs first, then the control's own handling of the key.

#include <functional>
#include <utility>

#include "ui/toolkit/Controls.h"

template <class TList>
class CDeleteKeyList : public TList {
public:
    void SetDeleteCallback(std::function<void()> fnOnDelete) { m_fnOnDelete = std::move(fnOnDelete); }

    // Keys of the owner's own (nFlags as WM_KEYDOWN's, KF_ALTDOWN and
    // KF_CTRLDOWN included): true keeps the key from the control.
    void SetKeyCallback(std::function<bool(UINT nChar, UINT nFlags)> fnOnKey)
    {
        m_fnOnKey = std::move(fnOnKey);
    }

    std::function<void()> m_fnOnDelete;
    std::function<bool(UINT, UINT)> m_fnOnKey;

protected:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        if (m_fnOnKey && m_fnOnKey(nChar, nFlags))
            return;
        if (m_fnOnDelete && nChar == VK_DELETE)
            m_fnOnDelete();
        TList::OnKeyDown(nChar, nRepCnt, nFlags);
    }
    void RegisterMessageMap() override
    {
        TList::RegisterMessageMap();
        this->MapMessage(WM_KEYDOWN, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
            OnKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
                      HIWORD(static_cast<std::uintptr_t>(lParam)));
            return 0;
        });
    }
};

class CDeleteKeyListCtrl : public CDeleteKeyList<CListCtrl> {};
class CDeleteKeyListBox : public CDeleteKeyList<CListBox> {};
