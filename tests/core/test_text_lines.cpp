// The lines every reader of a text file takes: the program text and the
// scenario files split theirs the same way.
#include <gtest/gtest.h>

#include "model/TextLines.h"

namespace {

TEST(TextLines, SplitsAtLfAndCrLfAfterAByteOrderMark)
{
    struct Case {
        std::string strText;
        const char* pszLines;  // each line then '|'
    };
    const Case cases[] = {
        {"", ""},
        {"a", "a|"},
        {"a\nb\n", "a|b|"},
        {"a\r\nb", "a|b|"},
        {"\n\n", "||"},
        {"\xEF\xBB\xBF"
         "a\r\n",
         "a|"},
        {"\xEF\xBB\xBF", ""},
        {"a\rb\n", "a\rb|"},  // a CR alone is no line end
        {"a\r\r\n", "a\r|"},
        {"x\xEF\xBB\xBFy", "x\xEF\xBB\xBFy|"},  // a mark inside is text
    };
    for (const Case& c : cases) {
        CTextLines lines(c.strText);
        std::string got;
        size_t nStart = 0, nEnd = 0;
        while (lines.Next(&nStart, &nEnd)) got += c.strText.substr(nStart, nEnd - nStart) + "|";
        EXPECT_EQ(c.pszLines, got) << testing::PrintToString(c.strText);
    }
}

}  // namespace
