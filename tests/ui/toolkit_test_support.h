#pragma once

// Shared pieces of the toolkit tests: a fixture that owns the Qt
// application and checks that every queued modal hook was used, and a
// dialog whose behaviour each test fills in.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "ui/testing/ModalHooks.h"
#include "ui/testing/ScriptedResponders.h"
#include "ui/testing/UserActions.h"
#include "ui/toolkit/App.h"
#include "ui/toolkit/Controls.h"
#include "ui/toolkit/Dialog.h"

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ClearModalHooks();
    }
    void TearDown() override
    {
        EXPECT_EQ(GetPendingModalHooks(), 0u) << "a queued modal hook was never used";
        ClearModalHooks();
    }
};

class CTestDlg : public CDialog {
public:
    using CDialog::CDialog;

    std::function<void(CDataExchange*)> m_fnExchange;
    std::function<void(CTestDlg&)> m_fnRegister;  // message map entries
    std::function<void(CTestDlg&)> m_fnInit;      // after the base OnInitDialog
    std::function<bool(CTestDlg&)> m_fnOK;        // false: refuse to close
    std::vector<std::string> m_log;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        if (m_fnExchange)
            m_fnExchange(pDX);
    }
    void RegisterMessageMap() override
    {
        CDialog::RegisterMessageMap();
        if (m_fnRegister)
            m_fnRegister(*this);
    }
    BOOL OnInitDialog() override
    {
        const BOOL bResult = CDialog::OnInitDialog();
        if (m_fnInit)
            m_fnInit(*this);
        return bResult;
    }
    void OnOK() override
    {
        m_log.push_back("OnOK");
        if (!m_fnOK || m_fnOK(*this))
            CDialog::OnOK();
    }
    void OnCancel() override
    {
        m_log.push_back("OnCancel");
        CDialog::OnCancel();
    }
};

// Runs the dialog with one hook and returns DoModal's result.
inline INT_PTR RunWithHook(CDialog& dlg, const std::function<void(CDialog&)>& hook)
{
    QueueModalHook(hook);
    return dlg.DoModal();
}

// Closes whatever modal window is still open after a while, so that a test
// whose scripted answer never came fails instead of waiting for ever.
class CModalWatchdog {
public:
    explicit CModalWatchdog(int nMilliseconds = 10000)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            ADD_FAILURE() << "a modal window was still open";
            while (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        m_timer.start(nMilliseconds);
    }

private:
    QTimer m_timer;
};
