#include "sim/SimSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "model/ProgramStore.h"
#include "sim/RegisterRef.h"

namespace {

double SteadyMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A typed text as a message quotes it: a pasted page shows its start only.
std::string Shorten(const std::string& text)
{
    constexpr size_t kMax = 40;
    if (text.size() <= kMax)
        return text;
    size_t n = kMax;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // not inside a character
    return text.substr(0, n) + "…";
}

}  // namespace

CSimSession::CSimSession() : m_clock(SteadyMs) {}

CSimSession::~CSimSession() = default;

bool CSimSession::Load(const CProgramStore& store, const CRegisterTable& table, const SimSettings& settings,
                       std::string* pMessage)
{
    std::vector<TypeProblem> problems;
    if (!m_sim.Load(store, settings, &problems)) {
        if (pMessage) {
            *pMessage = "C 文本无法编译，不能模拟：";
            for (const TypeProblem& problem : problems) *pMessage += "\n  " + DescribeProblem(problem);
        }
        return false;
    }
    m_pReplay = std::make_unique<CSimulator>();
    m_pReplay->Load(store, settings, nullptr);
    m_table = table;
    m_listWatched.clear();
    m_history = CSimHistory();
    for (const RegisterView& view : m_sim.GetUsedRegisters()) {
        WatchedRegister reg;
        reg.view = view;
        reg.strName = NameRegister(m_table, view.wAddress, &reg.strComment);
        reg.bPlotted = static_cast<int>(m_listWatched.size()) < kPlottedAtStart;
        m_listWatched.push_back(reg);
        m_history.SetRecording(m_history.AddSeries(), reg.bPlotted);
    }
    Reset();
    return true;
}

void CSimSession::Reset()
{
    m_nRunState = SIM_STOPPED;
    m_sim.Reset();
    m_listWrites.clear();
    m_listDeferred.clear();
    m_history.Clear(0);
    m_nStopPass = -1;
}

double CSimSession::ReadValue(const RegisterView& view) const
{
    if (view.type == SCALAR_FP32)
        return m_sim.ReadFloat(view.wAddress);
    return static_cast<double>(m_sim.ReadInteger(view.type, view.wAddress));
}

void CSimSession::Record()
{
    m_values.resize(m_listWatched.size());
    for (size_t i = 0; i < m_listWatched.size(); ++i) m_values[i] = ReadValue(m_listWatched[i].view);
    m_history.AppendPass(m_sim.GetCurrentProcId(), m_values);
}

// One slice of the pass begun or the next; true when a pass was completed.
bool CSimSession::StepAndRecord()
{
    if (!m_sim.IsLoaded() || HasFault()) {
        m_nRunState = SIM_STOPPED;
        return false;
    }
    switch (m_sim.StepSlice(kSliceCost)) {
    case CSimulator::SLICE_PAUSED: return false;
    case CSimulator::SLICE_FAULTED:
        m_nRunState = SIM_STOPPED;
        ApplyDeferredWrites();
        return false;
    case CSimulator::SLICE_PASS_DONE: break;
    }
    Record();
    ApplyDeferredWrites();
    if (m_nRunState == SIM_FINISHING_STEP)
        m_nRunState = SIM_STOPPED;
    if (m_nRunState == SIM_RUNNING_TO_CHANGE && m_sim.GetCurrentProcId() != m_nChangeFrom)
        m_nRunState = SIM_STOPPED;
    if (m_nRunState != SIM_STOPPED && m_stopTest && m_stopTest(m_sim)) {
        m_nRunState = SIM_STOPPED;
        m_nStopPass = m_sim.GetNextPass() - 1;
    }
    return true;
}

void CSimSession::ApplyDeferredWrites()
{
    for (QueuedWrite& write : m_listDeferred) {
        m_sim.WriteBits(write.view, write.nBits);
        write.nBeforePass = m_sim.GetNextPass();
        m_listWrites.push_back(write);
    }
    m_listDeferred.clear();
}

bool CSimSession::Step()
{
    m_nRunState = SIM_STOPPED;
    if (StepAndRecord())
        return true;
    if (!m_sim.IsInPass())
        return false;
    m_nRunState = SIM_FINISHING_STEP;
    return true;
}

void CSimSession::Run()
{
    if (!m_sim.IsLoaded() || HasFault())
        return;
    m_nRunState = SIM_RUNNING;
    m_dRunStartMs = m_clock();
    m_nPacedPasses = 0;
}

void CSimSession::RunToProcedureChange()
{
    if (!m_sim.IsLoaded() || HasFault())
        return;
    m_nRunState = SIM_RUNNING_TO_CHANGE;
    m_nChangeFrom = m_sim.GetCurrentProcId();
    m_dRunStartMs = m_clock();
    m_nPacedPasses = 0;
}

void CSimSession::Pause() { m_nRunState = SIM_STOPPED; }

void CSimSession::SetSpeed(SimSpeed nSpeed)
{
    m_nSpeed = nSpeed;
    // The pace counts from now on.
    m_dRunStartMs = m_clock();
    m_nPacedPasses = 0;
}

void CSimSession::SetClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(SteadyMs);
    m_dRunStartMs = m_clock();
    m_nPacedPasses = 0;
}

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
    if (m_nSpeed == SIM_SPEED_FASTEST) {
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
    if (dBehindMs > kMaxCatchUpMs)
        m_dRunStartMs += dBehindMs - kMaxCatchUpMs;
    int64_t nDue = static_cast<int64_t>(std::floor((dNow - m_dRunStartMs) * dRate)) - m_nPacedPasses;
    for (; nDue > 0 && IsRunning(); --nDue) {
        if (!StepAndRecord())
            break;
        ++m_nPacedPasses;
        ++nRun;
    }
    return nRun;
}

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

bool CSimSession::AddWatch(ScalarType type, const std::string& strAddress, std::string* pError)
{
    RegisterView view;
    std::string error;
    const std::string strSpec = std::string(GetScalarTypeName(type)) + ":" + Trim(strAddress);
    if (Trim(strAddress).empty()) {
        error = "请输入寄存器的地址或名称";
    } else if (strSpec.size() > 80) {
        error = "寄存器 '" + Shorten(Trim(strAddress)) + "' 不是地址，也不是寄存器表中的名称";
    } else if (ParseRegisterRef(strSpec, m_table, view, error)) {
        const bool bThere = std::any_of(m_listWatched.begin(), m_listWatched.end(),
                                        [&](const WatchedRegister& reg) { return reg.view == view; });
        if (!bThere) {
            WatchedRegister reg;
            reg.view = view;
            reg.strName = NameRegister(m_table, view.wAddress, &reg.strComment);
            reg.bPlotted = GetPlottedCount() < kPlottedAtStart;
            m_listWatched.push_back(reg);
            m_history.SetRecording(m_history.AddSeries(), reg.bPlotted);
            return true;
        }
        error = "寄存器 " + FormatRegisterView(view) + " 已在表中";
    }
    if (pError)
        *pError = error;
    return false;
}

void CSimSession::RemoveWatch(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_listWatched.size()))
        return;
    m_listWatched.erase(m_listWatched.begin() + nIndex);
    m_history.RemoveSeries(nIndex);
}

bool CSimSession::SetPlotted(int nIndex, bool bPlotted)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_listWatched.size()))
        return false;
    WatchedRegister& reg = m_listWatched[static_cast<size_t>(nIndex)];
    if (reg.bPlotted == bPlotted)
        return true;
    if (bPlotted && GetPlottedCount() >= kMaxPlotted)
        return false;
    reg.bPlotted = bPlotted;
    m_history.SetRecording(nIndex, bPlotted);
    return true;
}

int CSimSession::GetPlottedCount() const
{
    return static_cast<int>(std::count_if(m_listWatched.begin(), m_listWatched.end(),
                                          [](const WatchedRegister& r) { return r.bPlotted; }));
}

std::string CSimSession::FormatValue(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_listWatched.size()))
        return std::string();
    return m_sim.FormatValue(m_listWatched[static_cast<size_t>(nIndex)].view);
}

bool CSimSession::WriteValue(int nIndex, const std::string& strText, std::string* pError)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_listWatched.size()))
        return false;
    const RegisterView view = m_listWatched[static_cast<size_t>(nIndex)].view;
    uint32_t nBits = 0;
    const std::string strValue = Trim(strText);
    if (!ParseRegisterValue(view.type, strValue, &nBits)) {
        if (pError)
            *pError = "'" + Shorten(strValue) + "' 不是 " + GetScalarTypeName(view.type) + " 类型能容纳的数";
        return false;
    }
    if (m_sim.IsInPass()) {
        m_listDeferred.push_back({view, nBits, 0});  // a pass is never half done when a write lands
        return true;
    }
    m_sim.WriteBits(view, nBits);
    m_listWrites.push_back({view, nBits, m_sim.GetNextPass()});
    return true;
}

void CSimSession::WriteRegister(const RegisterView& view, uint32_t nBits)
{
    if (m_sim.IsInPass()) {
        m_listDeferred.push_back({view, nBits, 0});
        return;
    }
    m_sim.WriteBits(view, nBits);
    m_listWrites.push_back({view, nBits, m_sim.GetNextPass()});
}

std::string CSimSession::ExportCsv() const
{
    std::vector<RegisterView> views;
    for (const WatchedRegister& reg : m_listWatched) views.push_back(reg.view);
    const CSimCsvWriter writer(views);
    std::string csv = writer.GetHeader();
    if (!m_pReplay)
        return csv;
    CSimulator& sim = *m_pReplay;
    // The run again, each write made where it was made: before the pass
    // that was next at the time.
    size_t nNext = 0;
    auto apply = [&](int nPass) {
        while (nNext < m_listWrites.size() && m_listWrites[nNext].nBeforePass == nPass) {
            sim.WriteBits(m_listWrites[nNext].view, m_listWrites[nNext].nBits);
            ++nNext;
        }
    };
    sim.Reset();
    const int nLast = m_sim.GetNextPass() - 1;
    if (nLast < 0)
        return csv;
    apply(0);
    if (!sim.Step())
        return csv;
    for (int nPass = 1; nPass <= nLast; ++nPass) {
        apply(nPass);
        if (!sim.Step())
            break;
        csv += writer.GetRow(sim);
    }
    return csv;
}
