/*
 * Writes a stored program out as one C text: a header of defines and prototypes, a main loop and
 * the procedure functions. BuildProgramText clears the register use, rebuilds the item index,
 * schedules the items, translates the body and then puts the header in front. Translating tokens
 * marks the table entries and accessors they use, and the header declares from those marks, so the
 * body has to come first. Control runs from AppendItem through PutExpression to PutToken, which
 * may expand a function condition and so enter PutExpression again. Register lookups are cached
 * only while BuildProgramText runs.
 */
#include "translate/CodeTranslator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "model/Cp936.h"
#include "model/Expression.h"
#include "model/FloatText.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/TextWriter.h"

namespace {

// Stands in the text for a token without a C form at that place: an unknown kind, or a call or
// jump inside a condition.
constexpr std::string_view kErrorMarker = "<\t错误操作符>";

// Indexed by register kind minus TK_REG_S16.
constexpr std::string_view kReadAccessor[5] = {"REG_GetS16(", "REG_GetU16(", "REG_GetS32(", "REG_GetU32(",
                                               "REG_GetFP32("};
constexpr std::string_view kWriteAccessor[5] = {"REG_SetS16(", "REG_SetU16(", "REG_SetS32(", "REG_SetU32(",
                                                "REG_SetFP32("};
// The prototypes the header declares for the accessors the text uses, by type.
constexpr const char* kReadPrototype[5] = {
    "short REG_GetS16(unsigned short addr); //从寄存器读取双字节有符号整型数据\r\n",
    "unsigned short REG_GetU16(unsigned short addr); //从寄存器读取双字节无符号整型数据\r\n",
    "long REG_GetS32(unsigned short addr); //从寄存器读取四字节有符号整型数据\r\n",
    "unsigned long REG_GetU32(unsigned short addr); //从寄存器读取四字节无符号整型数据\r\n",
    "float REG_GetFP32(unsigned short addr); //从寄存器读取四字节浮点型数据\r\n",
};
// The accessor and prototype tables share one index, so a change of order in one has to be made in
// all four, and in step with the register token kinds.
constexpr const char* kWritePrototype[5] = {
    "void REG_SetS16(unsigned short addr, short data); //向寄存器写入双字节有符号整型数据\r\n",
    "void REG_SetU16(unsigned short addr, unsigned short data); //向寄存器写入双字节无符号整型数据\r\n",
    "void REG_SetS32(unsigned short addr, long data); //向寄存器写入四字节有符号整型数据\r\n",
    "void REG_SetU32(unsigned short addr, unsigned long data); //向寄存器写入四字节无符号整型数据\r\n",
    "void REG_SetFP32(unsigned short addr, float data); //向寄存器写入四字节浮点型数据\r\n",
};

// One bit per 16-bit address, 1024 words in all. Address 130 is bit 2 of word 2.
constexpr size_t kRegisterWords = 65536 / 64;

// Takes the raw bits of the value, as the token holds them, and copies them into a float without
// converting the number.
void PutFloat(CTextWriter& w, uint32_t nBits)
{
    float f;
    std::memcpy(&f, &nBits, sizeof(f));
    // Non-finite values still have to be valid C.
    if (std::isnan(f)) {
        // The sign and payload of a NaN are not kept: whatever its bits, it becomes this one
        // expression.
        w.Put("(0.0f / 0.0f)");
        return;
    }
    if (std::isinf(f)) {
        w.Put(f > 0 ? "(1.0f / 0.0f)" : "(-1.0f / 0.0f)");
        return;
    }
    // The drive must run the program's own value, not one cut to six decimals.
    w.Put(FormatFloatExact(f));
    // Without the suffix the C literal would be a double, and the arithmetic around it would be
    // done in double.
    w.Put('f');
}

// The record byte at nOffset, or -1 past its end.
int ByteAt(const Record& rec, size_t nOffset) { return nOffset < rec.size() ? rec[nOffset] : -1; }

void PutSpaces(CTextWriter& w, size_t nCount)
{
    static constexpr std::string_view kSpaces = "                                ";
    // Leaves at most one length of kSpaces for the substr below; a count of 0 skips the loop and
    // writes nothing.
    for (; nCount > kSpaces.size(); nCount -= kSpaces.size()) w.Put(kSpaces);
    w.Put(kSpaces.substr(0, nCount));
}

// The name of the register at the address (low 16 bits), given the entry
// that holds it, or its address when none does.
void PutOperand(CTextWriter& w, unsigned nAddress, const RegisterEntry* pEntry)
{
    if (!pEntry) {
        w.PutHexAddress(nAddress);
        return;
    }
    w.Put("REG_");
    w.Put(pEntry->strName);
    // An entry can cover addresses past its base. With base 0x1000 and the name Speed, address
    // 0x1002 gives "REG_Speed + 2", while the base itself gives the bare name.
    if (nAddress != pEntry->wBase) {
        w.Put(" + ");
        w.PutInt(static_cast<long long>(nAddress) - pEntry->wBase);
    }
}

// The condition's expression, decoded into a reused expression.
void DecodeCondition(const Record& rec, CExpression& expr)
{
    // Cleared before the length tests, so a record too short for its expression leaves no tokens
    // of the condition decoded before.
    expr.RemoveAllTokens();
    if (rec.size() <= COND_EXPR)
        return;
    // The first byte counts those after it, hence the 1: a length byte of 5 hands 6 bytes to
    // Unpack, and only if the record holds them all.
    const size_t nSize = 1 + static_cast<size_t>(rec[COND_EXPR]);
    if (COND_EXPR + nSize <= rec.size())
        expr.Unpack(rec.data() + COND_EXPR, static_cast<int>(nSize));
}

// Lookups memoised for one whole translation, where the table cannot change.
class CLookupCacheScope {
public:
    explicit CLookupCacheScope(bool& bFlag) : m_bFlag(bFlag) { m_bFlag = true; }
    // Clears the flag instead of restoring it, so scopes over the same flag must not be nested:
    // the inner one would end the caching of the outer. Being a destructor, it also runs when an
    // exception leaves the translation.
    ~CLookupCacheScope() { m_bFlag = false; }
    CLookupCacheScope(const CLookupCacheScope&) = delete;
    CLookupCacheScope& operator=(const CLookupCacheScope&) = delete;

private:
    bool& m_bFlag;
};

}  // namespace

// Needed before a translator takes another program. The accessor flags are cleared here and not in
// ClearRegisterUse; the register use, schedule and naming plan are renewed by BuildProgramText.
void CCodeTranslator::Reset()
{
    m_listItems.clear();
    m_abReads.fill(false);
    m_abWrites.fill(false);
    m_aFirstItem.fill(nullptr);
    m_nIndexedItems = 0;
}

void CCodeTranslator::AddItem(ProgramItem item)
{
    m_listItems.push_back(item);
    // The index is in step when its count equals the list's size. With 3 items indexed and 4 in
    // the list after the push, the new one can be indexed; any other difference means the list was
    // changed elsewhere.
    if (m_nIndexedItems + 1 != m_listItems.size())
        return;  // the list was changed behind the index; FindItem scans instead
    // Null and empty items have no ID to index but are still counted below, or the index would
    // fall out of step.
    if (item && !item->empty()) {
        ProgramItem& slot = m_aFirstItem[GetRecordId(*item)];
        // The first item with an ID keeps the slot, which is also the one the scan in FindItem
        // would return.
        if (!slot)
            slot = item;
    }
    ++m_nIndexedItems;
}

// Makes the index match the list whatever was done to it, by the same first-wins rule as AddItem.
void CCodeTranslator::RebuildItemIndex()
{
    m_aFirstItem.fill(nullptr);
    for (ProgramItem item : m_listItems) {
        if (item && !item->empty()) {
            ProgramItem& slot = m_aFirstItem[GetRecordId(*item)];
            if (!slot)
                slot = item;
        }
    }
    m_nIndexedItems = m_listItems.size();
}

ProgramItem CCodeTranslator::FindItem(int nId) const
{
    // Only the low byte counts, so 0x105 finds item 5.
    const uint8_t id = static_cast<uint8_t>(nId & 0xFF);
    // Only the counts are compared. After items are exchanged without a change in their number,
    // RebuildItemIndex has to run before this.
    if (m_nIndexedItems == m_listItems.size())
        return m_aFirstItem[id];
    for (ProgramItem item : m_listItems) {
        if (item && !item->empty() && GetRecordId(*item) == id)
            return item;
    }
    return nullptr;
}

const RegisterEntry* CCodeTranslator::LookupRegister(int nAddress) const
{
    if (!m_pRegTable)
        return nullptr;
    const uint32_t address = static_cast<uint32_t>(nAddress) & 0xFFFF;
    // Outside a whole translation the table may change between calls, so it is asked each time.
    // The cache arrays are sized in BuildProgramText before the flag is set.
    if (!m_bCacheLookups)
        return NamedEntry(m_pRegTable->FindByAddress(address));
    uint64_t& word = m_regCacheBits[address / 64];
    const uint64_t bit = uint64_t(1) << (address % 64);
    // The bit tells whether the address was looked up. The pointer cannot tell, as nullptr is a
    // valid result that is cached too.
    if (!(word & bit)) {
        m_regCache[address] = NamedEntry(m_pRegTable->FindByAddress(address));
        word |= bit;
    }
    return m_regCache[address];
}

// Applies the naming plan to a found entry. An empty plan, as in the first translation or without
// name conflicts, lets the entry through unchanged.
const RegisterEntry* CCodeTranslator::NamedEntry(const RegisterEntry* pEntry) const
{
    if (!pEntry || m_namingPlan.empty())
        return pEntry;
    // The position comes from pointer arithmetic, so the entry must lie in the table's own array
    // and not be a copy.
    const size_t nEntry = static_cast<size_t>(pEntry - m_pRegTable->GetEntries().data());
    if (nEntry >= m_namingPlan.size())
        return pEntry;
    const RegisterNaming nNaming = m_namingPlan[nEntry].nNaming;
    // With nullptr, PutOperand writes the plain address and RecordEntryUse records nothing, so the
    // header gets no define for the entry either.
    return nNaming == NAMING_REPEATED || nNaming == NAMING_BAD_NAME ? nullptr : pEntry;
}

void CCodeTranslator::ClearRegisterUse()
{
    m_listUsedRegs.clear();
    m_usedRegBits.assign(kRegisterWords, 0);
    m_nTrackedRegs = 0;
    m_listUsedEntries.clear();
    m_nDefineBytes = 0;
    m_usedEntryFlags.assign(m_pRegTable ? m_pRegTable->GetCount() : 0, false);
}

void CCodeTranslator::RecordRegisterUse(int nAddress) { RecordEntryUse(LookupRegister(nAddress)); }

// Keeps two records of use: the table entries, from which the header makes its defines, and the
// distinct base addresses. Two entries with one base are both listed, but their base appears once.
void CCodeTranslator::RecordEntryUse(const RegisterEntry* pEntry)
{
    if (!pEntry)
        return;
    if (m_pRegTable) {
        const std::vector<RegisterEntry>& entries = m_pRegTable->GetEntries();
        // The recorded indexes belong to a table of another size, so they and the byte estimate
        // start over.
        if (m_usedEntryFlags.size() != entries.size()) {
            m_usedEntryFlags.assign(entries.size(), false);
            m_listUsedEntries.clear();
            m_nDefineBytes = 0;
        }
        const size_t nEntry = static_cast<size_t>(pEntry - entries.data());
        if (nEntry < entries.size() && !m_usedEntryFlags[nEntry]) {
            m_usedEntryFlags[nEntry] = true;
            m_listUsedEntries.push_back(nEntry);
            // Estimates the entry's define line for the length check in AppendItem. The 32 is for
            // what BuildHeader adds: 19 bytes of fixed text, with two tabs, and the address.
            m_nDefineBytes += pEntry->strName.size() + pEntry->strComment.size() + 32;
        }
    }
    if (m_usedRegBits.size() != kRegisterWords || m_nTrackedRegs != m_listUsedRegs.size()) {
        // The list was changed from outside: follow it.
        m_usedRegBits.assign(kRegisterWords, 0);
        for (uint16_t reg : m_listUsedRegs) m_usedRegBits[reg / 64] |= uint64_t(1) << (reg % 64);
    }
    const uint16_t base = pEntry->wBase;
    uint64_t& word = m_usedRegBits[base / 64];
    const uint64_t bit = uint64_t(1) << (base % 64);
    if (!(word & bit)) {
        // The bit keeps the list free of duplicates while it stays in order of first use.
        word |= bit;
        m_listUsedRegs.push_back(base);
    }
    // Lets the next call notice, by the size, that the list was changed in between.
    m_nTrackedRegs = m_listUsedRegs.size();
}

std::string CCodeTranslator::RegisterOperand(int nAddress) const
{
    std::string text;
    {
        // The inner scope ends the writer's life before the string is returned.
        CTextWriter w(text);
        PutOperand(w, static_cast<unsigned>(nAddress) & 0xFFFF, LookupRegister(nAddress));
    }
    return text;
}

std::string CCodeTranslator::Indent(int nCount)
{
    return nCount > 0 ? std::string(static_cast<size_t>(nCount), ' ') : std::string();
}

std::string CCodeTranslator::TranslateExpression(const std::vector<Token>& tokens, bool bStatementStyle)
{
    std::string text;
    AppendExpression(text, tokens, bStatementStyle);
    return text;
}

// What a statement's assignment target leaves for the rest of its text.
struct CCodeTranslator::Assignment {
    bool bAssigned = false;       // "=" has come: registers after it are read
    bool bSetterWritten = false;  // the setter stands at the start already
    std::string strSetter;        // else that of the last register before "="
};

void CCodeTranslator::AppendExpression(std::string& out, const std::vector<Token>& tokens,
                                       bool bStatementStyle)
{
    CTextWriter w(out);
    PutExpression(w, tokens, bStatementStyle);
}

// In statement style an assignment becomes a setter call. A U16 register Speed, "=" and the
// constant 5 give the setter's name, "REG_Speed, ", the value and the closing bracket added here.
// In condition style the tokens are written in their order, with registers as reads.
void CCodeTranslator::PutExpression(CTextWriter& w, const std::vector<Token>& tokens, bool bStatementStyle)
{
    // A statement's setter may have to go in front of what is written.
    const size_t nStart = bStatementStyle ? w.Flushed().size() : 0;
    Assignment target;
    const size_t nFirst = bStatementStyle ? PutAssignmentTarget(w, tokens, target) : 0;
    for (size_t i = nFirst; i < tokens.size(); ++i) PutToken(w, tokens[i], bStatementStyle, target);
    if (bStatementStyle && target.bAssigned) {
        // The target was not in the usual form, so its setter became known only after other text
        // may have gone out; it is inserted where this statement began.
        if (!target.bSetterWritten)
            w.Flushed().insert(nStart, target.strSetter);
        w.Put(')');
    }
}

// Handles one or more registers followed directly by "=" and returns the index after the "=".
// Otherwise it returns 0 with nothing written or recorded, and PutToken starts from the first
// token.
size_t CCodeTranslator::PutAssignmentTarget(CTextWriter& w, const std::vector<Token>& tokens,
                                            Assignment& target)
{
    size_t nEq = 0;
    while (nEq < tokens.size() && IsRegisterKind(tokens[nEq].nKind)) ++nEq;
    if (nEq == 0 || nEq == tokens.size() || tokens[nEq].nKind != TK_EQ)
        return 0;  // no usual target: the tokens say where the setter goes
    // The usual form, target then "=": the setter goes out at once.
    const RegisterEntry* pEntry = nullptr;
    // Of several registers before "=", only the last is written, but all are marked as used, just
    // as PutToken would do. After the loop pEntry belongs to the last one.
    for (size_t i = 0; i < nEq; ++i) {
        pEntry = LookupRegister(static_cast<int>(tokens[i].nValue & 0xFFFF));
        RecordEntryUse(pEntry);
        m_abWrites[static_cast<size_t>(tokens[i].nKind - TK_REG_S16)] = true;
    }
    const Token& reg = tokens[nEq - 1];
    w.Put(kWriteAccessor[reg.nKind - TK_REG_S16]);
    PutOperand(w, reg.nValue & 0xFFFF, pEntry);
    w.Put(", ");
    target.bAssigned = target.bSetterWritten = true;
    return nEq + 1;
}

// Inline into the loop over the tokens: it runs for every token of a program.
inline void CCodeTranslator::PutToken(CTextWriter& w, const Token& token, bool bStatementStyle,
                                      Assignment& target)
{
    const int32_t kind = token.nKind;
    const uint32_t value = token.nValue;
    if (IsRegisterKind(kind)) {
        const int index = kind - TK_REG_S16;
        const unsigned address = value & 0xFFFF;
        const RegisterEntry* pEntry = LookupRegister(static_cast<int>(address));
        RecordEntryUse(pEntry);
        // Before the "=" a register writes nothing; it replaces the setter remembered so far, so
        // the last one becomes the target.
        if (bStatementStyle && !target.bAssigned) {
            target.strSetter.assign(kWriteAccessor[index]);
            CTextWriter setter(target.strSetter);
            PutOperand(setter, address, pEntry);
            setter.Put(", ");
            m_abWrites[static_cast<size_t>(index)] = true;
        } else {
            w.Put(kReadAccessor[index]);
            PutOperand(w, address, pEntry);
            w.Put(')');
            m_abReads[static_cast<size_t>(index)] = true;
        }
        return;
    }
    switch (kind) {
    case TK_S16:
    case TK_U16:
    case TK_S32:
    case TK_U32: w.PutIntegerLiteral(kind, value); break;
    case TK_FP32: PutFloat(w, value); break;
    case TK_ADD: w.Put(" + "); break;
    case TK_SUB: w.Put(" - "); break;
    case TK_MUL: w.Put(" * "); break;
    case TK_DIV: w.Put(" / "); break;
    // The same token is bitwise in a statement and logical in a condition; OR and NOT below follow
    // this rule.
    case TK_AND: w.Put(bStatementStyle ? " & " : " && "); break;
    case TK_OR: w.Put(bStatementStyle ? " | " : " || "); break;
    case TK_NOT: w.Put(bStatementStyle ? " ~ " : " ! "); break;
    case TK_XOR: w.Put(" ^ "); break;
    case TK_LPAREN: w.Put('('); break;
    case TK_RPAREN: w.Put(')'); break;
    case TK_LT: w.Put(" < "); break;
    case TK_GT: w.Put(" > "); break;
    case TK_LE: w.Put(" <= "); break;
    case TK_GE: w.Put(" >= "); break;
    case TK_NE: w.Put(" != "); break;
    case TK_EQ:
        // Writes nothing in a statement: the comma after the setter's operand takes its place.
        // From here on registers are read.
        if (bStatementStyle)
            target.bAssigned = true;
        else
            w.Put(" == ");
        break;
    case TK_CALL:
    case TK_GOTO:
        if (bStatementStyle)
            PutCallOrJump(w, token);
        else
            w.Put(kErrorMarker);
        break;
    default: w.Put(kErrorMarker); break;
    }
}

// Writes a call or a change of the current procedure without the ";", which AppendItem adds. For
// ID 12 that is "Proc_12()" or "g_nCurProcID = 12". A target that cannot be used leaves a line
// comment instead, and the ";" falls into it.
void CCodeTranslator::PutCallOrJump(CTextWriter& w, const Token& token)
{
    const bool bCall = token.nKind == TK_CALL;
    const int id = static_cast<int>(token.nValue & 0xFF);
    ProgramItem item = FindItem(id);
    switch (ClassifyCallTarget(id, item)) {
    case CALL_TO_MISSING_ITEM:
        w.Put(bCall ? "//CALL错误，未找到ProcID:" : "//GOTO错误，未找到ProcID:");
        w.PutInt(id);
        return;
    case CALL_TO_PROCEDURE:
        w.Put(bCall ? "Proc_" : "g_nCurProcID = ");
        w.PutInt(id);
        if (bCall)
            w.Put("()");
        return;
    case CALL_TO_OTHER_CONDITION:
        w.Put("//GOTO错误，ProcID:");
        w.PutInt(id);
        w.Put(bCall ? "()不能被调用" : "不能被转跳");
        return;
    case CALL_TO_FUNCTION_CONDITION: break;
    }
    // A function condition is expanded where it is named; the fixed
    // indentation fits a statement at level 1, where all statements stand.
    PutConditionBlock(w, *item, 4, bCall);
}

// Writes an if block with up to two targets. No line end follows the last brace: a statement gets
// ";" and a line end from AppendItem, a scheduled condition just the line end.
void CCodeTranslator::PutConditionBlock(CTextWriter& w, const Record& rec, size_t nIndent, bool bCall)
{
    // Has its own expression because a caller may still be walking the tokens of m_statementExpr,
    // which decoding there would replace. The expansion goes no deeper, since a call inside a
    // condition writes only the error marker.
    DecodeCondition(rec, m_conditionExpr);
    w.Put("if (");
    PutExpression(w, m_conditionExpr.GetTokens(), false);
    w.Put(") {\r\n");
    // A target runs by a call where a statement calls the condition, else
    // it becomes the current procedure.
    auto putTarget = [&](int nTarget) {
        PutSpaces(w, nIndent + 4);
        w.Put(bCall ? "Proc_" : "g_nCurProcID = ");
        w.PutInt(nTarget);
        w.Put(bCall ? "();\r\n" : ";\r\n");
    };
    const int trueTarget = ByteAt(rec, COND_TRUE);
    const int falseTarget = ByteAt(rec, COND_FALSE);
    // Without a true target the braces stay empty but are still written, as the else part may
    // follow them.
    if (IsProcedureTarget(trueTarget))
        putTarget(trueTarget);
    PutSpaces(w, nIndent);
    w.Put('}');
    if (IsProcedureTarget(falseTarget)) {
        w.Put(" else {\r\n");
        putTarget(falseTarget);
        PutSpaces(w, nIndent);
        w.Put('}');
    }
}

// Room for what follows the last statement written: the rest of the header
// (prototypes, declarations of at most 255 procedures), the closing lines
// and the longest expansion of one statement.
constexpr size_t kTextReserveBytes = 256 * 1024;

std::string CCodeTranslator::TranslateItem(ProgramItem item, int nLevel)
{
    std::string text;
    AppendItem(text, item, nLevel);
    return text;
}

// Appends a procedure as one line per statement, or a condition as an if block that jumps. Null
// and empty items add nothing.
void CCodeTranslator::AppendItem(std::string& out, ProgramItem item, int nLevel)
{
    if (!item || item->empty())
        return;
    const Record& rec = *item;
    // Four spaces per level: level 2 gives 8, and 0 or less gives none.
    const size_t outer = nLevel > 0 ? static_cast<size_t>(nLevel) * 4 : 0;
    CTextWriter w(out);
    if (!IsConditionRecord(rec)) {
        for (const auto& span : GetStatementSpans(rec)) {
            // Function conditions expand at every call, so a program can ask
            // for more text than anyone can read; the rest is left out. The
            // header, made last, and the closing lines need their room.
            if (w.Flushed().size() + m_nDefineBytes + kTextReserveBytes > kMaxProgramTextBytes) {
                // Ends only this loop. AppendProcedureBodies still closes the function, then sees
                // the flag and starts no other.
                m_bTruncated = true;
                break;
            }
            m_statementExpr.Unpack(rec.data() + span.first, static_cast<int>(span.second));
            PutSpaces(w, outer);
            PutExpression(w, m_statementExpr.GetTokens(), true);
            w.Put(";\r\n");
        }
        return;
    }
    PutSpaces(w, outer);
    PutConditionBlock(w, rec, outer, false);
    w.Put("\r\n");
}

// These calls stand in main before the endless loop, so they run once.
std::string CCodeTranslator::BuildOnceCalls()
{
    std::string text;
    for (ProgramItem item : m_schedule.listOnce) {
        text += "    Proc_";
        AppendInt(text, GetRecordId(*item));
        text += "();\r\n";
    }
    return text;
}

// Level 2 puts the conditions directly inside the endless loop, where they are tested on every
// pass.
std::string CCodeTranslator::BuildGlobalConditions()
{
    std::string text;
    for (ProgramItem item : m_schedule.listGlobal) AppendItem(text, item, 2);
    return text;
}

std::string CCodeTranslator::BuildSwitch()
{
    std::string cases;
    for (const ProgramSchedule::Case& entry : m_schedule.listCases) {
        const int id = GetRecordId(*entry.pProcedure);
        cases += "        case ";
        AppendInt(cases, id);
        cases += ":\r\n            ";
        // The test guards only the call on its line. The conditions after it are tested on every
        // pass in which this procedure is current.
        if (entry.bOnlyOnChange)
            cases += "if (g_nProcIDChg) ";
        cases += "Proc_";
        AppendInt(cases, id);
        cases += "();\r\n";
        for (ProgramItem condition : entry.listConditions) AppendItem(cases, condition, 3);
        cases += "            break;\r\n";
    }
    // Without cases no switch is written at all.
    if (cases.empty())
        return cases;
    std::string text;
    text.reserve(cases.size() + 64);
    text += "        switch (g_nCurProcID) {\r\n";
    text += cases;
    text += "        }\r\n";
    return text;
}

// These calls come after the switch inside the loop and run on every pass, whichever procedure is
// current.
std::string CCodeTranslator::BuildAlwaysCalls()
{
    std::string text;
    for (ProgramItem item : m_schedule.listAlways) {
        text += "        Proc_";
        AppendInt(text, GetRecordId(*item));
        text += "();\r\n";
    }
    return text;
}

std::string CCodeTranslator::BuildProcedureBodies()
{
    std::string text;
    AppendProcedureBodies(text);
    return text;
}

void CCodeTranslator::AppendProcedureBodies(std::string& out)
{
    for (ProgramItem item : m_schedule.listBodies) {
        // Tested between functions, so that what has been started is complete C.
        if (m_bTruncated)
            break;
        out += "void Proc_";
        AppendInt(out, GetRecordId(*item));
        out += "(void)\r\n{\r\n";
        AppendItem(out, item, 1);
        out += "}\r\n\r\n";
    }
    if (m_bTruncated)
        out += "/* 翻译结果过长，其余部分已省略 */\r\n";
}

// Declares what the translation so far has marked, so it is called after the body is made.
std::string CCodeTranslator::BuildHeader()
{
    std::string text;
    // By base address; entries of equal base in table order.
    std::vector<size_t> used(m_listUsedEntries);
    const std::vector<RegisterEntry>* pEntries = m_pRegTable ? &m_pRegTable->GetEntries() : nullptr;
    // The indexes fit only a table of the size they were recorded for; otherwise no defines are
    // written and the sort below has nothing to look up.
    if (!pEntries || m_usedEntryFlags.size() != pEntries->size())
        used.clear();
    std::sort(used.begin(), used.end(), [pEntries](size_t a, size_t b) {
        const uint16_t wA = (*pEntries)[a].wBase, wB = (*pEntries)[b].wBase;
        // The index breaks ties, so the order is the same on every run although std::sort is not
        // stable.
        return wA != wB ? wA < wB : a < b;
    });
    std::string defines;
    // Each name once: entries that share one come after the one defining it.
    std::unordered_set<std::string> defined;
    for (size_t nEntry : used) {
        const RegisterEntry* entry = &(*pEntries)[nEntry];
        // Without a naming plan the names are not compared and the set stays empty.
        if (!m_namingPlan.empty() && !defined.insert(entry->strName).second)
            continue;
        defines += "#define REG_";
        defines += entry->strName;
        defines += '\t';
        // Lines up the addresses at tab stops of 8. After the 12 columns of "#define REG_", a name
        // of 4 to 11 columns with two tabs and one of 12 to 19 with one tab both reach column 32.
        if (cp936::ByteWidth(entry->strName) < 12)
            defines += '\t';
        AppendHexAddress(defines, entry->wBase);
        defines += "\t//";
        // The comment has to stay on the define's line, since anything after a line break would be
        // read as C.
        defines += CleanLineComment(entry->strComment);
        defines += "\r\n";
    }
    if (!defines.empty()) {
        text += "/* 寄存器定义 */\r\n";
        text += defines;
        text += "\r\n";
    }
    text += "/* 系统函数定义 */\r\n";
    for (size_t i = 0; i < m_abReads.size(); ++i) {
        if (m_abReads[i])
            text += kReadPrototype[i];
    }
    for (size_t i = 0; i < m_abWrites.size(); ++i) {
        if (m_abWrites[i])
            text += kWritePrototype[i];
    }
    // Declared without a test, because the main loop calls it in every program.
    text += "void OSDelay1Ms(void); //延时1ms\r\n";
    text += "\r\n/* 用户自定义过程函数 */\r\n";
    for (ProgramItem item : m_schedule.listBodies) {
        text += "void Proc_";
        AppendInt(text, GetRecordId(*item));
        text += "(void);\r\n";
    }
    text += "\r\n";
    // Both IDs start at -1, so the first pass sees no change unless a once call or a global
    // condition has set a procedure before the comparison.
    text += "\r\nvolatile int g_nCurProcID = -1/*当前执行的过程ID*/, g_nLastProcID = -1/*上次执行的过程ID*/, "
            "g_nProcIDChg = 0/*过程ID改变*/;\r\n";
    return text;
}

std::string CCodeTranslator::BuildProgramText()
{
    ClearRegisterUse();
    RebuildItemIndex();
    m_schedule = BuildSchedule(m_listItems);
    // Cleared before the first lookup, since NamedEntry would otherwise apply the plan of the
    // previous translation.
    m_namingPlan.clear();
    if (m_pRegTable) {
        m_regCache.resize(65536);
        // Clearing the bits is enough: a pointer left in m_regCache is not read until its bit is
        // set again, together with a new value.
        m_regCacheBits.assign(kRegisterWords, 0);
    }
    CLookupCacheScope cacheScope(m_bCacheLookups);
    if (m_pRegTable && HasNamingConflicts(m_pRegTable->GetEntries())) {
        // Which entry defines a repeated name depends on all the entries the
        // text uses: a first translation finds them, the second is the text.
        BuildBody();
        const std::vector<bool> used = m_usedEntryFlags;
        m_namingPlan = PlanRegisterNames(m_pRegTable->GetEntries(), used);
        ClearRegisterUse();
        // The cached entries were found without the plan; looking them up again lets NamedEntry
        // drop those whose names cannot be used.
        m_regCacheBits.assign(kRegisterWords, 0);
    }
    std::string text = BuildBody();
    // Last, since the body's translation decides what the header declares.
    text.insert(0, BuildHeader());
    return text;
}

std::string CCodeTranslator::BuildBody()
{
    // One buffer for the whole text: the bodies make most of it, about five
    // bytes of C per stored byte; untouched reserve costs nothing.
    size_t nStored = 0;
    for (ProgramItem item : m_listItems) {
        if (item)
            nStored += item->size();
    }
    // Reset here because the body may be made twice, and a cut in the first translation must not
    // shorten the second.
    m_bTruncated = false;
    std::string text;
    // The reserve is 8 bytes per stored byte, capped, plus a fixed 65536: 1000 stored bytes
    // reserve 73536.
    text.reserve(std::min(nStored * 8, kMaxProgramTextBytes) + 65536);
    text += "\r\n";
    text += "int main()\r\n{\r\n";
    text += BuildOnceCalls();
    text += "    while (1) {\r\n";
    text += BuildGlobalConditions();
    // Follows the global conditions, so a jump by one of them counts as a change in the same pass.
    // A jump made in the switch counts in the next. The last ID may be updated only after this
    // comparison.
    text += "        g_nProcIDChg = (g_nLastProcID != g_nCurProcID) ? 1 : 0;\r\n";
    text += "        g_nLastProcID = g_nCurProcID;\r\n";
    text += BuildSwitch();
    text += BuildAlwaysCalls();
    text += "        OSDelay1Ms();\r\n    }\r\n";
    text += "\r\n    return 0;\r\n";
    text += "}\r\n\r\n";
    // The bodies come after main, whose calls rely on the prototypes in the header.
    AppendProcedureBodies(text);
    return text;
}

std::string TranslateProgram(CCodeTranslator& translator, const CProgramStore& store)
{
    // Lets one translator serve several programs in turn, without items or accessor flags of the
    // one before.
    translator.Reset();
    for (ProgramItem item : store.GetItems()) translator.AddItem(item);
    return translator.BuildProgramText();
}

std::string TranslateProgram(const CProgramStore& store, const CRegisterTable* pTable)
{
    CCodeTranslator translator(pTable);
    return TranslateProgram(translator, store);
}
