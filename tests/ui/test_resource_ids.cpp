// Template IDs and menu command IDs are looked up by value: two names with
// one value open the wrong window or run the wrong command. Control IDs may
// repeat across templates, so only those two kinds are checked. The build
// lists their names from Resource.h; the values are the compiler's.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "resource_id_lists.h"
#include "ui/res/Resource.h"

namespace {

struct NamedId {
    const char* pszName;
    long nValue;
};

#define TAVRIN_ID_ROW(name) NamedId{#name, static_cast<long>(name)},
const std::vector<NamedId> kTemplates = {TAVRIN_TEMPLATE_IDS(TAVRIN_ID_ROW)};
const std::vector<NamedId> kCommands = {TAVRIN_COMMAND_IDS(TAVRIN_ID_ROW)};
#undef TAVRIN_ID_ROW

bool Lists(const std::vector<NamedId>& ids, const std::string& name)
{
    for (const NamedId& id : ids)
        if (name == id.pszName)
            return true;
    return false;
}

TEST(ResourceIds, TemplateAndCommandIdsAreUnique)
{
    for (const std::vector<NamedId>* pGroup : {&kTemplates, &kCommands}) {
        std::map<long, std::string> seen;
        for (const NamedId& id : *pGroup) {
            const auto [pos, inserted] = seen.emplace(id.nValue, id.pszName);
            EXPECT_TRUE(inserted) << id.pszName << " and " << pos->second << " share the value " << id.nValue;
        }
    }
}

// The recent files and the where-used register entries are ranges of
// commands: no other command may fall inside one.
TEST(ResourceIds, NoCommandInsideARange)
{
    struct Range {
        UINT nFirst;
        UINT nLast;
    };
    const Range ranges[] = {{ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST},
                            {ID_ITEM_XREF_REGISTER_FIRST, ID_ITEM_XREF_REGISTER_LAST}};
    for (const Range& range : ranges) {
        for (const NamedId& id : kCommands) {
            const long v = id.nValue;
            const bool bInside = v > static_cast<long>(range.nFirst) && v <= static_cast<long>(range.nLast);
            EXPECT_FALSE(bInside) << id.pszName << " (" << v << ") lies in the range " << range.nFirst << ".."
                                  << range.nLast;
        }
    }
}

// The lists come from the header's text: a change of its layout must not
// leave them empty.
TEST(ResourceIds, ListsHoldTheKnownIds)
{
    for (const char* pszName : {"IDD_MAIN", "IDD_PROCEDURE", "IDD_SIMULATOR"})
        EXPECT_TRUE(Lists(kTemplates, pszName)) << pszName;
    for (const char* pszName : {"ID_FILE_OPEN", "ID_EDIT_UNDO", "IDM_ABOUTBOX", "ID_FILE_MRU_FILE1"})
        EXPECT_TRUE(Lists(kCommands, pszName)) << pszName;
    EXPECT_FALSE(Lists(kCommands, "ID_FILE_MRU_LAST"));
}

}  // namespace
