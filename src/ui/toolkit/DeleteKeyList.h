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

    std::function<void()> m_fnOnDelete;

protected:
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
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
