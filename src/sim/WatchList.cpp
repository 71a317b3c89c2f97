#include "sim/WatchList.h"

#include <algorithm>

#include "registers/RegisterRef.h"

std::string TrimWatchText(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool ParseNewWatch(const CRegisterTable& table, const WatchList& list, ScalarType type,
                   const std::string& strAddress, const std::string& strTooLong, RegisterView& view,
                   std::string& error)
{
    const std::string strTrimmed = TrimWatchText(strAddress);
    const std::string strRef = std::string(GetScalarTypeName(type)) + ":" + strTrimmed;
    if (strTrimmed.empty()) {
        error = "请输入寄存器的地址或名称";
        return false;
    }
    if (strRef.size() > 80) {
        error = strTooLong;
        return false;
    }
    if (!ParseRegisterRef(strRef, table, &view, &error))
        return false;
    if (std::any_of(list.begin(), list.end(), [&](const WatchedRegister& reg) { return reg.view == view; })) {
        error = "寄存器 " + FormatRegisterView(view) + " 已在表中";
        return false;
    }
    return true;
}

WatchedRegister MakeWatched(const CRegisterTable& table, const RegisterView& view)
{
    WatchedRegister reg;
    reg.view = view;
    reg.strName = NameRegister(table, view.wAddress, &reg.strComment);
    return reg;
}

int CountPlotted(const WatchList& list)
{
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const WatchedRegister& r) { return r.bPlotted; }));
}

void AppendWatched(WatchList& list, CSimHistory& history, WatchedRegister reg, int nPlottedAtStart)
{
    reg.bPlotted = CountPlotted(list) < nPlottedAtStart;
    list.push_back(std::move(reg));
    history.SetRecording(history.AddSeries(), list.back().bPlotted);
}

bool RemoveWatched(WatchList& list, CSimHistory& history, int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(list.size()))
        return false;
    list.erase(list.begin() + nIndex);
    history.RemoveSeries(nIndex);
    return true;
}

bool SetWatchedPlotted(WatchList& list, CSimHistory& history, int nIndex, bool bPlotted, int nMaxPlotted)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(list.size()))
        return false;
    WatchedRegister& reg = list[static_cast<size_t>(nIndex)];
    if (reg.bPlotted == bPlotted)
        return true;
    if (bPlotted && CountPlotted(list) >= nMaxPlotted)
        return false;
    reg.bPlotted = bPlotted;
    history.SetRecording(nIndex, bPlotted);
    return true;
}
