/*
 * Saves a drive's register values as text and puts them back. PlanSnapshot builds the entries,
 * ReadSnapshotValues fills them from the drive, and FormatSnapshot and ParseSnapshot turn them
 * into text and back. CompareSnapshots lists where two sets differ; PlanRestore makes write steps
 * from a saved set and the drive's present one, RunRestore carries them out and DescribeRestore
 * words the result. Entries are identified by their RegisterView, and lists that are searched must
 * be sorted by it, as PlanSnapshot and ParseSnapshot leave them. A register the drive refused
 * stays in the list, marked as refused, which is not the same as being absent.
 */
#include "online/Snapshot.h"

#include <algorithm>
#include <map>
#include <set>

#include "model/NumberText.h"
#include "model/Translate.h"
#include "registers/RegisterRef.h"
#include "registers/RegisterValue.h"

namespace {

// ParseSnapshot compares a whole trimmed line with this text and wants it before the first value
// or refused line, so changing it makes files already saved unreadable.
constexpr const char kMagic[] = "# tavrin snapshot 1";
// More lines than 65,536 words in five types can give is no snapshot.
constexpr size_t kMaxLines = 400000;

// For one-word types only the low 16 bits count: 0xFFFFFFFB and 0x0000FFFB are the same 16-bit -5,
// however the upper half was filled. Two-word types compare all 32 bits.
bool SameBits(const SnapshotEntry& e, uint32_t nBits)
{
    return GetRegisterWords(e.view.type) == 1 ? (e.nBits & 0xFFFF) == (nBits & 0xFFFF) : e.nBits == nBits;
}

// The carriage return is dropped at the end only, which lets files with CRLF line ends parse. A
// text of blanks alone gives "".
std::string Trim(const std::string& text)
{
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r')) --e;
    return text.substr(b, e - b);
}

// A binary search, so the side must be sorted by view. Null means the register is absent; a
// refused one is found and has to be told apart by bRefused. The pointer goes into the vector and
// lasts only until that changes.
const SnapshotEntry* FindEntry(const std::vector<SnapshotEntry>& side, const RegisterView& view)
{
    const auto it =
        std::lower_bound(side.begin(), side.end(), view,
                         [](const SnapshotEntry& e, const RegisterView& v) { return e.view < v; });
    return it != side.end() && it->view == view ? &*it : nullptr;
}

void SortEntries(std::vector<SnapshotEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SnapshotEntry& a, const SnapshotEntry& b) { return a.view < b.view; });
}

// Takes four bits at a time from the top, so there are always four digits: 0x01AF gives 0, 1, A,
// F.
std::string HexAddress(uint16_t wAddress)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(wAddress >> shift) & 0xF];
    return text;
}

}  // namespace

// The register's text in a snapshot: type and name when ParseRegisterRef leads from that text back
// to this very view, otherwise the form FormatRegisterView gives.
std::string SnapshotRef(const CRegisterTable& table, const RegisterView& view)
{
    const std::string name = NameRegister(table, view.wAddress, nullptr);
    if (!name.empty()) {
        // A name that reads back elsewhere (shared by two entries, or one
        // that looks like a number) would restore the wrong word.
        const std::string ref = std::string(GetScalarTypeName(view.type)) + ":" + name;
        RegisterView back;
        std::string error;
        if (name.find('=') == std::string::npos && ParseRegisterRef(ref, table, &back, &error) &&
            back == view)
            return ref;
    }
    return FormatRegisterView(view);
}

// Takes the program's registers first, in the types it uses, then every table word they leave
// uncovered as U16. With S32 at 0x0100 in use, a table entry of four words from 0x0100 adds only
// 0x0102 and 0x0103.
std::vector<SnapshotEntry> PlanSnapshot(const CRegisterTable& table, const std::vector<RegisterView>& used)
{
    std::vector<SnapshotEntry> entries;
    std::vector<uint8_t> covered(0x10000, 0);
    std::set<RegisterView> seen;
    for (const RegisterView& view : used) {
        // Duplicates are judged by the whole view, so one address used in two types gives two
        // entries.
        if (!seen.insert(view).second)
            continue;
        SnapshotEntry entry;
        entry.view = view;
        entry.strRef = SnapshotRef(table, view);
        entries.push_back(entry);
        covered[view.wAddress] = 1;
        // The cast wraps the second word of a 32-bit register at 0xFFFF to address 0, keeping the
        // index inside the array.
        if (GetRegisterWords(view.type) == 2)
            covered[static_cast<uint16_t>(view.wAddress + 1)] = 1;
    }
    for (const RegisterEntry& reg : table.GetEntries()) {
        for (uint32_t k = 0; k < reg.wCount; ++k) {
            // Computed in 32 bits so that running past the end shows: base 0xFFFE with four words
            // gives 0xFFFE and 0xFFFF, then 0x10000 ends the loop.
            const uint32_t address = reg.wBase + k;
            if (address > 0xFFFF)
                break;
            if (covered[address])
                continue;
            covered[address] = 1;
            SnapshotEntry entry;
            entry.view = RegisterView{SCALAR_U16, static_cast<uint16_t>(address)};
            entry.strRef = SnapshotRef(table, entry.view);
            entries.push_back(entry);
        }
    }
    SortEntries(entries);
    return entries;
}

// Reads in planned spans, then decodes every entry from the shared word buffer. An exception
// answer marks registers as refused and the reading goes on; any other error ends it, with the
// cause left in error. After a failure or a cancel the values of the good spans have not been
// copied into the entries, so the list must not be used as a snapshot.
SnapshotReadResult ReadSnapshotValues(CModbusClient& client, const OnlineOptions& options,
                                      std::vector<SnapshotEntry>& entries, LinkError& error,
                                      const SnapshotProgress& progress)
{
    std::vector<RegisterView> views;
    views.reserve(entries.size());
    for (const SnapshotEntry& entry : entries) views.push_back(entry.view);
    const CWordLayout layout(PlanRegisterReads(views, options.nMaxWords));
    // One buffer for all spans, laid end to end in plan order; the layout finds a register's words
    // in it by that order.
    std::vector<uint16_t> words(static_cast<size_t>(layout.GetWordCount()));
    std::vector<uint8_t> spanOk(layout.GetPlan().size(), 0);
    // Per span, the entries whose first word it holds: a refused span is
    // asked again for those alone.
    std::vector<std::vector<size_t>> bySpan(layout.GetPlan().size());
    for (size_t i = 0; i < entries.size(); ++i) {
        int nSpan = -1;
        if (layout.FindWord(entries[i].view.wAddress, &nSpan) >= 0 && nSpan >= 0)
            bySpan[static_cast<size_t>(nSpan)].push_back(i);
    }
    std::vector<uint8_t> alone(entries.size(), 0);  // read by itself after a refusal
    size_t nOffset = 0, nDone = 0;
    for (size_t s = 0; s < layout.GetPlan().size(); ++s) {
        const WordSpan& span = layout.GetPlan()[s];
        if (client.ReadWords(span.wStart, span.nCount, words.data() + nOffset, error)) {
            spanOk[s] = 1;
        } else if (error.nStatus == LINK_EXCEPTION) {
            // One forbidden address makes the drive refuse the whole span, so each register
            // starting in it is asked for by itself, and only those refused again are marked.
            for (size_t i : bySpan[s]) {
                std::vector<uint32_t> bits;
                if (ReadRegisters(client, {entries[i].view}, options, bits, error)) {
                    entries[i].nBits = bits[0];
                    entries[i].bRefused = false;
                } else if (error.nStatus == LINK_EXCEPTION) {
                    entries[i].bRefused = true;
                } else {
                    return SNAPSHOT_READ_FAILED;
                }
                alone[i] = 1;
            }
            // The refusals are now kept in the entries; without this a reading that ends well
            // would hand the caller a stale error.
            error = LinkError();
        } else {
            return SNAPSHOT_READ_FAILED;
        }
        // Advances after a refused span too, or the words of all later spans would land in the
        // wrong place.
        nOffset += static_cast<size_t>(span.nCount);
        nDone += bySpan[s].size();
        // Progress counts entries, not words, and is told after each span; an empty function means
        // nobody is asked.
        if (progress && !progress(nDone, entries.size()))
            return SNAPSHOT_READ_CANCELLED;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        // These already have their outcome. Their span is still marked as not read, so decoding
        // them here would turn good values into refusals.
        if (alone[i])
            continue;
        uint32_t nBits = 0;
        // A 32-bit register whose second word lies in a refused span.
        if (GetRegisterBits(entries[i].view, options.wordOrder, layout, words, spanOk, nBits)) {
            entries[i].nBits = nBits;
            entries[i].bRefused = false;
        } else {
            entries[i].bRefused = true;
        }
    }
    return SNAPSHOT_READ_DONE;
}

// Writes the form ParseSnapshot reads: header lines behind '#', then a line per entry. Refused
// registers also go behind '#', since they have no value to write but must not be lost from the
// list.
std::string FormatSnapshot(const Snapshot& snapshot)
{
    const SnapshotInfo& info = snapshot.info;
    std::string text = std::string(kMagic) + "\n";
    text += "# time: " + info.strTime + "\n";
    text += "# connection: " + info.strConnection + "\n";
    text += "# unit: " + std::to_string(info.nUnit) + "\n";
    text += std::string("# word-order: ") + GetWordOrderName(info.wordOrder) + "\n";
    if (!info.strRegisterFile.empty())
        text += "# registers: " + info.strRegisterFile + " sha256:" + info.strRegisterSha256 + "\n";
    if (!info.strProgramFile.empty())
        text += "# program: " + info.strProgramFile + " sha256:" + info.strProgramSha256 + "\n";
    for (const SnapshotEntry& entry : snapshot.entries) {
        if (entry.bRefused)
            text += "# refused: " + entry.strRef + "\n";
        else
            text += entry.strRef + "=" + FormatRegisterBits(entry.view.type, entry.nBits) + "\n";
    }
    return text;
}

// Resets the snapshot first and fills it line by line, so after false it may hold part of the
// text. Names are looked up in the table given here, which decides the address each one stands
// for.
bool ParseSnapshot(const std::string& text, const CRegisterTable& table, Snapshot& snapshot,
                   std::string& error)
{
    snapshot = Snapshot();
    std::map<std::string, std::string*> keys = {
        {"time", &snapshot.info.strTime},
        {"connection", &snapshot.info.strConnection},
    };
    size_t nLine = 0, pos = 0;
    bool bMagic = false;
    std::set<RegisterView> seen;
    // Takes nLine by reference, so the message names the line being read at the moment of the
    // call.
    auto fail = [&](const std::string& why) {
        error = FormatText(TR("第 %1 行：%2"), {std::to_string(nLine), why});
        return false;
    };
    const std::string notSnapshot = FormatText(TR("这不是 Tavrin 参数快照（第一行应为“%1”）"), {kMagic});
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (++nLine > kMaxLines)
            return fail(TR("快照的行数太多"));
        // A byte order mark left by an editor would hide the '#' of the first line; the blanks
        // behind it are trimmed again.
        if (nLine == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line = Trim(line.substr(3));
        if (line.empty())
            continue;
        if (line[0] == '#') {
            if (line == kMagic) {
                bMagic = true;
                continue;
            }
            const std::string body = Trim(line.substr(1));
            // The first colon ends the key, so a value may hold colons of its own. Keys not known
            // below are passed over like a user's comment.
            const size_t colon = body.find(':');
            if (colon == std::string::npos)
                continue;  // a comment of the user's
            const std::string key = body.substr(0, colon), value = Trim(body.substr(colon + 1));
            if (keys.count(key)) {
                *keys[key] = value;
            } else if (key == "unit") {
                long long n = 0;
                // A unit outside 1 to 247, the Modbus range for single devices, leaves the default
                // in place and is no error.
                if (ReadWholeNumber(value, 1, 247, &n))
                    snapshot.info.nUnit = static_cast<int>(n);
            } else if (key == "word-order") {
                snapshot.info.wordOrder = value == "high-first" ? WORD_HIGH_FIRST : WORD_LOW_FIRST;
            } else if (key == "registers" || key == "program") {
                const bool bRegisters = key == "registers";
                // Searched from the end, so a file name may itself contain the marker. The marker
                // is 8 characters long: in "drive.csv sha256:ab12" it starts at 9, the name is the
                // first 9 characters and the digest starts at 17.
                const size_t sha = value.rfind(" sha256:");
                std::string& file = bRegisters ? snapshot.info.strRegisterFile : snapshot.info.strProgramFile;
                std::string& digest =
                    bRegisters ? snapshot.info.strRegisterSha256 : snapshot.info.strProgramSha256;
                file = sha == std::string::npos ? value : value.substr(0, sha);
                digest = sha == std::string::npos ? std::string() : value.substr(sha + 8);
            } else if (key == "refused") {
                if (!bMagic)
                    return fail(notSnapshot);
                SnapshotEntry entry;
                entry.strRef = value;
                if (!ParseRegisterRef(value, table, &entry.view, &error))
                    return fail(error);
                // Compares views, not texts, so a register given once by name and once by address
                // is caught, as is one listed both as refused and with a value.
                if (!seen.insert(entry.view).second)
                    return fail(FormatText(TR("寄存器 %1 出现了两次"), {value}));
                entry.bRefused = true;
                snapshot.entries.push_back(entry);
            }
            continue;
        }
        if (!bMagic)
            return fail(notSnapshot);
        // Values hold no '=', names might.
        const size_t eq = line.rfind('=');
        // Split at the last '=': "U16:A=B=7" gives the register "U16:A=B" and the value 7.
        if (eq == std::string::npos)
            return fail(FormatText(TR("应写作 寄存器=值：'%1'"), {line}));
        SnapshotEntry entry;
        entry.strRef = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        if (!ParseRegisterRef(entry.strRef, table, &entry.view, &error))
            return fail(error);
        if (!ParseRegisterValue(entry.view.type, value, &entry.nBits))
            return fail(FormatText(TR("值 '%1' 不是 %2 类型能容纳的数"),
                                   {value, GetScalarTypeName(entry.view.type)}));
        if (!seen.insert(entry.view).second)
            return fail(FormatText(TR("寄存器 %1 出现了两次"), {entry.strRef}));
        snapshot.entries.push_back(entry);
    }
    if (!bMagic) {
        // Reached by an empty text or one of comments only; the message should point at the first
        // line, where the mark belongs, not at the last one read.
        nLine = 1;
        return fail(notSnapshot);
    }
    // A user may have reordered the lines, and FindEntry needs them sorted.
    SortEntries(snapshot.entries);
    return true;
}

// Both lists must be sorted by view. The union of their views is walked in order, so the
// differences come out sorted too. Refused on one side and absent on the other counts as a
// difference, though neither side has a value.
std::vector<SnapshotDifference> CompareSnapshots(const std::vector<SnapshotEntry>& a,
                                                 const std::vector<SnapshotEntry>& b)
{
    std::vector<SnapshotDifference> out;
    std::set<RegisterView> views;
    for (const SnapshotEntry& e : a) views.insert(e.view);
    for (const SnapshotEntry& e : b) views.insert(e.view);
    for (const RegisterView& view : views) {
        const SnapshotEntry* pA = FindEntry(a, view);
        const SnapshotEntry* pB = FindEntry(b, view);
        SnapshotDifference d;
        d.view = view;
        // The view came from one of the two lists, so pB is not null when pA is.
        d.strRef = pA ? pA->strRef : pB->strRef;
        d.bInA = pA && !pA->bRefused;
        d.bInB = pB && !pB->bRefused;
        // The 0 only fills the place; bInA and bInB tell whether the number means anything.
        d.nA = d.bInA ? pA->nBits : 0;
        d.nB = d.bInB ? pB->nBits : 0;
        // Alike: both values equal, or both refused, or both absent.
        bool bSame = false;
        if (d.bInA && d.bInB)
            bSame = SameBits(*pA, d.nB);
        else if (!d.bInA && !d.bInB)
            bSame = (pA != nullptr) == (pB != nullptr);
        if (!bSame)
            out.push_back(d);
    }
    return out;
}

// A dash for a register the side does not have, the word for refused, or its value in the view's
// type.
std::string DescribeSide(const std::vector<SnapshotEntry>& side, const RegisterView& view)
{
    const SnapshotEntry* p = FindEntry(side, view);
    if (!p)
        return "—";
    if (p->bRefused)
        return TR("拒绝");
    return FormatRegisterBits(view.type, p->nBits);
}

std::string FormatDifference(const SnapshotDifference& difference, const std::vector<SnapshotEntry>& a,
                             const std::vector<SnapshotEntry>& b)
{
    std::string text = difference.strRef;
    // The address is added only when the text does not show it already: "U16:MODE (0x0100): 3 →
    // 5", but "U16:0x0100: 3 → 5".
    if (difference.strRef.find(":0x") == std::string::npos)
        text += " (" + HexAddress(difference.view.wAddress) + ")";
    return text + ": " + DescribeSide(a, difference.view) + " → " + DescribeSide(b, difference.view);
}

// Makes a step for each saved value the drive does not already hold; the drive list must be
// sorted. A register absent from that list or refused in it is written all the same, with bBefore
// unset because its old value is unknown.
std::vector<RestoreStep> PlanRestore(const std::vector<SnapshotEntry>& snapshot,
                                     const std::vector<SnapshotEntry>& drive)
{
    std::vector<RestoreStep> steps;
    for (const SnapshotEntry& target : snapshot) {
        if (target.bRefused)
            continue;
        const SnapshotEntry* pNow = FindEntry(drive, target.view);
        RestoreStep step;
        step.target = target;
        if (pNow && !pNow->bRefused) {
            if (SameBits(target, pNow->nBits))
                continue;
            step.bBefore = true;
            step.nBefore = pNow->nBits;
        }
        steps.push_back(step);
    }
    return steps;
}

// Writes the steps in order and reads each one back. False means only that progress cancelled;
// after a lost connection it still returns true, so the outcome has to be taken from
// RestoreSucceeded.
bool RunRestore(CModbusClient& client, const OnlineOptions& options, std::vector<RestoreStep>& steps,
                const std::function<void(const RestoreStep&)>& record, const SnapshotProgress& progress)
{
    bool bLost = false;
    for (size_t i = 0; i < steps.size(); ++i) {
        RestoreStep& step = steps[i];
        // Once the link is lost nothing more is sent. The remaining steps are marked without
        // calling record or progress, and their empty strWhy lets DescribeRestore tell them from
        // the write that failed.
        if (bLost) {
            step.nResult = RESTORE_NOT_REACHED;
            continue;
        }
        LinkError error;
        if (!WriteRegister(client, step.target.view, step.target.nBits, options.wordOrder, error)) {
            step.strWhy = error.strMessage;
            if (error.nStatus == LINK_EXCEPTION) {
                step.nResult = RESTORE_REFUSED;
            } else {
                // Whether a write that went unanswered landed is unknown;
                // the record keeps it as tried.
                step.nResult = RESTORE_NOT_REACHED;
                bLost = true;
            }
        } else {
            std::vector<uint32_t> back;
            if (ReadRegisters(client, {step.target.view}, options, back, error)) {
                step.bReadBack = true;
                step.nReadBack = back[0];
                // An accepted write is no proof: a drive may limit or ignore the value, so only an
                // equal read-back counts as stuck.
                step.nResult = SameBits(step.target, back[0]) ? RESTORE_STUCK : RESTORE_NOT_STUCK;
            } else {
                step.strWhy = FormatText(TR("读回失败：%1"), {error.strMessage});
                step.nResult = RESTORE_NOT_STUCK;
                // An exception to the read-back shows the drive still answers, so the next steps
                // go on; any other error ends the writing.
                bLost = error.nStatus != LINK_EXCEPTION;
            }
        }
        if (record)
            record(step);
        // Asked after the step is recorded, so a cancel never loses a finished write. The steps
        // behind it keep the result they came with.
        if (progress && !progress(i + 1, steps.size()))
            return false;
    }
    return true;
}

// True for an empty list as well: when the drive already holds every saved value there is nothing
// to write.
bool RestoreSucceeded(const std::vector<RestoreStep>& steps)
{
    return std::all_of(steps.begin(), steps.end(),
                       [](const RestoreStep& step) { return step.nResult == RESTORE_STUCK; });
}

// Puts a line for each step that did not stick first, then the count. With three steps, two stuck
// and one refused, that is one failure line, then 2 of 3 and the two registers already written.
std::string DescribeRestore(const std::vector<RestoreStep>& steps)
{
    std::string failures, written;
    size_t nStuck = 0;
    for (const RestoreStep& step : steps) {
        const SnapshotEntry& t = step.target;
        const std::string value = FormatRegisterBits(t.view.type, t.nBits);
        switch (step.nResult) {
        case RESTORE_STUCK:
            ++nStuck;
            written += (written.empty() ? "" : TR("，")) + t.strRef + "=" + value;
            break;
        case RESTORE_NOT_STUCK:
            failures += (step.bReadBack
                             ? FormatText(TR("%1 写入 %2，读回 %3：驱动器没有保留写入的值"),
                                          {t.strRef, value, FormatRegisterBits(t.view.type, step.nReadBack)})
                             : FormatText(TR("%1 写入 %2，%3"), {t.strRef, value, step.strWhy})) +
                        "\n";
            break;
        case RESTORE_REFUSED:
            failures += FormatText(TR("%1 写入 %2 被拒绝：%3"), {t.strRef, value, step.strWhy}) + "\n";
            break;
        case RESTORE_NOT_REACHED:
            // No reason means the step was skipped after the link was lost; with one, its own
            // write got no usable answer.
            failures += (step.strWhy.empty() ? FormatText(TR("%1 未写入：连接已中断"), {t.strRef})
                                             : FormatText(TR("%1 未写入：%2"), {t.strRef, step.strWhy})) +
                        "\n";
            break;
        case RESTORE_PENDING: failures += FormatText(TR("%1 未写入（已取消）"), {t.strRef}) + "\n"; break;
        }
    }
    std::string text = failures;
    text += FormatText(TRN("已恢复 %1 个寄存器，共 %2 个要写", static_cast<long long>(steps.size())),
                       {std::to_string(nStuck), std::to_string(steps.size())});
    // The registers written are listed only beside failures, when the drive is left partly
    // restored and the user needs to know which values changed.
    if (!failures.empty() && !written.empty())
        text += FormatText(TR("；之前已写入：%1"), {written});
    return text;
}
