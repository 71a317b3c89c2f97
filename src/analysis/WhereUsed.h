#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/Record.h"

class CProgramStore;
class CRegisterTable;

// Where a register is read or written, and where an item ID is named, over
// the whole program. Built in one walk; lookups are index ranges.

// The place of a use: the item (by store position) and, for a procedure, the
// statement (0-based); -1 for a condition's expression or header. Kept small:
// a large program has millions of register uses.
struct UsePlace {
    uint32_t nItemIndex = 0;
    int32_t nStatement = -1;
    uint8_t nItemId = 0;
    bool bCondition = false;
};

struct RegisterUse {
    UsePlace place;
    uint16_t wAddress = 0;
    uint8_t nKind = 0;    // TK_REG_S16 .. TK_REG_FP32: the type the program uses
    bool bWrite = false;  // the statement's target; every other use reads
};

enum ItemRefKind {
    REF_CALL,    // a CALL statement names the ID
    REF_GOTO,    // a GOTO statement names the ID
    REF_SOURCE,  // a condition's source is the ID
    REF_TRUE,    // a condition's TRUE target
    REF_FALSE,   // a condition's FALSE target
};

struct ItemRef {
    UsePlace place;
    uint8_t nTargetId = 0;
    ItemRefKind kind = REF_CALL;
};

class CExpression;

// Sees each decoded statement and condition expression while the index is
// built, so that a caller needs no decoding of its own.
using ExpressionVisitor = std::function<void(const UsePlace&, const CExpression&)>;

class CWhereUsedIndex {
public:
    void Build(const CProgramStore& store, const ExpressionVisitor& visit = ExpressionVisitor());
    // Only the item references, for callers that ask about no register.
    void BuildItemRefs(const CProgramStore& store);

    // Every use, by address, then in program order.
    const std::vector<RegisterUse>& GetRegisterUses() const { return m_listRegisterUses; }
    // The uses of the register at the address, in every type it is used in;
    // with bCovering also the 32-bit uses at the address below, whose second
    // word it is.
    std::vector<RegisterUse> FindRegister(uint16_t wAddress, bool bCovering = true) const;
    // Every reference to the ID, in program order.
    const std::vector<ItemRef>& FindItem(uint8_t nId) const { return m_aItemRefs[nId]; }

    // The record a place names, as the store held it when the index was built.
    ProgramItem GetItem(const UsePlace& place) const
    {
        return place.nItemIndex < m_listItems.size() ? m_listItems[place.nItemIndex] : nullptr;
    }

    // Distinct addresses the program uses, ascending.
    std::vector<uint16_t> GetUsedAddresses() const;
    // Every ID some item, statement or condition names, ascending.
    std::vector<uint8_t> GetReferencedIds() const;

private:
    void Walk(const CProgramStore& store, const ExpressionVisitor& visit, bool bRegisters);

    std::vector<ProgramItem> m_listItems;
    std::vector<RegisterUse> m_listRegisterUses;
    std::array<std::vector<ItemRef>, 256> m_aItemRefs;
};

// "读", "写" and "调用", "转跳", "来源", "真目标", "假目标".
const char* GetUseWord(const RegisterUse& use);
const char* GetRefWord(ItemRefKind kind);
// "过程 3", "过程 3, 语句 2" (1-based), "条件 130".
std::string GetPlaceText(const UsePlace& place);
// "过程 3" or "条件 130" for an ID.
std::string GetItemName(uint8_t nId);

// One line of a where-used table, as the xref command and the window show it.
struct XrefRow {
    UsePlace place;
    ProgramItem item = nullptr;
    std::string strUse;     // "读", "写", "调用", "真目标", ...
    std::string strPlace;   // "过程 3, 语句 2"
    std::string strDetail;  // the type, and whose second word a 32-bit use reaches
};

std::vector<XrefRow> GetRegisterRows(const CWhereUsedIndex& index, uint16_t wAddress);
std::vector<XrefRow> GetItemRows(const CWhereUsedIndex& index, uint8_t nId);
// "寄存器 0x0041 SPD + 1（速度）"; the table may be null.
std::string GetRegisterTitle(uint16_t wAddress, const CRegisterTable* pTable);
// The registers one item reads or writes, ascending, each once.
std::vector<uint16_t> GetItemRegisters(const Record& rec);
