// Template IDs and menu command IDs are looked up by value: two names with
// one value open the wrong window or run the wrong command. Control IDs may
// repeat across templates, so only those two kinds are checked.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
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

    // constexpr TYPE NAME = VALUE; with VALUE a number or NAME + number.
    std::map<std::string, long> values;
    std::map<long, std::string> templates, commands;
    std::istringstream lines(header);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string constexprWord, type, name, equals, base, plus, offset;
        if (!(words >> constexprWord >> type >> name >> equals >> base) || constexprWord != "constexpr" ||
            equals != "=" || name.rfind("ID", 0) != 0)
            continue;
        if (!base.empty() && base.back() == ';')
            base.pop_back();
        else if (words >> plus >> offset && plus == "+" && !offset.empty() && offset.back() == ';')
            offset.pop_back();
        else
            continue;
        long value = 0;
        const long add = offset.empty() ? 0 : std::stol(offset);
        if (std::isdigit(static_cast<unsigned char>(base[0])))
            value = std::stol(base, nullptr, 0) + add;
        else if (values.count(base))
            value = values[base] + add;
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
