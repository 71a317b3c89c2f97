#pragma once

// A triggered trace of `tavrin monitor`: a condition in the row form of
// scenarios and breakpoints (REG[U16,MODE] == 7), each register on the first
// drive unless written REG[...]@CONNECTION, looked at on every row; the
// rows before the condition turns true kept in a ring, then handed on with
// the trigger row and those after it. No threads, no clock.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "online/MonitorRun.h"
#include "program/ExprTree.h"
#include "registers/RegisterView.h"
#include "text/ProgramText.h"

class CRegisterTable;

// A register the condition reads, on one drive.
struct TriggerRegister {
    size_t nDrive = 0;
    RegisterView view;
    bool operator==(const TriggerRegister& o) const { return nDrive == o.nDrive && view == o.view; }
};

enum TriggerTruth : uint8_t {
    TRIGGER_FALSE,
    TRIGGER_TRUE,
    TRIGGER_UNKNOWN,  // a register it reads was not answered, or C would fault
};

class CMonitorTrigger {
public:
    // driveSpellings: for each drive the texts that name it after '@' (its
    // connection as given and as written back, its --name). False with the
    // error and its column.
    bool Read(const std::string& text, const CRegisterTable* pTable,
              const std::vector<std::vector<std::string>>& driveSpellings, TextError& error);
    // The registers it reads: the monitor must poll them on their drives.
    const std::vector<TriggerRegister>& GetRegisters() const { return m_listRegisters; }
    // The cells of a row: drive by drive, each the views in order. False
    // when a register it reads is not among them.
    bool Bind(const std::vector<RegisterView>& views);
    TriggerTruth Evaluate(const MonitorRow& row) const;

private:
    ExprTree m_tree;
    std::vector<TriggerRegister> m_listRegisters;  // a leaf's address is its index here
    std::vector<size_t> m_listCells;               // of each register, after Bind
};

// The rows of a trigger: up to nPre before it, the trigger row, nPost after.
class CTriggeredTrace {
public:
    CTriggeredTrace(const CMonitorTrigger& trigger, size_t nPre, size_t nPost, MonitorRowSink sink);
    // False when the sink refused a row; rows after the trace are dropped.
    bool Add(const MonitorRow& row);
    bool IsTriggered() const { return m_bTriggered; }
    bool IsComplete() const { return m_bTriggered && m_nAfter >= m_nPost; }
    // The trigger row's slot (after IsTriggered).
    double GetTriggerTimeMs() const { return m_dTriggerMs; }

private:
    const CMonitorTrigger& m_trigger;
    size_t m_nPre, m_nPost;
    MonitorRowSink m_sink;
    std::deque<MonitorRow> m_ring;
    bool m_bWasTrue = false;
    bool m_bTriggered = false;
    size_t m_nAfter = 0;
    double m_dTriggerMs = 0;
};
