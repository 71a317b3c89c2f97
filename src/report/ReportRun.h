#pragma once

// One report being made on a worker thread while a window shows its
// progress: the worker calls the progress function before each step, the
// window reads what to show and may ask to cancel. Safe across the two
// threads; holds no Qt.

#include <atomic>

#include "report/ProgramReport.h"

class CReportRun {
public:
    // For the worker: records the step and answers false once cancelled.
    ReportProgress GetProgress();

    // For the window.
    ReportProgressView GetView() const;
    void Cancel() { m_bCancel = true; }
    bool IsCancelled() const { return m_bCancel; }
    // Steps the worker has announced so far.
    int GetSteps() const { return m_nSteps; }

private:
    std::atomic<int> m_nStage{RSTAGE_CONTENT};
    std::atomic<int> m_nDone{0};
    std::atomic<int> m_nTotal{0};
    std::atomic<int> m_nSteps{0};
    std::atomic<bool> m_bCancel{false};
};
