// Saving never destroys what the user has: links, permissions, odd targets,
// long paths and the leftovers of killed saves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRun.h"
#include "files/FileIO.h"
#include "files/OpenSave.h"
#include "model/Expression.h"
#include "model/ProgramStore.h"

using namespace tavrin_test;

namespace {

struct FileSafety : ::testing::Test {
    std::string dir;

    void SetUp() override
    {
        char tmpl[] = "/tmp/tavrin-safety-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        std::system(("chmod -R u+w '" + dir + "' 2>/dev/null; rm -rf '" + dir + "'").c_str());
    }

    std::string At(const std::string& name) const { return dir + "/" + name; }

    static bool Write(const std::string& path, const std::string& bytes, std::string* pError = nullptr)
    {
        return WriteFileAtomic(path, bytes.data(), bytes.size(), pError);
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        FILE* p = popen(("ls -A '" + dir + "'").c_str(), "r");
        char line[4096];
        while (p && fgets(line, sizeof line, p)) {
            std::string s = line;
            if (!s.empty() && s.back() == '\n')
                s.pop_back();
            names.push_back(s);
        }
        if (p)
            pclose(p);
        return names;
    }
};

TEST_F(FileSafety, ReadOnlyTargetIsRefused)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    const std::string target = At("locked.prg");
    WriteWhole(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(Write(target, "new", &error));
    EXPECT_EQ(error, "文件是只读的");
    EXPECT_EQ(ReadWhole(target), "old");

    // The window's save says the same.
    CProgramStore store;
    CExpression call(1);
    call.AddToken(TK_CALL, 5);
    store.Append(BuildProcedureRecord(1, EXEC_ONCE, {&call}));
    std::string message;
    EXPECT_FALSE(SaveProgram(target, store, message));
    EXPECT_EQ(message, "保存文件“locked.prg”失败\n文件是只读的");
    EXPECT_EQ(ReadWhole(target), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"locked.prg"});
}

TEST_F(FileSafety, HardLinksKeepSharingTheContent)
{
    const std::string a = At("a.prg"), b = At("b.prg");
    WriteWhole(a, "old content that is longer than the new one");
    ASSERT_EQ(link(a.c_str(), b.c_str()), 0);
    struct stat before;
    ASSERT_EQ(stat(a.c_str(), &before), 0);
    ASSERT_TRUE(Write(a, "new"));
    EXPECT_EQ(ReadWhole(a), "new");
    EXPECT_EQ(ReadWhole(b), "new");
    struct stat after;
    ASSERT_EQ(stat(b.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
}

TEST_F(FileSafety, SymbolicLinks)
{
    // A link to a file: the file gets the content, the link stays a link.
    WriteWhole(At("real.prg"), "old");
    ASSERT_EQ(symlink("real.prg", At("link.prg").c_str()), 0);
    ASSERT_TRUE(Write(At("link.prg"), "new"));
    EXPECT_EQ(ReadWhole(At("real.prg")), "new");
    struct stat st;
    ASSERT_EQ(lstat(At("link.prg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // A dangling link, also through a second link: the file it names is made.
    ASSERT_EQ(mkdir(At("sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("sub/new.prg", At("dangling.prg").c_str()), 0);
    ASSERT_EQ(symlink("dangling.prg", At("twice.prg").c_str()), 0);
    ASSERT_TRUE(Write(At("twice.prg"), "made"));
    EXPECT_EQ(ReadWhole(At("sub/new.prg")), "made");
    for (const char* name : {"dangling.prg", "twice.prg"}) {
        ASSERT_EQ(lstat(At(name).c_str(), &st), 0) << name;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
    }

    // A loop is an error and leaves the links alone.
    ASSERT_EQ(symlink("loop2.prg", At("loop1.prg").c_str()), 0);
    ASSERT_EQ(symlink("loop1.prg", At("loop2.prg").c_str()), 0);
    std::string error;
    EXPECT_FALSE(Write(At("loop1.prg"), "x", &error));
    EXPECT_EQ(error, "符号链接构成循环");
    ASSERT_EQ(lstat(At("loop1.prg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// Far more than a pipe holds, into a pipe whose reader is slow.
TEST_F(FileSafety, FifoTakesTheWholeContent)
{
    const std::string fifo = At("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string content(1 << 20, 'x');
    std::string received;
    std::thread reader([&] {
        const int fd = open(fifo.c_str(), O_RDONLY);
        char buf[4096];
        for (;;) {
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0)
                break;
            received.append(buf, static_cast<size_t>(n));
            if (received.size() < 8192)
                usleep(20000);
        }
        close(fd);
    });
    // Wait until the reader has the pipe open, so the writer's open succeeds.
    std::string error;
    bool bWritten = false;
    for (int i = 0; i < 200 && !bWritten; ++i) {
        bWritten = Write(fifo, content, &error);
        if (!bWritten)
            usleep(10000);
    }
    reader.join();
    EXPECT_TRUE(bWritten) << error;
    EXPECT_EQ(received.size(), content.size());
}

TEST_F(FileSafety, FifoWithoutReaderSaysSoInChinese)
{
    const std::string fifo = At("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(Write(fifo, "x", &error));
    EXPECT_EQ(error, SystemErrorText(ENXIO));
}

TEST(SystemErrorText, ChineseForWhatUsersMeet)
{
    for (int err :
         {ENOENT, EACCES, EPERM,   EISDIR, ENOSPC, EROFS, ENXIO,  EAGAIN, EIO,    EXDEV,  ENAMETOOLONG,
          EEXIST, ELOOP,  ENOTDIR, EFBIG,  EBUSY,  EPIPE, EMFILE, ENOMEM, EINVAL, EDQUOT, 12345}) {
        const std::string text = SystemErrorText(err);
        ASSERT_FALSE(text.empty()) << err;
        EXPECT_NE(text, std::strerror(err)) << err;
        // Chinese, no English words.
        int nLetters = 0;
        for (char c : text) nLetters += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        EXPECT_EQ(nLetters, 0) << err << ": " << text;
    }
}

// "文件不存在" is said only of a file that does not exist.
TEST_F(FileSafety, MissingFileOrFolder)
{
    struct Case {
        const char* what;
        bool bWrite;
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"read, missing file", false, At("none.prg"), "文件不存在"},
        {"read, missing folder", false, At("no/dir/x.prg"), "文件夹“" + At("no/dir") + "”不存在"},
        {"write, missing folder", true, At("no/dir/x.prg"), "文件夹“" + At("no/dir") + "”不存在"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        std::string bytes;
        const bool bOk = c.bWrite ? Write(c.path, "x", &error) : ReadFileBytes(c.path, bytes, &error);
        EXPECT_FALSE(bOk);
        EXPECT_EQ(error, c.reason);
    }
    // A file in a folder that takes no new files exists; it is not "missing".
    std::string error;
    EXPECT_FALSE(Write("/proc/version", "x", &error));
    EXPECT_NE(error, "文件不存在");
    EXPECT_EQ(error.find("strerror"), std::string::npos);
}

// The longest path a system call takes is 4095 bytes; a target of 4089
// bytes saves although the temporary name beside it is longer.
TEST_F(FileSafety, LongPathSaves)
{
    std::string path = dir;
    while (path.size() + 1 + 200 + 1 + 20 < 4089) {
        path += "/" + std::string(200, 'd');
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path.size();
    }
    path += "/" + std::string(4089 - path.size() - 1 - 4, 'f') + ".prg";
    ASSERT_EQ(path.size(), 4089u);
    std::string error;
    ASSERT_TRUE(Write(path, "long", &error)) << error;
    std::string back;
    ASSERT_TRUE(ReadFileBytes(path, back, &error)) << error;
    EXPECT_EQ(back, "long");
    ASSERT_TRUE(Write(path, "again", &error)) << error;
    ASSERT_TRUE(ReadFileBytes(path, back, &error));
    EXPECT_EQ(back, "again");
}

pid_t DeadPid()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    int status = 0;
    waitpid(pid, &status, 0);
    return pid;
}

TEST_F(FileSafety, StaleTemporaryFilesOfDeadSavesAreRemoved)
{
    const std::string dead = ".tavrin-" + std::to_string(DeadPid()) + "-3";
    const std::string alive = ".tavrin-" + std::to_string(getppid()) + "-0";
    const std::vector<std::string> kept = {".tavrin-notes", ".tavrin-1x-2", alive, "other.prg"};
    WriteWhole(At(dead), std::string(100000, 'z'));
    for (const std::string& name : kept) WriteWhole(At(name), "keep");
    ASSERT_TRUE(Write(At("p.prg"), "saved"));
    std::vector<std::string> expected = kept;
    expected.push_back("p.prg");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> names = Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
}

// The leftovers are looked for once per folder: a folder made again under
// the same name (perhaps with the removed one's inode) is a new folder.
TEST_F(FileSafety, AFolderMadeAgainIsCleanedAgain)
{
    const std::string dead = ".tavrin-" + std::to_string(DeadPid()) + "-7";
    const std::string sub = At("sub");
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
        WriteWhole(sub + "/" + dead, "left behind");
        ASSERT_TRUE(Write(sub + "/p.prg", "saved"));
        EXPECT_FALSE(std::filesystem::exists(sub + "/" + dead)) << round;
        std::filesystem::remove_all(sub);
    }
}

// The temporary file is never more open than the target, not even while it
// is being written: its mode is watched from its creation on.
TEST_F(FileSafety, TemporaryFileHasTheTargetsModeFromTheStart)
{
    const std::string target = At("private.prg");
    WriteWhole(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    const mode_t oldMask = umask(0);

    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_CREATE), 0);
    std::atomic<int> nSeenMode{-1};
    std::thread watcher([&] {
        alignas(inotify_event) char buf[4096];
        const ssize_t n = read(watch, buf, sizeof buf);
        if (n <= 0)
            return;
        const auto* pEvent = reinterpret_cast<const inotify_event*>(buf);
        struct stat st;
        if (pEvent->len > 0 && stat(At(pEvent->name).c_str(), &st) == 0)
            nSeenMode = st.st_mode & 0777;
    });
    const std::string content(32 << 20, 'c');
    const bool bWritten = Write(target, content);
    watcher.join();
    close(watch);
    umask(oldMask);
    ASSERT_TRUE(bWritten);
    if (nSeenMode < 0)
        GTEST_SKIP() << "the temporary file was gone before it could be seen";
    EXPECT_EQ(nSeenMode, 0600);
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace

// Without the flush to the disk a write still replaces the content whole,
// a new file as well as one shared by hard links.
TEST_F(FileSafety, UnflushedWritesReplaceTheContentToo)
{
    const std::string a = At("a.txt"), b = At("b.txt"), fresh = At("new.txt");
    WriteWhole(a, "old content that is longer than the new one");
    ASSERT_EQ(link(a.c_str(), b.c_str()), 0);
    ASSERT_TRUE(WriteFileAtomic(a, "new", 3, nullptr, FILE_NO_SYNC));
    EXPECT_EQ(ReadWhole(b), "new");
    ASSERT_TRUE(WriteFileAtomic(fresh, "list", 4, nullptr, FILE_NO_SYNC));
    EXPECT_EQ(ReadWhole(fresh), "list");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt", "new.txt"}));
}
