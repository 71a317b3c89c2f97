/*
 * Keeps the list of watched registers in step with the recorded history, and converts between
 * registers and the texts a user types or a settings file holds. The rule behind it is that series
 * i of the history belongs to entry i of the list, so entries are added and removed through
 * AppendWatched and RemoveWatched, which change both. Typed text is trimmed, parsed against the
 * register table and checked for duplicates before anything is appended. Texts read in bulk become
 * views first, which ReplaceWatched then puts in place of the old list.
 */
#include "sim/WatchList.h"

#include <algorithm>
#include <climits>
#include <set>

#include "model/Composing.h"
#include "model/NumberText.h"
#include "model/Translate.h"
#include "registers/RegisterRef.h"

std::string ShortenWatchText(const std::string& text)
{
    constexpr size_t kMax = 40;
    if (text.size() <= kMax)
        return text;
    // Steps back over UTF-8 continuation bytes. With three-byte characters byte 40 lies inside the
    // fourteenth, which starts at 39, so n ends at 39 and thirteen whole characters remain.
    size_t n = kMax;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // not inside a character
    return text.substr(0, n) + TR("…");
}

namespace {

// "SPD+7" when SPD holds fewer than 8 addresses: the note for it, else "".
std::string DescribeOutsideEntry(const CRegisterTable& table, const std::string& strText)
{
    const size_t nPlus = strText.find('+');
    // Text starting with a digit is an address and not an entry's name, so it gets no note.
    if (nPlus == std::string::npos || strText.empty() || (strText[0] >= '0' && strText[0] <= '9'))
        return std::string();
    const std::string strName = strText.substr(0, nPlus);
    long long nOffset = 0;
    if (!ReadWholeNumber(strText.substr(nPlus + 1), 0, LLONG_MAX, &nOffset))
        return std::string();
    for (const RegisterEntry& entry : table.GetEntries()) {
        if (entry.strName != strName)
            continue;
        // Offsets count from 0: with 8 addresses, SPD+7 is still inside the entry and SPD+8 is the
        // first to get the note.
        if (nOffset < entry.wCount)
            return std::string();
        return FormatText(TRN("%1 超出 %2 的 %3 个地址，按地址添加", entry.wCount),
                          {strText, strName, std::to_string(entry.wCount)});
    }
    return std::string();
}

}  // namespace

std::string TrimWatchText(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    // The last position is found only after the all-blank case has returned, so it exists here.
    // For " SPD+1 " first is 1 and last is 5, which gives five characters.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool ParseNewWatch(const CRegisterTable& table, const WatchList& list, ScalarType type,
                   const std::string& strAddress, const std::string& strTooLong, RegisterView& view,
                   std::string& error)
{
    const std::string strTrimmed = TrimWatchText(strAddress);
    const std::string strRef = std::string(GetScalarTypeName(type)) + ":" + strTrimmed;
    if (strTrimmed.empty()) {
        error = TR("请输入寄存器的地址或名称");
        return false;
    }
    // The limit counts the type name and the colon as well as the address. The caller supplies the
    // message, since only it knows how it wants to show the long text.
    if (strRef.size() > 80) {
        error = strTooLong;
        return false;
    }
    if (!ParseRegisterRef(strRef, table, &view, &error))
        return false;
    if (std::any_of(list.begin(), list.end(), [&](const WatchedRegister& reg) { return reg.view == view; })) {
        error = FormatText(TR("寄存器 %1 已在表中"), {FormatRegisterView(view)});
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

// The plotted count is taken before the new entry joins, so with a start value of 8 the entries
// added to an empty list are plotted up to the eighth and the ninth is not. The series is added
// right after the list entry, which keeps their indexes equal; the flag is read from the list
// because reg has been moved from.
void AppendWatched(WatchList& list, CSimHistory& history, WatchedRegister reg, int nPlottedAtStart)
{
    reg.bPlotted = CountPlotted(list) < nPlottedAtStart;
    list.push_back(std::move(reg));
    history.SetRecording(history.AddSeries(), list.back().bPlotted);
}

// Entries behind nIndex move down by one in the list, and their series must do the same, so both
// removals take the same index. An index out of range changes nothing.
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
    // This comes before the limit check, so asking again for a register that is already plotted
    // succeeds even when the list is full of plotted ones. Switching one off is not limited
    // either.
    if (reg.bPlotted == bPlotted)
        return true;
    if (bPlotted && CountPlotted(list) >= nMaxPlotted)
        return false;
    reg.bPlotted = bPlotted;
    history.SetRecording(nIndex, bPlotted);
    return true;
}

// Checks everything before touching the list, so a refusal leaves list and history as they were.
// The note is cleared at the start, and an empty one after success means that the address lies
// within its entry or was not given as a name with an offset. When there is a note, it replaces
// the comment that came from the table.
bool AddNewWatch(const CRegisterTable& table, WatchList& list, CSimHistory& history, ScalarType type,
                 const std::string& strAddress, int nPlottedAtStart, std::string* pError, std::string* pNote)
{
    if (pNote)
        pNote->clear();
    RegisterView view;
    std::string error;
    const std::string strText = TrimWatchText(strAddress);
    if (!ParseNewWatch(
            table, list, type, strText,
            FormatText(TR("寄存器 '%1' 不是地址，也不是寄存器表中的名称"), {ShortenWatchText(strText)}), view,
            error)) {
        if (pError)
            *pError = error;
        return false;
    }
    WatchedRegister reg = MakeWatched(table, view);
    const std::string strNote = DescribeOutsideEntry(table, strText);
    if (!strNote.empty()) {
        reg.strComment = strNote;
        if (pNote)
            *pNote = strNote;
    }
    AppendWatched(list, history, std::move(reg), nPlottedAtStart);
    return true;
}

std::vector<std::string> FormatWatchTexts(const WatchList& list, const std::vector<RegisterView>* pDefault)
{
    std::vector<std::string> texts;
    // The comparison goes pair by pair, so the same registers in another order are written out in
    // full. Plotted flags are not compared.
    if (pDefault && list.size() == pDefault->size() &&
        std::equal(list.begin(), list.end(), pDefault->begin(),
                   [](const WatchedRegister& reg, const RegisterView& view) { return reg.view == view; }))
        return texts;
    for (const WatchedRegister& reg : list) texts.push_back(FormatRegisterView(reg.view));
    return texts;
}

// The views come back in the order of the texts, with repeats dropped without being reported. A
// text that is over 200 bytes or does not parse goes to pUnread untrimmed, so that it can be
// written back as it was.
std::vector<RegisterView> ReadWatchTexts(const CRegisterTable& table, const std::vector<std::string>& texts,
                                         const std::vector<RegisterView>* pUses,
                                         std::vector<std::string>* pUnread)
{
    std::vector<RegisterView> views;
    std::set<RegisterView> seen;  // a file of many lines is read in one go
    for (const std::string& text : texts) {
        RegisterView view;
        std::string error;
        if (text.size() > 200 || !ParseRegisterRef(TrimWatchText(text), table, &view, &error, pUses)) {
            if (pUnread)
                pUnread->push_back(text);
            continue;
        }
        if (seen.insert(view).second)
            views.push_back(view);
    }
    return views;
}

// Removing from the end avoids shifting the remaining entries at each step. Plotting starts
// afresh: earlier choices go with the old entries, and the first nPlottedAtStart views are
// plotted.
void ReplaceWatched(const CRegisterTable& table, WatchList& list, CSimHistory& history,
                    const std::vector<RegisterView>& views, int nPlottedAtStart)
{
    while (!list.empty()) RemoveWatched(list, history, static_cast<int>(list.size()) - 1);
    for (const RegisterView& view : views)
        AppendWatched(list, history, MakeWatched(table, view), nPlottedAtStart);
}

bool FindUsedWatchType(const CRegisterTable& table, const std::vector<RegisterView>& used,
                       const std::string& strAddress, ScalarType* pType)
{
    const std::string strText = TrimWatchText(strAddress);
    RegisterView view;
    std::string error;
    // The parser wants a type in front, so S16 is put there just to obtain the address; the type
    // it yields is not used.
    if (strText.empty() || strText.size() > 80 || !ParseRegisterRef("S16:" + strText, table, &view, &error))
        return false;
    for (const RegisterView& reg : used) {
        // The first match wins, so the order of the used list decides which type is offered for an
        // address used with several.
        if (reg.wAddress == view.wAddress) {
            if (pType)
                *pType = reg.type;
            return true;
        }
    }
    return false;
}

std::vector<WatchCompletion> MatchWatchCompletions(const CRegisterTable& table, const std::string& strTyped,
                                                   size_t nMax, bool* pChosen)
{
    std::vector<WatchCompletion> lines;
    bool bChosen = false;
    for (const CompletionItem& item : MatchRegisters(table, strTyped)) {
        if (lines.size() >= nMax)
            break;
        const size_t nSpace = item.strText.find(' ');
        const std::string strName =
            nSpace == std::string::npos ? std::string() : item.strText.substr(nSpace + 1);
        const size_t nEnd = strName.find(' ');
        // What is filled in is the first word after the address, or the address with 0x when there
        // is no name. An item text "0100 SPD motor" gives SPD, while "0100" alone with the fill
        // 0100 gives 0x0100.
        const std::string strFill = strName.empty() ? "0x" + item.strFill : strName.substr(0, nEnd);
        // Set once the typed text equals one of the kept fills exactly; items beyond nMax are not
        // looked at.
        bChosen = bChosen || strFill == strTyped;
        lines.push_back(WatchCompletion{item.strText, strFill});
    }
    if (pChosen)
        *pChosen = bChosen;
    return lines;
}
