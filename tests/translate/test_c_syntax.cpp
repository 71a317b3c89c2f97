// The generated text has to be C that a compiler takes.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ProgramRun.h"
#include "translate_test_support.h"

using namespace tavrin_test;

namespace {

// These tests have an installed C compiler check whole translated programs. Each one fills a
// register table and a program store, gets the translator's text and hands it to ExpectCompiles,
// which writes it to a temporary file, runs the compiler in syntax-only mode and shows the
// compiler's messages with the text on failure. The programs range from the ordinary demo through
// one that needs all ten register accessors to one whose register names and comments would break
// naive output.
std::string FindCCompiler()
{
    const char* path = std::getenv("PATH");
    if (!path)
        return std::string();
    // The name loop is the outer one, so a cc in the last PATH directory still wins over a gcc in
    // the first.
    for (const char* name : {"cc", "gcc", "clang"}) {
        std::stringstream dirs(path);
        std::string dir;
        while (std::getline(dirs, dir, ':')) {
            // An empty PATH entry stands for the current directory in POSIX; it is skipped, so the
            // search never depends on where the test runs.
            if (dir.empty())
                continue;
            const std::string candidate = dir + "/" + name;
            struct stat st;
            // Directories usually pass the X_OK test too, so only a regular file counts.
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
    }
    return std::string();
}

// Compiles the text with -fsyntax-only; the compiler's complaints on failure.
void ExpectCompiles(const std::string& text, const std::string& name, const std::string& extraFlags = "")
{
    const std::string compiler = FindCCompiler();
    // GTEST_SKIP returns from this helper only, not from the calling test, so the tests call
    // ExpectCompiles as their last step.
    if (compiler.empty())
        GTEST_SKIP() << "no C compiler found";
    // The process ID keeps test processes that run at the same time from overwriting each other's
    // files.
    const std::string base = ::testing::TempDir() + "tavrin_" + name + "_" + std::to_string(::getpid());
    const std::string source = base + ".c";
    const std::string log = base + ".log";
    {
        // Binary mode keeps the text's own CRLF line ends, and the inner block closes the stream
        // so that the whole text is on disk before the compiler reads it.
        std::ofstream out(source, std::ios::binary);
        out << text;
    }
    // C99 compilers may only warn about implicit declarations; as errors, they make the test fail
    // when the text calls an accessor or procedure it did not declare.
    const std::string command = compiler +
                                " -std=c99 -fsyntax-only -Werror=implicit-function-declaration "
                                "-Werror=implicit-int " +
                                extraFlags + " '" + source + "' 2> '" + log + "'";
    const int status = std::system(command.c_str());
    // EXPECT rather than ASSERT, so that a failure still reaches the two removals below; the log
    // is read before it is deleted.
    EXPECT_EQ(0, status) << ReadWhole(log) << "\n" << text;
    std::remove(source.c_str());
    std::remove(log.c_str());
}

}  // namespace

TEST(CSyntax, DemoProgramCompiles)
{
    CRegisterTable table;
    FillDemoRegisters(table);
    CProgramStore store;
    BuildDemoProgram(store);
    ExpectCompiles(TranslateStore(store, &table), "demo");
}

TEST(CSyntax, ProgramUsingEveryAccessorCompiles)
{
    CRegisterTable table;
    AddRegister(table, 0x0010, 1, "MODE", "运行模式");
    AddRegister(table, 0x0040, 4, "SPD", "速度");
    AddRegister(table, 0x0100, 2, "TARGET_POSITION", "目标位置");
    CProgramStore store;
    // The operands cover the awkward spellings: a negative literal after a minus (-32768 - -1),
    // offsets into a named block (0x41 is one past SPD's base 0x40), unnamed addresses such as
    // 0x0300, and the infinities and NaN, which have no C literal.
    AddProcedure(
        store, 0, EXEC_ONCE,
        {{T(TK_REG_S16, 0x40), T(TK_EQ), T(TK_S16, 0x8000), T(TK_SUB), T(TK_S16, 0xFFFF)},
         {T(TK_REG_U16, 0x10), T(TK_EQ), T(TK_NOT), T(TK_REG_U16, 0x41), T(TK_AND), T(TK_U16, 0xFF), T(TK_OR),
          T(TK_U16, 1), T(TK_XOR), T(TK_U16, 2)},
         {T(TK_REG_S32, 0x101), T(TK_EQ), T(TK_LPAREN), T(TK_REG_S32, 0x100), T(TK_MUL),
          T(TK_S32, 0xFFFFFFFF), T(TK_RPAREN), T(TK_DIV), T(TK_S32, 3)},
         {T(TK_REG_U32, 0x0300), T(TK_EQ), T(TK_REG_U32, 0x0301), T(TK_ADD), T(TK_U32, 4294967295u)},
         {T(TK_REG_FP32, 0x43), T(TK_EQ), T(TK_REG_FP32, 0x42), T(TK_MUL), T(TK_FP32, 0xBE800000), T(TK_ADD),
          T(TK_FP32, 0x7F800000), T(TK_SUB), T(TK_FP32, 0xFF800000), T(TK_ADD), T(TK_FP32, 0x7FC00000)},
         {T(TK_REG_S16, 0x0200), T(TK_EQ), T(TK_REG_S16, 0x0201)}});
    // 130 is a function condition, so its CALL and GOTO are expanded in place inside this
    // procedure.
    AddProcedure(store, 1, EXEC_COND_ONCE, {{T(TK_CALL, 130)}, {T(TK_GOTO, 130)}, {T(TK_CALL, 2)}});
    // 99 does not exist and 129 is not a function condition; such jumps become comment lines,
    // which must leave the procedure body valid C.
    AddProcedure(store, 2, EXEC_COND_CONTINUOUS,
                 {{T(TK_CALL, 99)}, {T(TK_GOTO, 99)}, {T(TK_CALL, 129)}, {T(TK_GOTO, 129)}, {T(TK_GOTO, 1)}});
    // The first statement is a lone register, which translates to an empty statement.
    AddProcedure(store, 3, EXEC_ALWAYS,
                 {{T(TK_REG_U16, 0x10)}, {T(TK_REG_U16, 0x10), T(TK_EQ), T(TK_U16, 0)}});
    AddCondition(store, 128, SOURCE_GLOBAL, 1, 2,
                 {T(TK_NOT), T(TK_LPAREN), T(TK_REG_S32, 0x42), T(TK_GE), T(TK_S32, 5000), T(TK_RPAREN),
                  T(TK_OR), T(TK_REG_U16, 0x10), T(TK_EQ), T(TK_U16, 3)});
    AddCondition(store, 129, 1, TARGET_NONE, 2,
                 {T(TK_REG_FP32, 0x43), T(TK_LT), T(TK_FP32, 0x3FC00000), T(TK_AND), T(TK_REG_U32, 0x300),
                  T(TK_LE), T(TK_U32, 7), T(TK_XOR), T(TK_REG_S16, 0x40), T(TK_GT), T(TK_S16, 1)});
    AddCondition(store, 130, SOURCE_FUNCTION, 2, 1,
                 {T(TK_REG_U16, 0x20), T(TK_NE), T(TK_U16, 0), T(TK_AND), T(TK_REG_S32, 0x100), T(TK_ADD),
                  T(TK_S32, 1), T(TK_SUB), T(TK_S32, 2), T(TK_DIV), T(TK_S32, 4)});

    CCodeTranslator translator(&table);
    const std::string text = TranslateProgram(translator, store);
    EXPECT_EQ((std::set<std::string>{"REG_GetFP32", "REG_GetS16", "REG_GetS32", "REG_GetU16", "REG_GetU32",
                                     "REG_SetFP32", "REG_SetS16", "REG_SetS32", "REG_SetU16", "REG_SetU32"}),
              AccessorsUsed(translator));
    // The prototype is matched with its trailing comment and line end, because the compiler would
    // accept the text without them.
    EXPECT_NE(std::string::npos, text.find("unsigned long REG_GetU32(unsigned short addr); "
                                           "//从寄存器读取四字节无符号整型数据\r\n"));
    ExpectCompiles(text, "accessors");
}

// Register files are written by hand: names repeat, hold what C takes as
// operators or comment marks, comments end in backslashes. The text stays C.
TEST(CSyntax, HostileRegisterNamesAndCommentsCompile)
{
    CRegisterTable table;
    // A // comment ending in a backslash would splice the next line into itself and swallow the
    // code there. The name X also repeats at another address, so the two definitions must not
    // clash.
    AddRegister(table, 0x0010, 1, "X", "first\\");
    AddRegister(table, 0x0011, 1, "X", "second \\ ");
    AddRegister(table, 0x0012, 4, "X Y*/(", "name with operators?\?/");
    AddRegister(table, 0x0020, 1, "1ST", "leading digit");
    AddRegister(table, 0x0021, 1, "速度", "Chinese /* still a comment");
    AddRegister(table, 0x0021, 2, "速度", "same base again\\");
    // With the REG_ prefix this name would be REG_GetS16, the same as the accessor.
    AddRegister(table, 0x0030, 2, "GetS16", "an accessor's name");
    AddRegister(table, 0x0040, 1, "#define", "line\rbreak");
    CProgramStore store;
    // 0x13 lies inside the block at 0x12, and 0x22 is covered only by the second entry at 0x21, so
    // offsets into oddly named blocks are compiled as well.
    AddProcedure(store, 0, EXEC_ALWAYS,
                 {{T(TK_REG_S16, 0x10), T(TK_EQ), T(TK_REG_S16, 0x11), T(TK_ADD), T(TK_REG_S16, 0x13)},
                  {T(TK_REG_U16, 0x20), T(TK_EQ), T(TK_REG_U16, 0x21), T(TK_ADD), T(TK_REG_U16, 0x22)},
                  {T(TK_REG_S32, 0x30), T(TK_EQ), T(TK_REG_S16, 0x40)}});
    AddCondition(store, 128, SOURCE_GLOBAL, 0, TARGET_NONE,
                 {T(TK_REG_S16, 0x11), T(TK_GT), T(TK_REG_S16, 0x12)});
    const std::string text = TranslateStore(store, &table);
    // -pedantic-errors turns the diagnostics that the C standard demands into errors, so compiler
    // extensions cannot hide a bad name.
    ExpectCompiles(text, "hostile_names", "-pedantic-errors");
}
