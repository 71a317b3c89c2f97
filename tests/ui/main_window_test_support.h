/*
 * Puts a real main window up in its modal loop while a test body acts on it, and gives each test
 * its own temporary directory. Run queues a hook, DoModal takes it and calls the body, and ending
 * the window lets DoModal return. SetUp points the configuration and state paths into that
 * directory, which has to happen before a window is built. The static helpers read rows and bytes
 * and press keys from within the body.
 */
#pragma once

// Runs the main window offscreen with a scripted body: the body drives the
// window like a user, through the toolkit's hooks and responders.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "ui/MainDlg.h"
#include "ui/testing/ModalHooks.h"
#include "ui/testing/ScriptedResponders.h"
#include "ui/testing/UserActions.h"
#include "ui/toolkit/App.h"

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ClearModalHooks();
        ASSERT_TRUE(m_tmp.isValid());
        // Recent files and recovery files of this test only.
        ::setenv("XDG_CONFIG_HOME", TempPath("config").c_str(), 1);
        ::setenv("XDG_STATE_HOME", TempPath("state").c_str(), 1);
    }
    void TearDown() override
    {
        // The count is read before the queue is cleared, since clearing first would hide a hook
        // whose dialog did not open.
        EXPECT_EQ(GetPendingModalHooks(), 0u) << "a queued modal hook was never used";
        ClearModalHooks();
    }

    // Runs the window with the given start files; body runs once it is up.
    // The window is closed afterwards without a question.
    void Run(const std::vector<std::string>& files, const std::function<void(CMainDlg&)>& body)
    {
        CMainDlg dlg;
        dlg.m_initialFiles = files;
        // Queued before DoModal, because that call returns only after the window has ended. The
        // hook can hold body by reference for the same reason.
        QueueModalHook([&](CDialog& d) {
            auto& main = static_cast<CMainDlg&>(d);
            body(main);
            // A body may have ended the window itself; then nothing is left to do here.
            if (!main.IsEnded()) {
                main.m_bModified = false;
                main.EndDialog(IDCANCEL);
            }
        });
        dlg.DoModal();
    }

    std::string Example(const char* pszName) const
    {
        return std::string(TAVRIN_SOURCE_DIR) + "/examples/" + pszName;
    }
    std::string TempPath(const std::string& strName) const
    {
        return m_tmp.path().toStdString() + "/" + strName;
    }
    std::string Put(const std::string& strName, const std::vector<uint8_t>& bytes) const
    {
        const std::string path = TempPath(strName);
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
        // void, and this one returns the path.
        EXPECT_TRUE(WriteFileAtomic(path, bytes.data(), bytes.size(), nullptr));
        return path;
    }
    static std::vector<uint8_t> Bytes(const std::string& path)
    {
        std::vector<uint8_t> b;
        ReadFileBytes(path, b, nullptr);
        return b;
    }
    static std::vector<uint8_t> StoreBytes(const CMainDlg& main)
    {
        std::vector<uint8_t> b;
        WriteProgramFile(main.m_store, b);
        return b;
    }
    static std::vector<std::string> Row(CMainDlg& main, int nRow)
    {
        std::vector<std::string> cells;
        for (int c = 0; c < 4; ++c) cells.push_back(main.m_list.GetItemText(nRow, c));
        return cells;
    }
    static void SelectRows(CMainDlg& main, const std::vector<int>& rows)
    {
        // The mask names the one state bit to change. Every row is cleared first, so that
        // afterwards exactly the given rows are selected, and an empty list selects nothing.
        for (int i = 0; i < main.m_list.GetItemCount(); ++i) main.m_list.SetItemState(i, 0, LVIS_SELECTED);
        for (int r : rows) main.m_list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    }
    static void PressDeleteInList(CMainDlg& main)
    {
        QTest::keyClick(main.m_list.GetWidget(), Qt::Key_Delete);
    }

    QTemporaryDir m_tmp;
};
