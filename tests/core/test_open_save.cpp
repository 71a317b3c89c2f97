/*
 * Opens and saves program and register files on a real file system and checks what the caller is
 * told and what has changed. Each test gets its own temporary directory, a store with one
 * procedure and a register table with one entry, so a wrong change shows up as different bytes or
 * a different count. Opens are judged by outcome kind, refresh flag and message; saves by the
 * message and by what is left on disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "files/FileIO.h"
#include "files/OpenSave.h"
#include "files/ProgramFile.h"
#include "model/Expression.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"

namespace {

struct OpenSaveFixture : ::testing::Test {
    std::string dir;
    CProgramStore store;
    CRegisterTable table;

    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/tavrin-open-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        CExpression call(1);
        call.AddToken(TK_CALL, 5);
        store.Append(BuildProcedureRecord(1, EXEC_ONCE, {&call}));
        table.Append({0x10, 1, "MODE", "mode"});
    }
    // A file with mode 0 goes too, since removing it needs write access to its directory, not to
    // the file.
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    std::string Put(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = dir + "/" + name;
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before the path is returned. An existing file of that name is truncated.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::vector<uint8_t> StoreBytes() const
    {
        // Comparing these bytes before and after a call stands for comparing the whole program.
        std::vector<uint8_t> b;
        EXPECT_TRUE(WriteProgramFile(store, b));
        return b;
    }
};

TEST_F(OpenSaveFixture, OutcomesByFileContent)
{
    // Version word 00 01, record length 02 00, the record 00 02, then the XOR of all bytes before
    // it: 01^02^02 = 01.
    const std::vector<uint8_t> good = {0x00, 0x01, 0x02, 0x00, 0x00, 0x02, 0x01};
    const std::vector<uint8_t> damaged = {0x00, 0x01, 0x02, 0x00, 0x00, 0x02, 0x02};
    // The checksum 02 is right here, so the version word is all there is to refuse. In badRecord
    // below it is right as well, and the record length of 1 is what fails.
    const std::vector<uint8_t> version = {0x00, 0x02, 0x02, 0x00, 0x00, 0x02, 0x02};
    const std::vector<uint8_t> badRecord = {0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        OpenOutcome::Kind kind;
        bool bRefresh;
        std::string message;
        bool bStoreChanged;
    };
    const std::vector<Case> cases = {
        {"a.prg", good, OpenOutcome::OPEN_PROGRAM_LOADED, true, "", true},
        {"B.PRG", good, OpenOutcome::OPEN_PROGRAM_LOADED, true, "", true},
        {"short.prg", {0x00, 0x01, 0x01}, OpenOutcome::OPEN_TOO_SHORT, false, "", false},
        {"a.prg", damaged, OpenOutcome::OPEN_FAILED, true, "打开文件“a.prg”失败，文件可能已经损坏", false},
        {"v.prg", version, OpenOutcome::OPEN_FAILED, true, "打开文件“v.prg”失败，不支持的文件版本", false},
        {"r.prg", badRecord, OpenOutcome::OPEN_FAILED, true, "打开文件“r.prg”失败，文件可能已经损坏", false},
        {"a.txt", good, OpenOutcome::OPEN_IGNORED, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case keeps a program loaded by one case from being the "before"
        // of the next.
        CProgramStore s;
        CExpression call(1);
        call.AddToken(TK_CALL, 5);
        s.Append(BuildProcedureRecord(1, EXEC_ONCE, {&call}));
        std::vector<uint8_t> before;
        WriteProgramFile(s, before);
        const OpenOutcome o = OpenProgramOrRegisters(Put(c.name, c.bytes), s, table);
        EXPECT_EQ(o.nKind, c.kind);
        EXPECT_EQ(o.bRefresh, c.bRefresh);
        EXPECT_EQ(o.strMessage, c.message);
        std::vector<uint8_t> after;
        WriteProgramFile(s, after);
        // The good file holds another record than the one appended above, so a load that took
        // place must show as different bytes.
        EXPECT_EQ(after != before, c.bStoreChanged);
        EXPECT_EQ(table.GetCount(), 1u);
    }
}

TEST_F(OpenSaveFixture, UnreadableFilesChangeNothing)
{
    const std::vector<uint8_t> before = StoreBytes();
    mkdir((dir + "/folder.prg").c_str(), 0755);
    mkdir((dir + "/folder.ini").c_str(), 0755);
    const std::string fifo = dir + "/pipe.prg";
    // A plain blocking open of a pipe for reading waits until a writer comes. Nobody writes to
    // this one, so an open that did not turn it away would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string name : {"missing.prg", "folder.prg", "pipe.prg", "missing.ini", "folder.ini"}) {
        SCOPED_TRACE(name);
        const OpenOutcome o = OpenProgramOrRegisters(dir + "/" + name, store, table);
        EXPECT_EQ(o.nKind, OpenOutcome::OPEN_FAILED);
        // rfind with position 0 can match only at the start, which makes this a prefix test. The
        // reason after the line break is left open.
        EXPECT_EQ(o.strMessage.rfind("打开文件“" + name + "”失败\n", 0), 0u) << o.strMessage;
        EXPECT_EQ(StoreBytes(), before);
        EXPECT_EQ(table.GetCount(), 1u);
    }
}

TEST_F(OpenSaveFixture, RegisterFileReplacesTheTable)
{
    const std::string text = "[REGLIST]\r\n0=20,2,POS,position\r\n";
    const OpenOutcome o =
        OpenProgramOrRegisters(Put("r.INI", std::vector<uint8_t>(text.begin(), text.end())), store, table);
    EXPECT_EQ(o.nKind, OpenOutcome::OPEN_REGISTERS_LOADED);
    EXPECT_TRUE(o.bRefresh);
    // The table held one entry before as well, so the count alone proves nothing; the name POS in
    // place of MODE shows the replacement.
    ASSERT_EQ(table.GetCount(), 1u);
    EXPECT_EQ(table.GetEntries()[0].strName, "POS");
}

TEST_F(OpenSaveFixture, SaveIsAtomicAndFailuresAreTold)
{
    const std::string target = dir + "/p.prg";
    std::string message;
    ASSERT_TRUE(SaveProgram(target, store, message));
    std::vector<uint8_t> onDisk;
    ASSERT_TRUE(ReadFileBytes(target, onDisk, nullptr));
    EXPECT_EQ(onDisk, StoreBytes());

    // A later failing save leaves the file as it was.
    CProgramStore tooLong;
    CExpression s(1);
    s.AddToken(TK_REG_S16, 1);
    s.AddToken(TK_EQ, 0);
    s.AddToken(TK_S16, 1);
    // The loop reckons 4 bytes a pass and stops once the statement is over 250 bytes. 300 of them
    // come to at least 300 * 251 = 75300 bytes, more than the 65535 a record's length word can
    // hold.
    while (s.GetPackedSize(254) + 4 <= 254) {
        s.AddToken(TK_ADD, 0);
        s.AddToken(TK_S16, 1);
    }
    tooLong.Append(BuildProcedureRecord(0, 0, std::vector<const CExpression*>(300, &s)));
    EXPECT_FALSE(SaveProgram(target, tooLong, message));
    EXPECT_EQ(message.rfind("保存文件“p.prg”失败", 0), 0u);
    std::vector<uint8_t> still;
    ASSERT_TRUE(ReadFileBytes(target, still, nullptr));
    EXPECT_EQ(still, onDisk);

    // A folder that is missing, a target that is itself a folder, and a device that opens but
    // refuses every write for lack of space.
    for (const std::string& bad : {dir + "/nofolder/x.prg", dir, std::string("/dev/full")}) {
        SCOPED_TRACE(bad);
        // Without this, the message of the previous target could pass for this one's.
        message.clear();
        EXPECT_FALSE(SaveProgram(bad, store, message));
        EXPECT_EQ(message.rfind("保存文件“", 0), 0u);
    }
    // Only the message of the last target is left after the loop, so /dev/full must stay last in
    // the list.
    EXPECT_NE(message.find("磁盘空间不足"), std::string::npos);  // the /dev/full one
    struct stat st;
    ASSERT_EQ(stat("/dev/full", &st), 0);
    // A save that renamed a finished file over its target would have put a regular file in place
    // of the device.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // No temporary files are left behind.
    EXPECT_EQ(std::system(("test $(ls -A '" + dir + "' | wc -l) -eq 1").c_str()), 0);
}

TEST_F(OpenSaveFixture, NoPermission)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    const std::string locked = Put("locked.prg", StoreBytes());
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    const std::vector<uint8_t> before = StoreBytes();
    const OpenOutcome o = OpenProgramOrRegisters(locked, store, table);
    EXPECT_EQ(o.strMessage, "打开文件“locked.prg”失败\n没有访问权限");
    EXPECT_EQ(StoreBytes(), before);

    const std::string folder = dir + "/ro";
    // Mode 0555 lets the folder be entered but no file be created in it.
    ASSERT_EQ(mkdir(folder.c_str(), 0555), 0);
    std::string message;
    EXPECT_FALSE(SaveProgram(folder + "/x.prg", store, message));
    EXPECT_EQ(message, "保存文件“x.prg”失败\n没有访问权限");
}

TEST_F(OpenSaveFixture, RegisterFileWithoutRegistersIsAWarning)
{
    // The entry line is the one that loads under [REGLIST]; under another section it is passed
    // over. The open still counts as loaded and empties the table.
    const std::string text = "[OTHER]\r\n0=20,2,POS,position\r\n";
    const OpenOutcome o = OpenProgramOrRegisters(
        Put("empty.ini", std::vector<uint8_t>(text.begin(), text.end())), store, table);
    EXPECT_EQ(o.nKind, OpenOutcome::OPEN_REGISTERS_LOADED);
    EXPECT_TRUE(o.bRefresh);
    EXPECT_EQ(o.strMessage, "寄存器文件“empty.ini”中没有寄存器定义");
    EXPECT_EQ(o.strCaption, "注意");
    EXPECT_EQ(table.GetCount(), 0u);
}

TEST(FileNames, NameAndExtension)
{
    EXPECT_EQ(GetFileName("/a/b/c.prg"), "c.prg");
    EXPECT_EQ(GetFileName("c.prg"), "c.prg");
    EXPECT_EQ(GetFileExtLower("/a.b/c.PrG"), "prg");
    // The dot belongs to the folder name, so there is no extension.
    EXPECT_EQ(GetFileExtLower("/a.b/c"), "");
    EXPECT_EQ(GetFileExtLower("x.tar.INI"), "ini");
}

}  // namespace
