/*
 * Converts between register references in text, such as S16:0x0100 or S32:NAME+2, and 16-bit
 * addresses. ParseRegisterRef reads a reference, with ReadRefNumber for its numbers, and
 * NameRegister goes back from an address to a name and offset through the same kind of table.
 */
#include "sim/RegisterRef.h"

#include <algorithm>
#include <charconv>

// Takes decimal or 0x hex, and only when the whole text is used up; a negative or overflowing
// number fails. On failure value may still have changed, as 12z leaves 12 in it.
bool ReadRefNumber(const std::string& text, long long& value)
{
    if (text.empty())
        return false;
    int base = 10;
    size_t pos = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        pos = 2;
    }
    const auto res = std::from_chars(text.data() + pos, text.data() + text.size(), value, base);
    return res.ec == std::errc() && res.ptr == text.data() + text.size() && value >= 0;
}

bool ParseRegisterRef(const std::string& text, const CRegisterTable& table, RegisterView& view,
                      std::string& error)
{
    const size_t colon = text.find(':');
    ScalarType type;
    if (colon == std::string::npos || !FindRegisterType(text.substr(0, colon), &type)) {
        error = "寄存器 '" + text + "' 应写作 类型:地址，类型为 S16 U16 S32 U32 FP32 之一";
        return false;
    }
    const std::string address = text.substr(colon + 1);
    long long value = 0;
    // A leading digit decides for a number; names are looked up only when they start with
    // something else.
    if (!address.empty() && address[0] >= '0' && address[0] <= '9') {
        if (!ReadRefNumber(address, value) || value > 0xFFFF) {
            error = "寄存器 '" + text + "' 的地址无效（0 到 0xFFFF）";
            return false;
        }
    } else {
        const size_t plus = address.find('+');
        const std::string name = address.substr(0, plus);
        long long offset = 0;
        if (plus != std::string::npos && !ReadRefNumber(address.substr(plus + 1), offset)) {
            error = "寄存器 '" + text + "' 的偏移无效";
            return false;
        }
        const auto& entries = table.GetEntries();
        // An empty name matches no entry, and of entries sharing a name the first is taken.
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const RegisterEntry& e) {
            return !name.empty() && e.strName == name;
        });
        if (it == entries.end()) {
            error = "寄存器表中没有名为 '" + name + "' 的寄存器";
            return false;
        }
        // With a base of 0x0100, NAME+0x10 gives 0x0110.
        value = it->wBase + offset;
        if (value > 0xFFFF) {
            error = "寄存器 '" + text + "' 的地址超出 0xFFFF";
            return false;
        }
    }
    view.type = type;
    view.wAddress = static_cast<uint16_t>(value);
    return true;
}

std::string NameRegister(const CRegisterTable& table, uint16_t wAddress, std::string* pComment)
{
    const RegisterEntry* pEntry = table.FindByAddress(wAddress);
    if (pComment)
        *pComment = pEntry ? pEntry->strComment : std::string();
    if (!pEntry)
        return std::string();
    // Base 0x0100 and address 0x010C give 12, written in decimal as NAME+12.
    const int nOffset = static_cast<int>(static_cast<uint16_t>(wAddress - pEntry->wBase));
    return nOffset == 0 ? pEntry->strName : pEntry->strName + "+" + std::to_string(nOffset);
}
