// Reads arbitrary bytes as a register description file, then looks registers
// up and shows and translates a fixed program with whatever names came out.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/IniFile.h"
#include "files/RegisterFile.h"
#include "fuzz_support.h"
#include "model/Expression.h"
#include "model/ItemText.h"
#include "model/ProgramStore.h"
#include "model/Record.h"
#include "translate/CodeTranslator.h"

namespace {

CExpression MakeExpression(int bStatement, const std::vector<Token>& tokens)
{
    CExpression expr(bStatement);
    for (const Token& t : tokens) FUZZ_CHECK(expr.AddToken(t.nKind, t.nValue));
    return expr;
}

// Reads and writes registers of every type, at bases, inside runs and
// unnamed, from procedure bodies, the switch and a function condition.
const CProgramStore& GetFixedProgram()
{
    static CProgramStore* pStore = [] {
        auto* store = new CProgramStore;
        const CExpression s1 =
            MakeExpression(1, {{TK_REG_U16, 0x20}, {TK_EQ, 0}, {TK_REG_S16, 0x10}, {TK_ADD, 0}, {TK_S16, 1}});
        const CExpression s2 = MakeExpression(1, {{TK_REG_FP32, 0x21}, {TK_EQ, 0}, {TK_REG_U32, 0xFFF5}});
        const CExpression s3 = MakeExpression(1, {{TK_CALL, 130}});
        store->Append(BuildProcedureRecord(0, EXEC_ALWAYS, {&s1, &s2, &s3}));
        const CExpression s4 = MakeExpression(1, {{TK_REG_S32, 0x1234}, {TK_EQ, 0}, {TK_S32, 5}});
        store->Append(BuildProcedureRecord(1, EXEC_COND_ONCE, {&s4}));
        const CExpression c1 = MakeExpression(0, {{TK_REG_U16, 0x21},
                                                  {TK_GT, 0},
                                                  {TK_U16, 100},
                                                  {TK_AND, 0},
                                                  {TK_REG_S16, 0x0},
                                                  {TK_LT, 0},
                                                  {TK_S16, 5}});
        store->Append(BuildConditionRecord(128, 1, 0, 1, c1));
        const CExpression c2 = MakeExpression(0, {{TK_REG_U16, 0x22}, {TK_EQ, 0}, {TK_U16, 3}});
        store->Append(BuildConditionRecord(130, SOURCE_FUNCTION, 1, TARGET_NONE, c2));
        return store;
    }();
    return *pStore;
}

bool Covers(const RegisterEntry& entry, uint32_t a)
{
    return entry.wBase <= a && a < static_cast<uint32_t>(entry.wBase) + entry.wCount;
}

void CheckLookup(const CRegisterTable& table, uint32_t address)
{
    const RegisterEntry* pFound = table.FindByAddress(address);
    FUZZ_CHECK(table.FindByAddress(address ^ 0x10000) == pFound);
    const uint32_t a = address & 0xFFFF;
    // The first covering entry in file order, or none when nothing covers it.
    for (const RegisterEntry& entry : table.GetEntries()) {
        if (&entry == pFound) {
            FUZZ_CHECK(Covers(entry, a));
            return;
        }
        FUZZ_CHECK(!Covers(entry, a));
    }
    FUZZ_CHECK(pFound == nullptr);
}

bool HasLineBreakOrNul(const std::string& text)
{
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

bool StartsWithUtf16Bom(const std::string& bytes)
{
    return bytes.size() >= 2 &&
           ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

void CheckIniValues(const std::string& bytes, int nRead)
{
    CIniFile ini;
    ini.Parse(bytes);
    // Reading only the section gives its values as the whole parse does.
    CIniFile only;
    only.ParseSection(bytes, "RegList");
    for (int n = 0; n < 4; ++n)
        FUZZ_CHECK(only.GetValue("REGLIST", std::to_string(n)) == ini.GetValue("REGLIST", std::to_string(n)));
    // UTF-16 is turned into UTF-8 before it is parsed.
    if (StartsWithUtf16Bom(bytes))
        return;
    // The table reads exactly the keys that follow each other without a gap.
    int nKeys = 0;
    for (;; ++nKeys) {
        const std::string value = ini.GetValue("REGLIST", std::to_string(nKeys));
        FUZZ_CHECK(ini.GetValue("reglist", std::to_string(nKeys)) == value);
        if (value.empty())
            break;
        FUZZ_CHECK(value.size() <= CIniFile::MAX_VALUE_BYTES);
        FUZZ_CHECK(!HasLineBreakOrNul(value));
    }
    FUZZ_CHECK(nKeys == nRead);

    static const char* const kOther[][2] = {{"INFO", "0"}, {"", ""}, {"REGLIST", ""}, {"regList", "00"}};
    for (const auto& query : kOther) {
        const std::string value = ini.GetValue(query[0], query[1]);
        FUZZ_CHECK(value.size() <= CIniFile::MAX_VALUE_BYTES);
        FUZZ_CHECK(!HasLineBreakOrNul(value));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    CRegisterTable table;
    const RegisterFileRead read = ReadRegisterBytes(bytes, table);
    const int nRead = read.nValues;
    FUZZ_CHECK(nRead >= 0 && table.GetCount() <= static_cast<size_t>(nRead));
    FUZZ_CHECK(read.listWarnings.empty() == (table.GetCount() > 0));
    FUZZ_CHECK(StartsWithUtf16Bom(bytes) == (read.nEncoding == REG_ENCODING_UTF16));
    CheckIniValues(bytes, nRead);

    // Each reading the user can ask for gives the same entries, only texts differ.
    for (RegisterEncoding nAsked : {REG_ENCODING_GBK, REG_ENCODING_UTF8}) {
        CRegisterTable other;
        FUZZ_CHECK(ReadRegisterBytes(bytes, other, nAsked).nValues == nRead);
        for (const RegisterEntry& entry : other.GetEntries())
            FUZZ_CHECK(cp936::IsValidUtf8(entry.strName) && cp936::IsValidUtf8(entry.strComment));
    }

    for (const RegisterEntry& entry : table.GetEntries()) {
        FUZZ_CHECK(cp936::IsValidUtf8(entry.strName) && cp936::IsValidUtf8(entry.strComment));
        FUZZ_CHECK(!HasLineBreakOrNul(entry.strName) && !HasLineBreakOrNul(entry.strComment));
    }

    // A second load replaces everything the first one read.
    CRegisterTable reloaded = MakeSmallRegisterTable();
    FUZZ_CHECK(ReadRegisterBytes(bytes, reloaded).nValues == nRead);
    FUZZ_CHECK(reloaded.GetCount() == table.GetCount());
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const RegisterEntry& a = table.GetEntries()[i];
        const RegisterEntry& b = reloaded.GetEntries()[i];
        FUZZ_CHECK(a.wBase == b.wBase && a.wCount == b.wCount && a.strName == b.strName &&
                   a.strComment == b.strComment);
    }

    static const uint32_t kAddresses[] = {0x0000, 0x0010, 0x0011, 0x0020,  0x0021,    0x0022,
                                          0x1234, 0xFFF5, 0xFFFF, 0x10010, 0xFFFFFFFF};
    for (uint32_t a : kAddresses) CheckLookup(table, a);
    const size_t nEdges = table.GetCount() < 8 ? table.GetCount() : 8;
    for (size_t i = 0; i < nEdges; ++i) {
        const RegisterEntry& entry = table.GetEntries()[i];
        CheckLookup(table, entry.wBase);
        CheckLookup(table, static_cast<uint32_t>(entry.wBase) + entry.wCount);
        CheckLookup(table, static_cast<uint32_t>(entry.wBase) + entry.wCount - 1);
    }

    // Without entries the texts below are always the same.
    if (table.GetCount() == 0)
        return 0;
    const CProgramStore& store = GetFixedProgram();
    for (ProgramItem item : store.GetItems()) {
        const ItemTexts texts = GetItemTexts(*item, &table);
        FUZZ_CHECK(cp936::IsValidUtf8(texts.strContent));
    }
    // Like the main window's translator, one lives across table loads.
    static CCodeTranslator translator;
    translator.SetRegisterTable(&table);
    const std::string text = TranslateProgram(translator, store);
    CheckCText(text);
    FUZZ_CHECK(TranslateProgram(translator, store) == text);
    return 0;
}
