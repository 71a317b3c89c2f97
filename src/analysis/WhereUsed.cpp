/*
 * Indexes where a program names registers and item IDs, and turns the answers into table rows and
 * titles. One walk over the store fills two tables: item references in a bucket per ID, and
 * register uses sorted by address. Lookups read a bucket or binary search the sorted uses, so they
 * depend on the walk having finished its sort. The index also keeps its own list of the store's
 * items, and a place found later leads back to the record that was walked. A change to the store
 * shows only after the next build.
 */
#include "analysis/WhereUsed.h"

#include <algorithm>
#include <cstdio>

#include "model/Expression.h"
#include "model/ItemText.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/Translate.h"
#include "registers/RegisterRef.h"

namespace {

// Relies on the token enum keeping the 32-bit register kinds in one unbroken run; a kind inserted
// between these two counts as wide.
bool IsWideKind(int32_t nKind) { return nKind >= TK_REG_S32 && nKind <= TK_REG_FP32; }

}  // namespace

void CWhereUsedIndex::Build(const CProgramStore& store, const ExpressionVisitor& visit)
{
    Walk(store, visit, true);
}

// With neither registers nor a visitor the walk unpacks no expression: it reads condition headers
// and the first bytes of statements. The register list ends up empty, so register lookups find
// nothing after this build.
void CWhereUsedIndex::BuildItemRefs(const CProgramStore& store) { Walk(store, ExpressionVisitor(), false); }

void CWhereUsedIndex::Walk(const CProgramStore& store, const ExpressionVisitor& visit, bool bRegisters)
{
    std::vector<RegisterUse> uses;
    if (bRegisters) {
        // A register token takes 3 packed bytes: an upper bound that saves
        // the growth of a large program's list.
        size_t nBytes = 0;
        for (size_t i = 0; i < store.GetCount(); ++i) nBytes += store.GetAt(i)->size();
        uses.reserve(nBytes / 3);
    }
    // A rebuild replaces the old index. The register list needs no clearing here, because the sort
    // at the end resizes and overwrites it.
    for (auto& refs : m_aItemRefs) refs.clear();
    // Places store only a position; GetItem looks that position up in this list, not in the store.
    m_listItems = store.GetItems();

    CExpression statement(1);
    CExpression condition(0);
    for (size_t i = 0; i < store.GetCount(); ++i) {
        const ProgramItem item = store.GetAt(i);
        // A skipped record still uses up its position, so nItemIndex keeps matching the list that
        // GetItem reads.
        if (!item || item->empty())
            continue;
        UsePlace place;
        place.nItemIndex = static_cast<uint32_t>(i);
        place.nItemId = GetRecordId(*item);
        place.bCondition = IsConditionRecord(*item);
        if (place.bCondition) {
            const Record& rec = *item;
            // Must follow the order of the header bytes: source, then TRUE target, then FALSE
            // target, from COND_SOURCE on.
            static const ItemRefKind kHeader[3] = {REF_SOURCE, REF_TRUE, REF_FALSE};
            for (size_t k = 0; k < 3; ++k) {
                // A record cut short gives the references it has: with COND_SOURCE + 2 bytes, the
                // source and the TRUE target are kept and the FALSE target is left out.
                if (COND_SOURCE + k >= rec.size())
                    break;
                const uint8_t id = rec[COND_SOURCE + k];
                // 127 and 255 are 函数, 全局 and 无效, never an item.
                if (id == SOURCE_FUNCTION || id == SOURCE_GLOBAL)
                    continue;
                // One condition can enter a bucket more than once: with 5 as both targets, bucket
                // 5 gets a REF_TRUE and a REF_FALSE entry for the same place.
                m_aItemRefs[id].push_back(ItemRef{place, id, kHeader[k]});
            }
            if (!bRegisters && !visit)
                continue;
            condition = UnpackConditionExpression(rec);
            for (const Token& token : condition.GetTokens()) {
                if (bRegisters && IsRegisterKind(token.nKind))
                    uses.push_back(RegisterUse{place, static_cast<uint16_t>(token.nValue & 0xFFFF),
                                               static_cast<uint8_t>(token.nKind), false});
            }
            // The visitor gets a reference to an object that the next condition overwrites, so it
            // must copy whatever it wants to keep.
            if (visit)
                visit(place, condition);
            continue;
        }
        int nStatement = 0;
        for (const auto& span : GetStatementSpans(*item)) {
            place.nStatement = nStatement++;
            if (!bRegisters && !visit) {
                // A CALL or GOTO statement begins with the kind and the ID; the
                // grammar keeps nothing after it.
                const uint8_t* p = item->data() + span.first;
                // The kind is the span's second byte and the ID its third, so a shorter span is
                // passed over instead of being read past its end. This shortcut must find the same
                // references as the token loop below.
                if (span.second >= 3 && (p[1] == TK_CALL || p[1] == TK_GOTO))
                    m_aItemRefs[p[2]].push_back(ItemRef{place, p[2], p[1] == TK_CALL ? REF_CALL : REF_GOTO});
                continue;
            }
            statement.Unpack(item->data() + span.first, static_cast<int>(span.second));
            const std::vector<Token>& tokens = statement.GetTokens();
            for (size_t t = 0; t < tokens.size(); ++t) {
                const Token& token = tokens[t];
                if (IsRegisterKind(token.nKind)) {
                    if (!bRegisters)
                        continue;
                    // The grammar puts the target first, and only there.
                    uses.push_back(RegisterUse{place, static_cast<uint16_t>(token.nValue & 0xFFFF),
                                               static_cast<uint8_t>(token.nKind), t == 0});
                } else if (IsJumpKind(token.nKind)) {
                    // The ID is the low byte of the token's value, which also keeps the index
                    // within the 256 buckets.
                    const uint8_t id = static_cast<uint8_t>(token.nValue & 0xFF);
                    m_aItemRefs[id].push_back(
                        ItemRef{place, id, token.nKind == TK_CALL ? REF_CALL : REF_GOTO});
                }
            }
            if (visit)
                visit(place, statement);
        }
    }
    // By address, program order kept: a counting sort, since a large
    // program has tens of thousands of uses.
    std::vector<uint32_t> start(65537, 0);
    // Counting one slot up makes start[a], after the running sum, the number of uses below address
    // a, which is a's first slot. Uses at 5, 3, 5 give start[3] = 0 and start[5] = 1: the use at 3
    // goes to slot 0, those at 5 to slots 1 and 2. Address 0xFFFF counts in slot 65536, hence
    // 65537 entries.
    for (const RegisterUse& use : uses) ++start[use.wAddress + 1u];
    for (size_t a = 1; a < start.size(); ++a) start[a] += start[a - 1];
    m_listRegisterUses.resize(uses.size());
    // Each placement moves the address's slot on by one, so uses of one address stay in the order
    // of the walk.
    for (const RegisterUse& use : uses) m_listRegisterUses[start[use.wAddress]++] = use;
}

std::vector<RegisterUse> CWhereUsedIndex::FindRegister(uint16_t wAddress, bool bCovering) const
{
    std::vector<RegisterUse> uses;
    const auto byAddress = [](const RegisterUse& use, uint16_t w) { return use.wAddress < w; };
    // Address 0 has no word below it, so it cannot be a register's second word.
    if (bCovering && wAddress > 0) {
        auto it = std::lower_bound(m_listRegisterUses.begin(), m_listRegisterUses.end(),
                                   static_cast<uint16_t>(wAddress - 1), byAddress);
        for (; it != m_listRegisterUses.end() && it->wAddress == wAddress - 1; ++it) {
            // A 16-bit use at the address below ends there and does not touch this word.
            if (IsWideKind(it->nKind))
                uses.push_back(*it);
        }
    }
    auto it = std::lower_bound(m_listRegisterUses.begin(), m_listRegisterUses.end(), wAddress, byAddress);
    for (; it != m_listRegisterUses.end() && it->wAddress == wAddress; ++it) uses.push_back(*it);
    // Two runs, each in program order, were joined, so they are merged by item and statement.
    // Being stable, the sort leaves uses within one statement as collected: those from the address
    // below first.
    std::stable_sort(uses.begin(), uses.end(), [](const RegisterUse& a, const RegisterUse& b) {
        return a.place.nItemIndex != b.place.nItemIndex ? a.place.nItemIndex < b.place.nItemIndex
                                                        : a.place.nStatement < b.place.nStatement;
    });
    return uses;
}

std::vector<uint16_t> CWhereUsedIndex::GetUsedAddresses() const
{
    std::vector<uint16_t> addresses;
    for (const RegisterUse& use : m_listRegisterUses) {
        // Equal addresses are neighbours in the sorted list, so comparing with the last one kept
        // is enough. A 32-bit use adds only its first address, not its second word.
        if (addresses.empty() || addresses.back() != use.wAddress)
            addresses.push_back(use.wAddress);
    }
    return addresses;
}

std::vector<uint8_t> CWhereUsedIndex::GetReferencedIds() const
{
    std::vector<uint8_t> ids;
    for (size_t id = 0; id < m_aItemRefs.size(); ++id) {
        // The buckets are filled from the naming side, so an ID can be listed here although no
        // item in the store has it.
        if (!m_aItemRefs[id].empty())
            ids.push_back(static_cast<uint8_t>(id));
    }
    return ids;
}

const char* GetUseWord(const RegisterUse& use) { return use.bWrite ? TR("写") : TR("读"); }

const char* GetRefWord(ItemRefKind kind)
{
    switch (kind) {
    case REF_CALL: return TR("调用");
    case REF_GOTO: return TR("转跳");
    case REF_SOURCE: return TRC("where used", "来源");
    case REF_TRUE: return TR("真目标");
    case REF_FALSE: return TR("假目标");
    }
    // Reached only by a value outside the enum.
    return "";
}

std::string GetItemName(uint8_t nId) { return ItemNameText(nId); }

std::string GetPlaceText(const UsePlace& place)
{
    return ItemPlaceText(place.nItemId, place.bCondition ? -1 : place.nStatement);
}

namespace {

std::string Hex4(unsigned nValue)
{
    // Masked to 16 bits the text takes six characters and the terminator, so it fits the buffer.
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%04X", nValue & 0xFFFF);
    return buf;
}

}  // namespace

std::vector<XrefRow> GetRegisterRows(const CWhereUsedIndex& index, uint16_t wAddress)
{
    std::vector<XrefRow> rows;
    for (const RegisterUse& use : index.FindRegister(wAddress)) {
        XrefRow row;
        row.place = use.place;
        row.item = index.GetItem(use.place);
        row.strUse = GetUseWord(use);
        row.strPlace = GetPlaceText(use.place);
        row.strDetail = GetScalarTypeName(ScalarTypeOfKind(use.nKind));
        // Differs only for a 32-bit use found one address below: asked about 0x0041, a use at
        // 0x0040 gets 0x0040 named in its detail.
        if (use.wAddress != wAddress)
            row.strDetail = FormatText(TR("%1，%2 的第二个字"), {row.strDetail, Hex4(use.wAddress)});
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<XrefRow> GetItemRows(const CWhereUsedIndex& index, uint8_t nId)
{
    std::vector<XrefRow> rows;
    for (const ItemRef& ref : index.FindItem(nId)) {
        XrefRow row;
        row.place = ref.place;
        row.item = index.GetItem(ref.place);
        row.strUse = GetRefWord(ref.kind);
        row.strPlace = GetPlaceText(ref.place);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string GetRegisterTitle(uint16_t wAddress, const CRegisterTable* pTable)
{
    std::string strComment;
    // Without a table, or without a name for the address, the title is the bare address; a comment
    // is shown only together with a name.
    const std::string strName = pTable ? NameRegister(*pTable, wAddress, &strComment) : std::string();
    if (strName.empty())
        return FormatText(TR("寄存器 %1"), {Hex4(wAddress)});
    if (strComment.empty())
        return FormatText(TR("寄存器 %1 %2"), {Hex4(wAddress), strName});
    return FormatText(TR("寄存器 %1 %2（%3）"), {Hex4(wAddress), strName, strComment});
}

// Decodes the one record directly, so it needs no index and sees the record as it is now.
std::vector<uint16_t> GetItemRegisters(const Record& rec)
{
    std::vector<uint16_t> addresses;
    const auto collect = [&addresses](const CExpression& expr) {
        for (const Token& token : expr.GetTokens()) {
            if (IsRegisterKind(token.nKind))
                addresses.push_back(static_cast<uint16_t>(token.nValue & 0xFFFF));
        }
    };
    if (rec.empty())
        return addresses;
    if (IsConditionRecord(rec)) {
        collect(UnpackConditionExpression(rec));
    } else {
        CExpression statement(1);
        for (const auto& span : GetStatementSpans(rec)) {
            statement.Unpack(rec.data() + span.first, static_cast<int>(span.second));
            collect(statement);
        }
    }
    std::sort(addresses.begin(), addresses.end());
    // std::unique drops only neighbouring repeats, which is why the sort comes first.
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    return addresses;
}
