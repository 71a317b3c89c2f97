// Template IDs and menu command IDs are looked up by value: two names with
// one value open the wrong window or run the wrong command. Control IDs may
// repeat across templates, so only those two kinds are checked.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

TEST(ResourceIds, TemplateAndCommandIdsAreUnique)
{
    std::ifstream in(TAVRIN_SOURCE_DIR "/src/ui/res/Resource.h");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const std::string header = text.str();

    // constexpr ... NAME = VALUE; with VALUE a number or NAME + number.
    const std::regex line(R"(constexpr\s+\w+\s+(ID[DRM]?_\w+)\s*=\s*([A-Z_0-9]+)?\s*\+?\s*(\d+)?\s*;)");
    std::map<std::string, long> values;
    std::map<long, std::string> templates, commands;
    for (auto it = std::sregex_iterator(header.begin(), header.end(), line); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        const std::string base = (*it)[2];
        const std::string offset = (*it)[3];
        long value = 0;
        if (!base.empty() && std::isdigit(static_cast<unsigned char>(base[0])))
            value = std::stol(base, nullptr, 0) + (offset.empty() ? 0 : std::stol(offset));
        else if (values.count(base))
            value = values[base] + (offset.empty() ? 0 : std::stol(offset));
        else
            continue;
        values[name] = value;
        std::map<long, std::string>* pGroup = nullptr;
        if (name.rfind("IDD_", 0) == 0)
            pGroup = &templates;
        else if (name.rfind("ID_", 0) == 0 || name.rfind("IDM_", 0) == 0)
            pGroup = &commands;
        if (!pGroup)
            continue;
        // A *_LAST name closes a range that starts at another name.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, "_LAST") == 0)
            continue;
        const auto [pos, inserted] = pGroup->emplace(value, name);
        EXPECT_TRUE(inserted) << name << " and " << pos->second << " share the value " << value;
    }
    EXPECT_GE(templates.size(), 5u);
    EXPECT_GE(commands.size(), 8u);
}

}  // namespace
