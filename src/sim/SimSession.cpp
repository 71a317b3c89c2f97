/*
 * Runs a loaded simulator pass by pass, at a chosen pace, and keeps a history row of the watched
 * registers for each numbered pass it completes. Single steps, runs and ticks all go through
 * StepAndRecord, which advances one slice at a time, so a long pass can span several calls. A
 * register write asked for in the middle of a pass is queued and lands when that pass ends or
 * faults. Writes that have landed are logged with their pass number, so that ExportCsv can repeat
 * the run on a second simulator. Load has to succeed before a run can start.
 */
#include "sim/SimSession.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

#include "model/NumberText.h"
#include "model/ProgramStore.h"
#include "model/Translate.h"
#include "registers/RegisterRef.h"
#include "registers/RegisterValue.h"

namespace {

// Monotonic, so a change of the system's time of day cannot make a run jump or stall.
double SteadyMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

PlannedWrite MakeWrite(const RegisterView& view, uint32_t nBits, int nNextPass)
{
    PlannedWrite write;
    write.view = view;
    write.nBits = nBits;
    // After N steps pass N ran and N + 1 is next: --set @N; before any step @0.
    write.nAfterPass = std::max(0, nNextPass - 1);
    return write;
}

}  // namespace

CSimSession::CSimSession() : m_clock(SteadyMs) {}

CSimSession::~CSimSession() = default;

// A failed compile returns before the replay simulator, the table and the watches are touched.
bool CSimSession::Load(const CProgramStore& store, const CRegisterTable& table, const SimSettings& settings,
                       std::string* pMessage)
{
    std::vector<TypeProblem> problems;
    if (!m_sim.Load(store, settings, &problems)) {
        if (pMessage) {
            *pMessage = TR("C 文本无法编译，不能模拟：");
            for (const TypeProblem& problem : problems) *pMessage += "\n  " + DescribeProblem(problem);
        }
        return false;
    }
    // A simulator of its own for ExportCsv, so that repeating the run leaves the state of m_sim
    // alone.
    m_pReplay = std::make_unique<CSimulator>();
    m_pReplay->Load(store, settings, nullptr);
    m_table = table;
    m_listWatched.clear();
    m_listUnreadWatches.clear();
    m_history = CSimHistory();
    for (const RegisterView& view : m_sim.GetUsedRegisters())
        AppendWatched(m_listWatched, m_history, MakeWatched(m_table, view), kPlottedAtStart);
    Reset();
    return true;
}

// Drops landed and queued writes alike, since the log must describe only the run that starts here.
// The watches and the speed stay.
void CSimSession::Reset()
{
    m_nRunState = RUN_STOPPED;
    m_sim.Reset();
    m_listWrites.clear();
    m_listDeferred.clear();
    m_history.Clear(1);
    m_nStopPass = -1;
}

double CSimSession::ReadValue(const RegisterView& view) const
{
    if (view.type == SCALAR_FP32)
        return m_sim.ReadFloat(view.wAddress);
    return static_cast<double>(m_sim.ReadInteger(view.type, view.wAddress));
}

// Values go in the order of m_listWatched, so the list and the history's columns must change
// together.
void CSimSession::Record()
{
    m_values.resize(m_listWatched.size());
    for (size_t i = 0; i < m_listWatched.size(); ++i) m_values[i] = ReadValue(m_listWatched[i].view);
    m_history.AppendPass(m_sim.GetRanProcId(), m_values);
}

// One slice of the pass begun or the next; true when a pass was completed.
bool CSimSession::StepAndRecord()
{
    if (!m_sim.IsLoaded() || HasFault()) {
        m_nRunState = RUN_STOPPED;
        return false;
    }
    // Pass 0 has no row of its own: it goes on into pass 1.
    do {
        // A paused slice leaves the run state as it was, so a caller getting false tells an
        // unfinished pass from a stop by IsInPass.
        switch (m_sim.StepSlice(kSliceCost)) {
        case CSimulator::SLICE_PAUSED: return false;
        case CSimulator::SLICE_FAULTED:
            m_nRunState = RUN_STOPPED;
            ApplyDeferredWrites();
            return false;
        case CSimulator::SLICE_PASS_DONE: break;
        }
    } while (m_sim.GetNextPass() == 1);
    // The row is taken before queued writes land, so it shows what the pass itself left; a queued
    // value counts from the next pass on.
    Record();
    ApplyDeferredWrites();
    if (m_nRunState == RUN_FINISHING_STEP)
        m_nRunState = RUN_STOPPED;
    // With procedures 3, 3, 5 the run stops after the pass that ran 5, which is already recorded.
    // If no earlier pass is known, the first one only sets the value to compare with.
    if (m_nRunState == RUN_TO_CHANGE) {
        if (m_bChangeFromKnown && m_sim.GetRanProcId() != m_nChangeFrom)
            m_nRunState = RUN_STOPPED;
        m_nChangeFrom = m_sim.GetRanProcId();
        m_bChangeFromKnown = true;
    }
    // Not asked once the run has stopped, so a single step never triggers it. With pass 8 next,
    // the stop pass is 7.
    if (m_nRunState != RUN_STOPPED && m_stopTest && m_stopTest(m_sim)) {
        m_nRunState = RUN_STOPPED;
        m_nStopPass = m_sim.GetNextPass() - 1;
    }
    return true;
}

// Writes land in the order they were queued, so the last one to a register wins. The pass number
// is worked out here, not when the write was queued.
void CSimSession::ApplyDeferredWrites()
{
    for (const PlannedWrite& write : m_listDeferred) {
        m_sim.WriteBits(write.view, write.nBits);
        m_listWrites.push_back(MakeWrite(write.view, write.nBits, m_sim.GetNextPass()));
    }
    m_listDeferred.clear();
}

// True also when the pass has only begun; the state set below lets Tick carry it to its end and
// then stop.
bool CSimSession::Step()
{
    m_nRunState = RUN_STOPPED;
    if (StepAndRecord())
        return true;
    if (!m_sim.IsInPass())
        return false;
    m_nRunState = RUN_FINISHING_STEP;
    return true;
}

void CSimSession::Run()
{
    if (!m_sim.IsLoaded() || HasFault())
        return;
    m_nRunState = RUN_RUNNING;
    m_dRunStartMs = m_clock();
    m_nPacedPasses = 0;
}

void CSimSession::RunToProcedureChange()
{
    if (!m_sim.IsLoaded() || HasFault())
        return;
    m_nRunState = RUN_TO_CHANGE;
    // Compared with the last pass run; before pass 1 with the first one.
    m_bChangeFromKnown = m_sim.GetNextPass() > 1;
    m_nChangeFrom = m_sim.GetRanProcId();
    m_dRunStartMs = m_clock();
    m_nPacedPasses = 0;
}

void CSimSession::Pause() { m_nRunState = RUN_STOPPED; }

// Without a new start, 1000 ms run at 1 pass per ms would count as 10000 passes due after a switch
// to 10, leaving 9000 to catch up.
void CSimSession::SetSpeed(SimSpeed nSpeed)
{
    m_nSpeed = nSpeed;
    // The pace counts from now on.
    m_dRunStartMs = m_clock();
    m_nPacedPasses = 0;
}

// An empty clock brings back the steady one. The start is read again because two clocks need not
// share a zero point.
void CSimSession::SetClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(SteadyMs);
    m_dRunStartMs = m_clock();
    m_nPacedPasses = 0;
}

// Returns the number of passes completed, which can be 0 while a long pass is still under way.
int CSimSession::Tick()
{
    if (!IsRunning())
        return 0;
    int nRun = 0;
    if (m_sim.IsInPass()) {
        // The pass begun goes on first, a slice at a time, for a batch's time.
        const double dEnd = m_clock() + kFastestBatchMs;
        while (IsRunning() && m_sim.IsInPass()) {
            if (StepAndRecord()) {
                ++m_nPacedPasses;
                return 1;
            }
            if (m_clock() >= dEnd)
                break;
        }
        return 0;
    }
    const double dNow = m_clock();
    if (GetRunSpeed() == SIM_SPEED_FASTEST) {
        // Passes until the batch's time is up, looking at the clock now and then.
        const double dEnd = dNow + kFastestBatchMs;
        do {
            for (int i = 0; i < 64 && IsRunning(); ++i) {
                if (!StepAndRecord())
                    return nRun;
                ++nRun;
            }
        } while (IsRunning() && m_clock() < dEnd);
        return nRun;
    }
    const double dRate = m_nSpeed == SIM_SPEED_TIMES_10 ? 10.0 : 1.0;  // passes per ms
    // A window held up (a menu, a drag) does not make up for more than a
    // moment: the pace forgets the rest.
    const double dBehindMs = (dNow - m_dRunStartMs) - m_nPacedPasses / dRate;
    // Moves the start later by the excess: 300 ms over the limit shifts it 300 ms, leaving exactly
    // the limit to catch up.
    if (dBehindMs > kMaxCatchUpMs)
        m_dRunStartMs += dBehindMs - kMaxCatchUpMs;
    // Counted from the start of the run, so fractions are not lost between ticks: 12.7 ms at 10
    // per ms is 127 due, and with 120 done 7 remain.
    int64_t nDue = static_cast<int64_t>(std::floor((dNow - m_dRunStartMs) * dRate)) - m_nPacedPasses;
    for (; nDue > 0 && IsRunning(); --nDue) {
        if (!StepAndRecord())
            break;
        ++m_nPacedPasses;
        ++nRun;
    }
    return nRun;
}

// A pass stands for 1 ms: with pass 1501 next, 1500 are done, giving 1.5 s.
double CSimSession::GetSimulatedSeconds() const
{
    const int nDone = m_sim.GetNextPass() - 1;
    return nDone > 0 ? nDone * 0.001 : 0.0;
}

std::string CSimSession::GetFaultMessage() const
{
    const SimFault* pFault = m_sim.GetFault();
    return pFault ? DescribeFault(*pFault) : std::string();
}

bool CSimSession::FindUsedType(const std::string& strAddress, ScalarType* pType) const
{
    return FindUsedWatchType(m_table, m_sim.GetUsedRegisters(), strAddress, pType);
}

bool CSimSession::AddWatch(ScalarType type, const std::string& strAddress, std::string* pError,
                           std::string* pNote)
{
    return AddNewWatch(m_table, m_listWatched, m_history, type, strAddress, kPlottedAtStart, pError, pNote);
}

void CSimSession::RemoveWatch(int nIndex) { RemoveWatched(m_listWatched, m_history, nIndex); }

// Texts that could not be read are appended unchanged, so saving the list again does not lose
// them.
std::vector<std::string> CSimSession::GetWatchTexts() const
{
    const std::vector<RegisterView>& used = m_sim.GetUsedRegisters();
    std::vector<std::string> texts =
        FormatWatchTexts(m_listWatched, m_listUnreadWatches.empty() ? &used : nullptr);
    texts.insert(texts.end(), m_listUnreadWatches.begin(), m_listUnreadWatches.end());
    return texts;
}

void CSimSession::SetWatchTexts(const std::vector<std::string>& texts)
{
    m_listUnreadWatches.clear();
    const std::vector<RegisterView> views =
        ReadWatchTexts(m_table, texts, &m_sim.GetUsedRegisters(), &m_listUnreadWatches);
    // If no text could be read, the present watches stay, though the unread list has already been
    // replaced.
    if (!views.empty())
        ReplaceWatched(m_table, m_listWatched, m_history, views, kPlottedAtStart);
}

bool CSimSession::SetPlotted(int nIndex, bool bPlotted)
{
    return SetWatchedPlotted(m_listWatched, m_history, nIndex, bPlotted, kMaxPlotted);
}

int CSimSession::GetPlottedCount() const { return CountPlotted(m_listWatched); }

std::string CSimSession::FormatValue(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_listWatched.size()))
        return std::string();
    return m_sim.FormatValue(m_listWatched[static_cast<size_t>(nIndex)].view);
}

// A bad index fails without setting pError; only unreadable text gives a message. True may mean
// queued, not yet written.
bool CSimSession::WriteValue(int nIndex, const std::string& strText, std::string* pError)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_listWatched.size()))
        return false;
    const RegisterView view = m_listWatched[static_cast<size_t>(nIndex)].view;
    uint32_t nBits = 0;
    const std::string strValue = TrimWatchText(strText);
    if (!ParseRegisterValue(view.type, strValue, &nBits)) {
        if (pError)
            *pError = FormatText(TR("'%1' 不是 %2 类型能容纳的数"),
                                 {ShortenWatchText(strValue), GetScalarTypeName(view.type)});
        return false;
    }
    if (m_sim.IsInPass()) {
        m_listDeferred.push_back(MakeWrite(view, nBits, 0));  // a pass is never half done when a write lands
        return true;
    }
    m_sim.WriteBits(view, nBits);
    m_listWrites.push_back(MakeWrite(view, nBits, m_sim.GetNextPass()));
    return true;
}

// Takes raw bits for any register, watched or not, under the same rule of waiting for the pass to
// end.
void CSimSession::WriteRegister(const RegisterView& view, uint32_t nBits)
{
    if (m_sim.IsInPass()) {
        m_listDeferred.push_back({view, nBits, 0});
        return;
    }
    m_sim.WriteBits(view, nBits);
    m_listWrites.push_back(MakeWrite(view, nBits, m_sim.GetNextPass()));
}

// Only completed passes and landed writes are repeated; a pass under way and queued writes are
// left out. Before a load there is just the header.
std::string CSimSession::ExportCsv() const
{
    std::vector<RegisterView> views;
    for (const WatchedRegister& reg : m_listWatched) views.push_back(reg.view);
    if (!m_pReplay)
        return CSimCsvWriter(views).GetHeader();
    // The run again as `tavrin simulate` makes it, with the same writes.
    return RunToCsv(*m_pReplay, views, std::max(0, m_sim.GetNextPass() - 1), m_listWrites, nullptr);
}
