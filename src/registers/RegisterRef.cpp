/*
 * Turns the text a user types for a register into a type and an address, and an address back into
 * a table name. Text with a colon carries its type and needs the table only when the address does
 * not start with a digit. A name alone goes through ParseUntypedName, which takes the type from
 * the program's uses or from the words left in the table entry. On failure *pError receives a
 * translated message and *pView stays as it was.
 */
#include "registers/RegisterRef.h"

#include <algorithm>
#include <climits>

#include "model/NumberText.h"
#include "model/Translate.h"

namespace {

// NAME[+OFFSET] of the table: the address and the entry that names it.
bool FindNamedAddress(const std::string& text, const std::string& address, const CRegisterTable& table,
                      long long* pValue, const RegisterEntry** ppEntry, std::string* pError)
{
    // Without a '+', find gives npos and substr takes the whole text as the name.
    const size_t plus = address.find('+');
    const std::string name = address.substr(0, plus);
    long long offset = 0;
    // The upper limit leaves room for the largest 16-bit base, so the sum below cannot overflow
    // before it is compared with 0xFFFF.
    if (plus != std::string::npos &&
        !ReadWholeNumber(address.substr(plus + 1), 0, LLONG_MAX - 0xFFFF, &offset)) {
        *pError = FormatText(TR("寄存器 '%1' 的偏移无效"), {text});
        return false;
    }
    const auto& entries = table.GetEntries();
    // An empty name is refused here, so "+3" cannot match a table entry that has no name.
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const RegisterEntry& e) { return !name.empty() && e.strName == name; });
    if (it == entries.end()) {
        *pError = FormatText(TR("寄存器表中没有名为 '%1' 的寄存器"), {name});
        return false;
    }
    *pValue = it->wBase + offset;
    *ppEntry = &*it;
    if (*pValue > 0xFFFF) {
        *pError = FormatText(TR("寄存器 '%1' 的地址超出 0xFFFF"), {text});
        return false;
    }
    return true;
}

// Only the last separator is pszLast: S32, U32 and FP32 with the suffix ":MODE" and " 或 " read
// "S32:MODE、U32:MODE 或 FP32:MODE".
std::string JoinTypes(const std::vector<ScalarType>& types, const std::string& suffix, const char* pszLast)
{
    std::string text;
    for (size_t i = 0; i < types.size(); ++i) {
        if (i > 0)
            text += i + 1 == types.size() ? pszLast : TR("、");
        text += GetScalarTypeName(types[i]) + suffix;
    }
    return text;
}

// A name without its type: the program's type, U16 for the last word of
// an entry, or a message with the types that fit.
bool ParseUntypedName(const std::string& text, const CRegisterTable& table, RegisterView* pView,
                      std::string* pError, const std::vector<RegisterView>* pUses)
{
    long long value = 0;
    const RegisterEntry* pEntry = nullptr;
    if (!FindNamedAddress(text, text, table, &value, &pEntry, pError))
        return false;
    const uint16_t wAddress = static_cast<uint16_t>(value);
    std::vector<ScalarType> used;
    // Only uses that start at this very address count; a 32-bit use one address lower does not
    // give its second word a type. Each type is kept once, so one entry left in the list means the
    // program agrees on it.
    for (const RegisterView& view : pUses ? *pUses : std::vector<RegisterView>())
        if (view.wAddress == wAddress && std::find(used.begin(), used.end(), view.type) == used.end())
            used.push_back(view.type);
    std::sort(used.begin(), used.end());
    if (used.size() == 1) {
        *pView = RegisterView{used.front(), wAddress};
        return true;
    }
    if (used.size() > 1) {
        *pError =
            FormatText(TR("程序以 %1 使用 '%2'，请写作 %3"), {JoinTypes(used, std::string(), TR(" 和 ")),
                                                              text, JoinTypes(used, ":" + text, TR(" 或 "))});
        return false;
    }
    // Words from the address to the end of the entry. For 4 words at 0x0100, NAME+2 leaves 0x0100
    // + 4 - 0x0102 = 2, NAME+3 leaves 1 and becomes U16, and NAME+4 leaves 0 and is refused.
    const long long nLeft = static_cast<long long>(pEntry->wBase) + pEntry->wCount - value;
    if (nLeft == 1) {
        *pView = RegisterView{SCALAR_U16, wAddress};
        return true;
    }
    if (nLeft <= 0) {
        *pError =
            FormatText(TR("寄存器 '%1' 在寄存器表中 %2 的范围之外，请写作 类型:%1"), {text, pEntry->strName});
        return false;
    }
    // Two words are one 32-bit value; more hold values of either size.
    std::vector<ScalarType> fit = {SCALAR_S32, SCALAR_U32, SCALAR_FP32};
    if (nLeft > 2)
        fit.insert(fit.begin(), {SCALAR_S16, SCALAR_U16});
    *pError = FormatText(TRN("寄存器 '%1' 缺少类型：寄存器表中从它起有 %2 个字，请写作 %3", nLeft),
                         {text, std::to_string(nLeft), JoinTypes(fit, ":" + text, TR(" 或 "))});
    return false;
}

}  // namespace

bool ParseRegisterRef(const std::string& text, const CRegisterTable& table, RegisterView* pView,
                      std::string* pError, const std::vector<RegisterView>* pUses)
{
    const size_t colon = text.find(':');
    ScalarType type;
    // Text that starts with a digit is not tried as a name, so "256" gets the message that asks
    // for a type and an address. So does a name when the table is empty.
    if (colon == std::string::npos && !text.empty() && !(text[0] >= '0' && text[0] <= '9') &&
        table.GetCount() > 0)
        return ParseUntypedName(text, table, pView, pError, pUses);
    if (colon == std::string::npos || !FindRegisterType(text.substr(0, colon), &type)) {
        *pError = FormatText(TR("寄存器 '%1' 应写作 类型:地址，类型为 S16 U16 S32 U32 FP32 之一"), {text});
        return false;
    }
    const std::string address = text.substr(colon + 1);
    long long value = 0;
    // The first character alone decides between number and name, so "12AB" is refused as a number
    // and never looked up in the table.
    if (!address.empty() && address[0] >= '0' && address[0] <= '9') {
        if (!ReadWholeNumber(address, 0, 0xFFFF, &value)) {
            *pError = FormatText(TR("寄存器 '%1' 的地址无效（0 到 0xFFFF）"), {text});
            return false;
        }
    } else {
        const RegisterEntry* pEntry = nullptr;
        if (!FindNamedAddress(text, address, table, &value, &pEntry, pError))
            return false;
    }
    pView->type = type;
    pView->wAddress = static_cast<uint16_t>(value);
    return true;
}

std::string NameRegister(const CRegisterTable& table, uint16_t wAddress, std::string* pComment)
{
    const RegisterEntry* pEntry = table.FindByAddress(wAddress);
    if (pComment)
        *pComment = pEntry ? pEntry->strComment : std::string();
    if (!pEntry)
        return std::string();
    // An address 3 past the base gives "NAME+3", the form FindNamedAddress reads.
    const int nOffset = static_cast<int>(static_cast<uint16_t>(wAddress - pEntry->wBase));
    return nOffset == 0 ? pEntry->strName : pEntry->strName + "+" + std::to_string(nOffset);
}
