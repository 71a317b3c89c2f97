/*
 * Decides which register names can stand in C identifiers and which table entry defines each name,
 * and makes comment text fit for the end of a // line. HasNamingConflicts and PlanRegisterNames
 * both judge names with IsRegisterNameIdentifier, which goes through the bytes and decodes Han
 * letters from UTF-8. Nothing is kept between calls: the caller passes in the table and the used
 * flags.
 */
#include "program/RegisterNames.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "model/RegisterTable.h"

namespace {

// The Han letters of C99's Annex D: a compiler in C99 mode takes these in
// identifiers and nothing else outside ASCII.
bool IsC99HanLetter(unsigned long cp)
{
    return (cp >= 0x4E00 && cp <= 0x9FA5) || (cp >= 0x3005 && cp <= 0x3007) || (cp >= 0x3021 && cp <= 0x3029);
}

// The next code point of well-formed three-byte UTF-8 (every letter above
// is one), or 0.
unsigned long ThreeByteCodePoint(const std::string& s, size_t i)
{
    // 0 lies in none of the accepted ranges, so a letter cut off at the end of the name is refused
    // by the caller.
    if (i + 2 >= s.size())
        return 0;
    const auto c0 = static_cast<unsigned char>(s[i]);
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    const auto c2 = static_cast<unsigned char>(s[i + 2]);
    if ((c0 & 0xF0) != 0xE0 || (c1 & 0xC0) != 0x80 || (c2 & 0xC0) != 0x80)
        return 0;
    // The bytes E4 B8 80 give 0x4000 | 0xE00 | 0 = 0x4E00, the first letter of the main range.
    return (static_cast<unsigned long>(c0 & 0x0F) << 12) | (static_cast<unsigned long>(c1 & 0x3F) << 6) |
           (c2 & 0x3F);
}

}  // namespace

bool IsRegisterNameIdentifier(const std::string& strName)
{
    // An empty name leaves "REG_", an identifier still.
    if (!strName.empty() && strName[0] >= '0' && strName[0] <= '9')
        return false;
    // The text declares REG_GetS16() and the like; a macro of that name
    // would rewrite the declaration.
    static const char* const kAccessors[] = {"GetS16", "GetU16", "GetS32", "GetU32", "GetFP32",
                                             "SetS16", "SetU16", "SetS32", "SetU32", "SetFP32"};
    for (const char* pszAccessor : kAccessors) {
        if (strName == pszAccessor)
            return false;
    }
    for (size_t i = 0; i < strName.size();) {
        const char c = strName[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
            ++i;
            continue;
        }
        if (!IsC99HanLetter(ThreeByteCodePoint(strName, i)))
            return false;
        i += 3;
    }
    return true;
}

bool HasNamingConflicts(const std::vector<RegisterEntry>& entries)
{
    std::unordered_set<std::string> names;
    names.reserve(entries.size());
    for (const RegisterEntry& entry : entries) {
        // The used flags play no part here, so a conflict among unused entries counts as well, as
        // does a second empty name.
        if (!IsRegisterNameIdentifier(entry.strName) || !names.insert(entry.strName).second)
            return true;
    }
    return false;
}

std::vector<RegisterNamingPlan> PlanRegisterNames(const std::vector<RegisterEntry>& entries,
                                                  const std::vector<bool>& used)
{
    std::vector<RegisterNamingPlan> plan(entries.size());
    std::vector<size_t> order;
    for (size_t i = 0; i < entries.size() && i < used.size(); ++i) {
        if (used[i])
            order.push_back(i);
    }
    // Stable, so that equal bases keep table order and the first of them becomes the definer.
    std::stable_sort(order.begin(), order.end(),
                     [&entries](size_t a, size_t b) { return entries[a].wBase < entries[b].wBase; });
    std::unordered_map<std::string, size_t> defining;
    for (size_t nEntry : order) {
        const RegisterEntry& entry = entries[nEntry];
        RegisterNamingPlan& item = plan[nEntry];
        // Leaves before the map is touched, so a bad name never becomes a definer.
        if (!IsRegisterNameIdentifier(entry.strName)) {
            item.nNaming = NAMING_BAD_NAME;
            continue;
        }
        const auto found = defining.find(entry.strName);
        if (found == defining.end()) {
            defining.emplace(entry.strName, nEntry);
            continue;
        }
        // Only the first entry stays in the map, and later ones are compared with it alone. With X
        // at 10, 20 and 20, the first defines and both others are NAMING_REPEATED; they do not
        // share with each other.
        item.nFirst = found->second;
        item.nNaming = entries[found->second].wBase == entry.wBase ? NAMING_SHARED : NAMING_REPEATED;
    }
    return plan;
}

std::string CleanLineComment(const std::string& strComment)
{
    std::string text = strComment;
    // A line break inside would end the comment too.
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    for (;;) {
        size_t nEnd = text.size();
        while (nEnd > 0 && (text[nEnd - 1] == ' ' || text[nEnd - 1] == '\t')) --nEnd;
        if (nEnd > 0 && text[nEnd - 1] == '\\')
            text.resize(nEnd - 1);
        else if (nEnd >= 3 && text.compare(nEnd - 3, 3, "?\?/") == 0)
            text.resize(nEnd - 3);
        else
            return text;
    }
}
