#pragma once

// Pieces shared by the editor tests: a fixture with the Qt application and
// scripted message boxes, records for the store, and acting on controls.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/Record.h"
#include "model/ValueEntry.h"
#include "ui/res/Resource.h"
#include "ui/testing/ModalHooks.h"
#include "ui/testing/ScriptedResponders.h"
#include "ui/testing/UserActions.h"
#include "ui/toolkit/App.h"
#include "ui/toolkit/Dialog.h"

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ClearModalHooks();
        m_pBoxes = std::make_unique<CScriptedMessageBoxes>();
    }
    void TearDown() override
    {
        EXPECT_EQ(GetPendingModalHooks(), 0u) << "a queued modal hook was never used";
        ClearModalHooks();
        m_pBoxes.reset();
    }

    // The messages shown so far; each must have been a plain MB_OK box with
    // the application's name as caption.
    std::vector<std::string> Messages() const
    {
        for (const MessageBoxRequest& r : m_pBoxes->m_calls) {
            EXPECT_EQ(r.strCaption, "Tavrin") << r.strText;
            EXPECT_EQ(r.nType, static_cast<UINT>(MB_OK)) << r.strText;
        }
        return m_pBoxes->GetTexts();
    }
    void ForgetMessages() { m_pBoxes->m_calls.clear(); }

    std::unique_ptr<CScriptedMessageBoxes> m_pBoxes;
};

inline INT_PTR RunEditor(CDialog& dlg, const std::function<void()>& hook)
{
    QueueModalHook([hook](CDialog&) { hook(); });
    return dlg.DoModal();
}

inline std::string Text(const CWnd& dlg, int nId)
{
    const CWnd* p = dlg.GetDlgItem(nId);
    EXPECT_NE(p, nullptr) << "control " << nId;
    return p ? p->GetWindowText() : std::string();
}

inline bool Enabled(const CWnd& dlg, int nId)
{
    const CWnd* p = dlg.GetDlgItem(nId);
    EXPECT_NE(p, nullptr) << "control " << nId;
    return p && p->IsWindowEnabled();
}

// Replaces the box's text the way a user would: emptied, then typed.
inline void Retype(CWnd& dlg, int nId, const std::string& strText)
{
    CWnd* p = dlg.GetDlgItem(nId);
    ASSERT_NE(p, nullptr) << "control " << nId;
    p->SetWindowText("");
    if (!strText.empty()) {
        ASSERT_TRUE(TypeText(dlg, nId, strText));
    }
}

inline void PressKey(CWnd& dlg, int nId, Qt::Key key)
{
    CWnd* p = dlg.GetDlgItem(nId);
    ASSERT_NE(p, nullptr) << "control " << nId;
    QTest::keyClick(p->GetWidget(), key);
}

inline std::unique_ptr<Record> ProcRecord(int nId, int nMode)
{
    CExpression call(1);
    call.AddToken(TK_CALL, 5);
    return BuildProcedureRecord(nId, nMode, {&call});
}

// Register S16 at 0x20 > 5.
inline CExpression SampleCondition()
{
    CExpression e(0);
    e.AddToken(TK_REG_S16, 0x20);
    e.AddToken(TK_GT, 0);
    e.AddToken(TK_S16, 5);
    return e;
}

inline std::unique_ptr<Record> CondRecord(int nId, int nSource, int nTrue, int nFalse,
                                          const CExpression& expr = SampleCondition())
{
    return BuildConditionRecord(nId, static_cast<uint8_t>(nSource), static_cast<uint8_t>(nTrue),
                                static_cast<uint8_t>(nFalse), expr);
}
