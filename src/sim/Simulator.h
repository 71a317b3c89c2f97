#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ScalarType.h"
#include "program/TypeCheck.h"
#include "registers/RegisterView.h"
#include "registers/WordOrder.h"
#include "registers/WritePlan.h"

class CProgramStore;
class CSimNative;
struct ProgramSchedule;

// Properties of the drive that the run depends on.
struct SimSettings {
    WordOrder wordOrder = WORD_LOW_FIRST;  // of the words of 32-bit registers
};

// Where and why a run stopped.
struct SimFault {
    int nPass = 0;
    uint8_t nItemId = 0;
    bool bCondition = false;
    int nStatement = -1;  // 0-based; -1 for a condition or a call in the loop itself
    std::string strMessage;
};
// "第 3 遍，过程 2 第 1 条语句：整数除以零".
std::string DescribeFault(const SimFault& fault);
// The same as a run's outcome: "模拟故障：第 3 遍，…".
std::string SimulatedFaultText(const SimFault& fault);

// Runs a program pass by pass as its C text runs on a 32-bit drive.
// Load compiles it once into a compact code; a pass runs only that code.
class CSimulator {
public:
    static constexpr int kMaxActiveCalls = 256;
    // Statements and calls one pass may execute before it stops with a fault,
    // so that a program calling its procedures 2^126 times ends.
    static constexpr long long kDefaultPassBudget = 10000000;

    // How a slice of a pass ended.
    enum SliceEnd { SLICE_PASS_DONE, SLICE_PAUSED, SLICE_FAULTED };

    CSimulator();
    ~CSimulator();
    CSimulator(const CSimulator&) = delete;
    CSimulator& operator=(const CSimulator&) = delete;

    // Type-checks and compiles the program; false (with the problems) when
    // C refuses its text. The store may change afterwards. Ends in Reset().
    bool Load(const CProgramStore& store, const SimSettings& settings, std::vector<TypeProblem>* pProblems);
    bool IsLoaded() const { return m_bLoaded; }
    const SimSettings& GetSettings() const { return m_settings; }

    // Registers all 0, g_nCurProcID = g_nLastProcID = -1, no pass run yet.
    void Reset();
    // Runs the next pass (pass 0: the once procedures); false on a fault,
    // and after one nothing runs until Reset.
    bool Step();
    // Up to nCount passes, stops at a fault; returns the passes completed.
    int RunPasses(int nCount);
    // Runs the next pass, or the rest of the one begun, for about nMaxCost
    // instructions: SLICE_PAUSED leaves it begun (registers half-written;
    // write none until it is done). Step is a slice without end.
    SliceEnd StepSlice(long long nMaxCost);
    bool IsInPass() const { return m_nResumePc != kNoPc; }
    void SetPassBudget(long long nBudget) { m_nPassBudget = nBudget; }
    // A body becomes machine code, where this build makes any, once it has
    // been entered this many times; -1: never (the interpreter runs all,
    // the reference the machine code is tested against). Takes effect at
    // the next Load.
    static const int kDefaultNativeAfter;
    void SetNativeAfter(int nCalls) { m_nNativeAfter = nCalls; }
    // Load compiles the bodies on up to this many threads; 0 (the default):
    // by the processors this process may use, one for a small program. The
    // code is the same whatever the count.
    void SetLoadThreads(int nThreads) { m_nLoadThreads = nThreads; }
    long long GetPassBudget() const { return m_nPassBudget; }
    int GetNextPass() const { return m_nNextPass; }
    int GetCurrentProcId() const { return m_nCurProcId; }
    int GetLastProcId() const { return m_nLastProcId; }
    int GetProcIdChanged() const { return m_nProcIdChg; }
    // The procedure the switch ran in the last pass: the case it took (a
    // 条件单次 body runs only in the pass it became current, its conditions
    // every pass), -1 for none (no case for g_nCurProcID, pass 0).
    int GetRanProcId() const { return m_nRanProcId; }
    void SetCurrentProcId(int nId) { m_nCurProcId = nId; }

    uint16_t ReadWord(uint16_t wAddress) const { return m_aRegs[wAddress]; }
    void WriteWord(uint16_t wAddress, uint16_t wValue)
    {
        m_aRegs[wAddress] = wValue;
        m_aRegs[kMirrorWord] = m_aRegs[0];
    }
    // The 32 bits at the address, in the run's word order.
    uint32_t ReadLong(uint16_t wAddress) const;
    void WriteLong(uint16_t wAddress, uint32_t nValue);
    // Values as C reads them.
    float ReadFloat(uint16_t wAddress) const;
    int64_t ReadInteger(ScalarType type, uint16_t wAddress) const;
    // The register's raw bits (16 or 32), as ParseRegisterValue gives them.
    void WriteBits(const RegisterView& view, uint32_t nBits);
    // The CSV's text: decimal, FP32 as "%.9g" ("inf", "-inf", "nan").
    std::string FormatValue(const RegisterView& view) const;

    const SimFault* GetFault() const { return m_bFaulted ? &m_fault : nullptr; }
    // Every register the program's text reads or writes, with every type it
    // uses, by address and then type.
    const std::vector<RegisterView>& GetUsedRegisters() const { return m_listUsed; }

    struct Instr;
    // The registers' copy of address 0, behind the 65536 registers, so that
    // a 32-bit register at 0xFFFF reads as one load like any other.
    static constexpr size_t kMirrorWord = 65536;
    struct Span {  // the instructions of a statement
        uint32_t nFrom;
        uint32_t nTo;
    };
    struct Location {
        uint32_t nPc;
        uint8_t nItemId;
        bool bCondition;
        int nStatement;
    };

private:
    enum ExecEnd { VM_DONE, VM_PAUSED, VM_FAULTED };
    static constexpr uint32_t kNoPc = 0xFFFFFFFFu;
    ExecEnd Exec();
    template <bool kHighFirst>
    ExecEnd ExecInOrder(const void* const** ppLabels = nullptr);
    // The ops' labels by word order, for the compiler to thread the code.
    static const void* const* GetLabels(bool bHighFirst);
    template <bool kHighFirst>
    static const void* const* LabelsInOrder();
    ExecEnd Fault(uint32_t nPc, const std::string& strMessage);
    void TranslateBody(int nBody, uint32_t nEnterPc);

    bool m_bLoaded = false;
    SimSettings m_settings;
    std::vector<Instr> m_code;
    std::vector<Location> m_listLocations;  // by pc
    uint32_t m_nOncePc = 0;
    uint32_t m_nPassPc = 0;
    std::vector<int64_t> m_stack;
    std::vector<RegisterView> m_listUsed;

    std::vector<uint16_t> m_aRegs;  // kMirrorWord + 1 words
    int m_nCurProcId = -1;
    int m_nLastProcId = -1;
    int m_nProcIdChg = 0;
    int m_nRanProcId = -1;
    int m_nNextPass = 0;
    // The pass begun: where it goes on, and the calls it is inside.
    uint32_t m_nResumePc = kNoPc;
    int m_nResumeDepth = 0;
    std::vector<const Instr*> m_listReturns;
    long long m_nPassBudget = kDefaultPassBudget;
    long long m_nPassCost = 0;   // statements and calls of the pass so far
    long long m_nSliceLeft = 0;  // instructions the slice may still enter

    int m_nNativeAfter = kDefaultNativeAfter;
    int m_nLoadThreads = 0;
    std::vector<std::vector<Span>> m_listBodyStatements;  // by body (ENTER's w)
    std::vector<int> m_listBodyEntries;                   // entries left before translation; -1: none
    std::unique_ptr<CSimNative> m_pNative;
    static constexpr long long kTranslatePerSlice = 8192;  // statements: some milliseconds
    long long m_nTranslateLeft = 0;
    bool m_bFaulted = false;
    SimFault m_fault;

    friend class CSimCompiler;
    friend class CSimNative;
};

// The run of `tavrin simulate`: Reset, pass 0, then passes 1..nPasses, one
// row each, the writes in their order. Returns the CSV; *pFaulted tells
// whether it stopped at a fault (sim.GetFault() says where).
std::string RunToCsv(CSimulator& sim, const std::vector<RegisterView>& views, long long nPasses,
                     const std::vector<PlannedWrite>& writes, bool* pFaulted);

// The CSV that `tavrin simulate` writes: "pass,cur," and the views, then one
// row per pass. UTF-8, LF line ends.
class CSimCsvWriter {
public:
    explicit CSimCsvWriter(std::vector<RegisterView> views);
    const std::vector<RegisterView>& GetViews() const { return m_listViews; }
    std::string GetHeader() const;
    // The row of the pass just completed (GetNextPass() - 1).
    std::string GetRow(const CSimulator& sim) const;

private:
    std::vector<RegisterView> m_listViews;
};
