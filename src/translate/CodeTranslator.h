#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Expression.h"
#include "model/Record.h"
#include "model/ScalarType.h"
#include "model/Token.h"
#include "program/RegisterNames.h"
#include "program/Schedule.h"

class CProgramStore;
class CRegisterTable;
class CTextWriter;
struct RegisterEntry;

// Turns the whole program into C pseudo-code (UTF-8, every line ending in
// "\r\n"). The register table is the owner's; it may be null (no names).
class CCodeTranslator {
public:
    // Beyond this the procedure bodies are cut off with a comment; the whole
    // text, header included, stays within it.
    static constexpr size_t kMaxProgramTextBytes = 64u * 1024u * 1024u;

    explicit CCodeTranslator(const CRegisterTable* pTable = nullptr) : m_pRegTable(pTable) {}
    virtual ~CCodeTranslator() = default;

    void SetRegisterTable(const CRegisterTable* pTable) { m_pRegTable = pTable; }

    void Reset();
    void AddItem(ProgramItem item);
    std::string BuildProgramText();

    // The inner layer, public so that it can be tried piece by piece.
    std::string TranslateItem(ProgramItem item, int nLevel);
    std::string TranslateExpression(const std::vector<Token>& tokens, bool bStatementStyle);
    ProgramItem FindItem(int nId) const;
    void RecordRegisterUse(int nAddress);
    std::string RegisterOperand(int nAddress) const;
    static std::string Indent(int nCount);

    const std::vector<ProgramItem>& GetItems() const { return m_listItems; }
    // Whether the text calls REG_Get<type> / REG_Set<type> (and so declares it).
    bool UsesReadAccessor(ScalarType type) const { return IsRegisterType(type) && m_abReads[type]; }
    bool UsesWriteAccessor(ScalarType type) const { return IsRegisterType(type) && m_abWrites[type]; }
    // The base address of each register entry the text names, in the order
    // of first use, gathered since the last BuildProgramText began.
    const std::vector<uint16_t>& GetUsedRegisters() const { return m_listUsedRegs; }

private:
    std::string BuildOnceCalls();
    std::string BuildGlobalConditions();
    std::string BuildSwitch();
    std::string BuildAlwaysCalls();
    std::string BuildProcedureBodies();
    std::string BuildHeader();
    // Everything after the header.
    std::string BuildBody();

    // The same texts, appended to a caller's buffer.
    void AppendItem(std::string& out, ProgramItem item, int nLevel);
    void AppendExpression(std::string& out, const std::vector<Token>& tokens, bool bStatementStyle);
    // An expression in two parts: a statement's assignment target, then
    // token by token.
    struct Assignment;
    void PutExpression(CTextWriter& w, const std::vector<Token>& tokens, bool bStatementStyle);
    size_t PutAssignmentTarget(CTextWriter& w, const std::vector<Token>& tokens, Assignment& target);
    void PutToken(CTextWriter& w, const Token& token, bool bStatementStyle, Assignment& target);
    void PutCallOrJump(CTextWriter& w, const Token& token);
    // A condition's "if" with its targets, standing at nIndent.
    void PutConditionBlock(CTextWriter& w, const Record& rec, size_t nIndent, bool bCall);
    void AppendProcedureBodies(std::string& out);
    void RecordEntryUse(const RegisterEntry* pEntry);
    const RegisterEntry* LookupRegister(int nAddress) const;
    // The entry, or null when the text writes its registers by address.
    const RegisterEntry* NamedEntry(const RegisterEntry* pEntry) const;
    void RebuildItemIndex();
    void ClearRegisterUse();

    std::vector<ProgramItem> m_listItems;
    std::array<bool, SCALAR_REGISTER_TYPES> m_abReads{};
    std::array<bool, SCALAR_REGISTER_TYPES> m_abWrites{};
    std::vector<uint16_t> m_listUsedRegs;

    const CRegisterTable* m_pRegTable = nullptr;
    bool m_bTruncated = false;
    // Where the items go, decided once per BuildProgramText.
    ProgramSchedule m_schedule;

    // First item per ID, valid for the first m_nIndexedItems of m_listItems.
    std::array<ProgramItem, 256> m_aFirstItem{};
    size_t m_nIndexedItems = 0;
    // One bit per address held by m_listUsedRegs (while its size is m_nTrackedRegs).
    std::vector<uint64_t> m_usedRegBits;
    size_t m_nTrackedRegs = 0;
    // The entries the text names, by their place in the table, in the order
    // of first use: with overlapping entries a base address can be held by
    // an entry other than the one named.
    std::vector<size_t> m_listUsedEntries;
    // Bytes the #define lines of the used entries take at most, so that the
    // bodies leave room for the header within the text's limit.
    size_t m_nDefineBytes = 0;
    std::vector<bool> m_usedEntryFlags;
    // Per table entry, when some names repeat or are no identifiers; empty
    // otherwise (every entry then has its own #define).
    std::vector<RegisterNamingPlan> m_namingPlan;
    // Address lookups memoised while one BuildProgramText runs.
    bool m_bCacheLookups = false;
    mutable std::vector<const RegisterEntry*> m_regCache;
    mutable std::vector<uint64_t> m_regCacheBits;
    // Decoded expressions, reused: one for statements, one for the
    // conditions expanded inside them.
    CExpression m_statementExpr{1};
    CExpression m_conditionExpr{0};
};

// The whole store as C text, its items in store order: Reset, AddItem for
// each, BuildProgramText. The translator keeps what a run leaves (the
// registers used, the accessor flags).
std::string TranslateProgram(CCodeTranslator& translator, const CProgramStore& store);
// The same with a translator of its own; pTable may be null (no names).
std::string TranslateProgram(const CProgramStore& store, const CRegisterTable* pTable);
