#include "registers/RegisterRef.h"

#include <algorithm>
#include <climits>

#include "registers/NumberText.h"

bool ParseRegisterRef(const std::string& text, const CRegisterTable& table, RegisterView* pView,
                      std::string* pError)
{
    const size_t colon = text.find(':');
    ScalarType type;
    if (colon == std::string::npos || !FindRegisterType(text.substr(0, colon), &type)) {
        *pError = "寄存器 '" + text + "' 应写作 类型:地址，类型为 S16 U16 S32 U32 FP32 之一";
        return false;
    }
    const std::string address = text.substr(colon + 1);
    long long value = 0;
    if (!address.empty() && address[0] >= '0' && address[0] <= '9') {
        if (!ReadWholeNumber(address, 0, 0xFFFF, &value)) {
            *pError = "寄存器 '" + text + "' 的地址无效（0 到 0xFFFF）";
            return false;
        }
    } else {
        const size_t plus = address.find('+');
        const std::string name = address.substr(0, plus);
        long long offset = 0;
        if (plus != std::string::npos &&
            !ReadWholeNumber(address.substr(plus + 1), 0, LLONG_MAX - 0xFFFF, &offset)) {
            *pError = "寄存器 '" + text + "' 的偏移无效";
            return false;
        }
        const auto& entries = table.GetEntries();
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const RegisterEntry& e) {
            return !name.empty() && e.strName == name;
        });
        if (it == entries.end()) {
            *pError = "寄存器表中没有名为 '" + name + "' 的寄存器";
            return false;
        }
        value = it->wBase + offset;
        if (value > 0xFFFF) {
            *pError = "寄存器 '" + text + "' 的地址超出 0xFFFF";
            return false;
        }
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
    const int nOffset = static_cast<int>(static_cast<uint16_t>(wAddress - pEntry->wBase));
    return nOffset == 0 ? pEntry->strName : pEntry->strName + "+" + std::to_string(nOffset);
}
