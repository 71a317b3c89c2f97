/*
 * Builds the shared option rows, turns their parsed values into typed ones, loads programs and
 * register files, and writes results to a file or standard output. The loaders note each path in a
 * process-wide list, and CheckOutputPath compares an output with that list, so inputs must be
 * loaded before an output is opened. Failures travel as Outcome values that callers pass up
 * unchanged or reword. Both WriteOutput and COutputStream flush stdio and then write to the
 * descriptor directly, which keeps earlier printed text in front.
 */
#include "app/CliSupport.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include "app/Cli.h"
#include "files/FileIO.h"
#include "files/OpenSave.h"
#include "files/ProgramFile.h"
#include "files/RegisterFile.h"
#include "model/Cp936.h"
#include "model/NumberText.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "model/SafeText.h"
#include "model/Translate.h"
#include "registers/RegisterRef.h"
#include "registers/RegisterValue.h"
#include "sim/Simulator.h"
#include "text/ProgramText.h"

namespace cli {

namespace {

// Grows for the life of the process and is not cleared here. A path may be in it twice, which
// costs CheckOutputPath one more comparison and changes nothing else.
std::vector<std::string> s_listInputs;

// Folds only a, so b must be given in lower case. The loop stops at the end of the shorter text
// and the return asks that both have ended: "GBK" equals "gbk", while "gb" does not.
bool EqualsAsciiIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        const char lower = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (lower != b[i])
            return false;
    }
    return i == a.size() && !b[i];
}

bool IsGbkName(const std::string& name)
{
    return EqualsAsciiIgnoringCase(name, "gbk") || EqualsAsciiIgnoringCase(name, "cp936");
}

bool IsUtf8Name(const std::string& name)
{
    return EqualsAsciiIgnoringCase(name, "utf-8") || EqualsAsciiIgnoringCase(name, "utf8");
}

std::string CheckRegisterFileName(const std::string& value)
{
    return value.empty() ? TR("寄存器文件名为空") : std::string();
}

std::string CheckOutputName(const std::string& value)
{
    return value.empty() ? TR("输出文件名为空") : std::string();
}

// An empty result means the name is accepted. An empty value is refused, since it matches none of
// the four spellings.
std::string CheckEncodingName(const std::string& value)
{
    if (IsGbkName(value) || IsUtf8Name(value))
        return std::string();
    return FormatText(TR("未知的编码“%1”（应为 gbk 或 utf-8）"), {value});
}

std::string CheckRegisterEncodingName(const std::string& value)
{
    if (IsGbkName(value) || IsUtf8Name(value))
        return std::string();
    return FormatText(TR("未知的寄存器文件编码“%1”（应为 gbk 或 utf-8）"), {value});
}

}  // namespace

std::string OpenFailedText(const std::string& path, const std::string& reason)
{
    return FormatText(TR("打开文件“%1”失败，%2"), {GetFileName(path), reason});
}

Outcome SimulatedFault(const SimFault& fault)
{
    return Outcome{EXIT_FAULT, FormatText(TR("模拟故障：%1"), {DescribeFault(fault)})};
}

OptionDef RegistersOption()
{
    return ValueOption("registers", N_("文件.ini"), &ParsedArgs::strRegisters,
                       N_("给寄存器命名的寄存器描述文件（REGLIST 节）"), CheckRegisterFileName);
}

OptionDef RegisterEncodingOption()
{
    return Unlisted(ValueOption("register-encoding", "gbk|utf-8", &ParsedArgs::strRegisterEncoding,
                                N_("寄存器描述文件的编码（默认从内容判断）"), CheckRegisterEncodingName));
}

OptionDef EncodingOption()
{
    return ValueOption("encoding", "gbk|utf-8", &ParsedArgs::strEncoding, N_("输出的编码"),
                       CheckEncodingName);
}

OptionDef OutputOption(const char* placeholder)
{
    return Shown(WithShort(ValueOption("output", N_("文件"), &ParsedArgs::strOutput,
                                       N_("把结果写入文件，而不是标准输出"), CheckOutputName),
                           'o'),
                 placeholder);
}

namespace {

// The value goes straight into parsed.wordOrder, so no text is kept for a later step to read,
// unlike the encodings.
std::string ReadWordOrderValue(const std::string& value, ParsedArgs& parsed)
{
    if (ParseWordOrder(value, &parsed.wordOrder))
        return std::string();
    return FormatText(TR("--word-order 应为 low-first 或 high-first：'%1'"), {value});
}

}  // namespace

OptionDef WordOrderOption()
{
    return CallbackOption("word-order", "low-first|high-first", ReadWordOrderValue,
                          N_("32 位值的低位字在前（默认）还是高位字在前"));
}

// The bound is the caller's, because commands differ in how many passes they allow; 0 is accepted
// and leaves just pass 0.
OptionDef PassesOption(long long nMax)
{
    return IntegerOption("passes", "N", &ParsedArgs::nPasses, 0, nMax,
                         N_("第 0 遍之后运行的遍数（默认：simulate 1000 遍，serve 一直运行）"));
}

OptionDef SetOption()
{
    return ListOption("set", N_("寄存器=值[@T]"), &ParsedArgs::listSets,
                      N_("运行了 T 遍时写入寄存器（默认 T 为 0）"));
}

OptionDef WatchOption()
{
    return ListOption("watch", NC_("placeholder", "寄存器"), &ParsedArgs::listWatches,
                      N_("要输出的寄存器（默认：程序用到的全部）"));
}

OptionDef UnitOption()
{
    return IntegerOption("unit", "ID", &ParsedArgs::nUnit, 1, 247, N_("从站站号，1 到 247（默认 1）"));
}

OptionDef TimeoutOption()
{
    return IntegerOption("timeout", N_("毫秒"), &ParsedArgs::nTimeout, 1, 60000,
                         N_("每个请求（连同解析主机名、建立连接）的最长时间（默认 500）"));
}

namespace {

// A --set value, REG=VALUE[@T], read with the register table's names.
bool ParseSetWrite(const std::string& text, const CRegisterTable& table, PlannedWrite* pWrite,
                   std::string* pError)
{
    // The first '=' splits the text. For "a=5@3" the reference is "a" and the rest "5@3"; the '@'
    // at index 1 gives pass 3, and cutting there leaves the value "5".
    const size_t eq = text.find('=');
    if (eq == std::string::npos) {
        *pError = FormatText(TR("--set 应写作 类型:地址=值[@遍数]：'%1'"), {text});
        return false;
    }
    // The reference is read before the value because its type decides which numbers the value may
    // hold.
    if (!ParseRegisterRef(text.substr(0, eq), table, &pWrite->view, pError))
        return false;
    std::string valueText = text.substr(eq + 1);
    long long nAt = 0;
    const size_t at = valueText.find('@');
    if (at != std::string::npos) {
        // The whole text after the first '@' must be a number from 0 up, so "5@" and "5@1@2" are
        // usage errors.
        if (!ReadWholeNumber(valueText.substr(at + 1), 0, LLONG_MAX, &nAt)) {
            *pError = FormatText(TR("--set 的遍数无效：'%1'"), {text});
            return false;
        }
        valueText.resize(at);
    }
    if (!ParseRegisterValue(pWrite->view.type, valueText, &pWrite->nBits)) {
        *pError = FormatText(TR("--set 的值 '%1' 不是 %2 类型能容纳的数"),
                             {valueText, GetScalarTypeName(pWrite->view.type)});
        return false;
    }
    // Stays 0 when no '@' was given. On an early return the write may be half filled, and
    // ReadSetWrites drops it.
    pWrite->nAfterPass = nAt;
    return true;
}

}  // namespace

// Appends in command-line order and keeps duplicates. After an error the views read so far remain
// in the vector, so the caller should look at the outcome first.
Outcome ReadWatches(const ParsedArgs& args, const CRegisterTable& table, std::vector<RegisterView>& views,
                    const std::vector<RegisterView>* pUses)
{
    for (const std::string& text : args.listWatches) {
        RegisterView view;
        std::string error;
        if (!ParseRegisterRef(text, table, &view, &error, pUses))
            return Usage(error);
        views.push_back(view);
    }
    return Outcome();
}

Outcome ReadSetWrites(const ParsedArgs& args, const CRegisterTable& table, std::vector<PlannedWrite>& writes)
{
    for (const std::string& text : args.listSets) {
        PlannedWrite write;
        std::string error;
        if (!ParseSetWrite(text, table, &write, &error))
            return Usage(error);
        writes.push_back(write);
    }
    return Outcome();
}

// An empty or unknown name falls through to the command's own default; unknown ones are meant to
// be stopped earlier by CheckEncodingName.
Encoding GetEncoding(const ParsedArgs& args, Encoding defaultEncoding)
{
    if (IsGbkName(args.strEncoding))
        return Encoding::Gbk;
    if (IsUtf8Name(args.strEncoding))
        return Encoding::Utf8;
    return defaultEncoding;
}

RegisterEncoding GetRegisterEncoding(const ParsedArgs& args)
{
    if (IsGbkName(args.strRegisterEncoding))
        return REG_ENCODING_GBK;
    if (IsUtf8Name(args.strRegisterEncoding))
        return REG_ENCODING_UTF8;
    return REG_ENCODING_GUESS;
}

// Callers note a path before they open it, so an input is on the list even if reading it then
// fails. An empty path stands for no file.
void NoteInput(const std::string& path)
{
    if (!path.empty())
        s_listInputs.push_back(path);
}

Outcome LoadProgram(const std::string& path, CProgramStore& store)
{
    NoteInput(path);
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadFileBytes(path, bytes, &reason))
        return Failed(OpenFailedText(path, reason));
    // Without a default label the compiler can warn when a new result lacks a case; the return
    // after the switch covers a value outside the listed ones.
    switch (ReadProgramFile(bytes, store)) {
    case PRG_LOADED: return Outcome();
    case PRG_TOO_SHORT: return Failed(OpenFailedText(path, TR("文件太短，不是过程文件")));
    case PRG_BAD_CHECKSUM: return Failed(OpenFailedText(path, TR("文件可能已经损坏")));
    case PRG_BAD_VERSION: return Failed(OpenFailedText(path, TR("不支持的文件版本")));
    case PRG_BAD_RECORD: return Failed(OpenFailedText(path, TR("文件中有格式错误的记录")));
    case PRG_CUT: return Failed(OpenFailedText(path, TR("文件不完整，可能已经损坏")));
    case PRG_TOO_MANY_RECORDS: return Failed(OpenFailedText(path, TR("记录超过 255 条，文件可能已经损坏")));
    }
    return Failed(OpenFailedText(path, TR("无法读取")));
}

Outcome LoadRegisters(const std::string& path, CRegisterTable& table, RegisterEncoding nEncoding)
{
    if (path.empty())
        return Outcome();
    NoteInput(path);
    const RegisterFileRead read = ReadRegisterFile(path, table, nEncoding);
    // Two different failures: the file could not be opened, or it was read and the table still
    // holds no register.
    if (!read.bOpened)
        return Failed(OpenFailedText(path, read.strReason));
    if (table.GetCount() == 0)
        return Failed(NoRegistersMessage(GetFileName(path)));
    return Outcome();
}

Outcome LoadRegisters(const ParsedArgs& args, CRegisterTable& table)
{
    return LoadRegisters(args.strRegisters, table, GetRegisterEncoding(args));
}

// Needs at least one operand, as front() on an empty list is undefined. A bad program is reported
// before the register file is touched.
Outcome LoadInputs(const ParsedArgs& args, CProgramStore& store, CRegisterTable& table)
{
    Outcome outcome = LoadProgram(args.listOperands.front(), store);
    if (!outcome.IsDone())
        return outcome;
    return LoadRegisters(args, table);
}

Outcome CheckOutputPath(const std::string& path)
{
    struct stat out;
    // stat follows symbolic links. An output that does not exist yet can't be one of the inputs,
    // so a failed stat lets it pass.
    if (path.empty() || ::stat(path.c_str(), &out) != 0)
        return Outcome();
    for (const std::string& input : s_listInputs) {
        struct stat in;
        // Device and inode together identify a file, so a hard link or another spelling of the
        // path is caught too. An input that can no longer be examined is skipped.
        if (::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
            return Failed(FormatText(TR("输出文件“%1”就是输入文件“%2”，不能覆盖输入"),
                                     {GetFileName(path), GetFileName(input)}));
    }
    return Outcome();
}

namespace {

// Writes all bytes to a descriptor that may have come non-blocking (a pipe
// shared with another program): a full pipe is waited for, not an error.
bool WriteDescriptor(int fd, const char* p, size_t n, int& err)
{
    while (n > 0) {
        // A write may take just part of the data: with n at 10 and k at 4, p moves on 4 bytes and
        // 6 remain for the next turn.
        const ssize_t k = ::write(fd, p, n);
        if (k < 0) {
            // A signal came before anything was written, so the same bytes are tried again.
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // Waits without a time limit. The result of poll is not needed, because the next
                // write reports a broken descriptor itself.
                pollfd pfd{fd, POLLOUT, 0};
                ::poll(&pfd, 1, -1);
                continue;
            }
            // Saved at once, since a later library call may change errno. On success err is left
            // untouched.
            err = errno;
            return false;
        }
        p += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

Outcome StandardOutputFailed(int err)
{
    return Failed(FormatText(TR("写入标准输出失败，%1"), {SystemErrorText(err)}));
}

Outcome WriteFailed(const std::string& path, const std::string& reason)
{
    return Failed(FormatText(TR("写入文件“%1”失败，%2"), {GetFileName(path), reason}));
}

}  // namespace

void PrintErrorLine(const std::string& line)
{
    // The LF is added after the cleaning, so it reaches the terminal as a real line end whatever
    // the cleaning does to control characters.
    const std::string text = TerminalSafeText(line) + "\n";
    std::fputs(text.c_str(), stderr);
}

Outcome WriteOutput(const std::string& path, const std::string& utf8, Encoding encoding)
{
    // Checked before any byte is produced, so a refused output leaves the input as it was.
    Outcome check = CheckOutputPath(path);
    if (!check.IsDone())
        return check;
    std::string cleaned;
    if (path.empty() && encoding != Encoding::Bytes)
        cleaned = TerminalSafeText(utf8);
    // A reference avoids copying a large text when no cleaning is needed. Files and Bytes output
    // take the caller's data as it is.
    const std::string& text = path.empty() && encoding != Encoding::Bytes ? cleaned : utf8;
    // Encoding comes after the cleaning, which works on UTF-8 and could not read CP936 bytes.
    const std::string bytes = encoding == Encoding::Gbk ? cp936::Encode(text) : text;
    if (!path.empty()) {
        std::string reason;
        if (!WriteFileAtomic(path, bytes.data(), bytes.size(), &reason))
            return WriteFailed(path, reason);
        return Outcome();
    }
    // The descriptor write bypasses stdio's buffer; without the flush, text printed earlier would
    // come out after this.
    Outcome flushed = FlushStandardOutput();
    if (!flushed.IsDone())
        return flushed;
    int err = 0;
    if (!WriteDescriptor(STDOUT_FILENO, bytes.data(), bytes.size(), err))
        return StandardOutputFailed(err);
    return Outcome();
}

Outcome COutputStream::Open(const std::string& path)
{
    // An empty path marks standard output for Write and Finish too, so Open must come before them.
    m_strPath = path;
    m_failure = CheckOutputPath(path);
    if (!m_failure.IsDone())
        return m_failure;
    if (path.empty()) {
        m_failure = FlushStandardOutput();
        return m_failure;
    }
    std::string reason;
    if (!m_file.Open(path, &reason))
        m_failure = WriteFailed(path, reason);
    return m_failure;
}

// After the first failure nothing more is tried, so the output can't go on with a gap in the
// middle and the first reason is the one reported.
bool COutputStream::Write(const std::string& utf8)
{
    if (!m_failure.IsDone())
        return false;
    if (m_strPath.empty()) {
        int err = 0;
        const std::string text = TerminalSafeText(utf8);
        if (!WriteDescriptor(STDOUT_FILENO, text.data(), text.size(), err))
            m_failure = StandardOutputFailed(err);
    } else {
        std::string reason;
        if (!m_file.Write(utf8.data(), utf8.size(), &reason))
            m_failure = WriteFailed(m_strPath, reason);
    }
    return m_failure.IsDone();
}

Outcome COutputStream::Finish()
{
    // A failed stream is not committed, so a partial file does not replace the old one. Standard
    // output has nothing left to commit, as each piece went out directly.
    if (!m_failure.IsDone() || m_strPath.empty())
        return m_failure;
    std::string reason;
    if (!m_file.Commit(&reason))
        m_failure = WriteFailed(m_strPath, reason);
    return m_failure;
}

Outcome FlushStandardOutput()
{
    // fflush can succeed while ferror still shows an older failure whose errno is gone. The reset
    // keeps an unrelated old errno out of the message, and EIO stands in when none is set.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int err = errno ? errno : EIO;
        // Cleared so that the next flush does not report the same failure again.
        std::clearerr(stdout);
        return StandardOutputFailed(err);
    }
    return Outcome();
}

}  // namespace cli

namespace cli {

// The error carries the full path, not just the file name, so that PATH:LINE:COLUMN can be
// followed from the shell or an editor.
Outcome LoadProgramText(const std::string& path, const CRegisterTable& table, CProgramStore& store)
{
    NoteInput(path);
    std::string text;
    std::string reason;
    if (!ReadFileBytes(path, text, &reason))
        return Failed(OpenFailedText(path, reason));
    TextError error;
    if (!ReadProgramText(text, &table, store, error))
        return Failed(path + ":" + error.Format());
    return Outcome();
}

Outcome LoadProgramOrText(const std::string& path, const CRegisterTable& table, CProgramStore& store)
{
    NoteInput(path);
    std::string bytes;
    std::string reason;
    if (!ReadFileBytes(path, bytes, &reason))
        return Failed(OpenFailedText(path, reason));
    // Files shorter than two bytes go to the text reader, an empty one included. LoadProgram reads
    // the file afresh and notes it a second time.
    if (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0'))
        return LoadProgram(path, store);
    TextError error;
    if (!ReadProgramText(bytes, &table, store, error))
        return Failed(path + ":" + error.Format());
    return Outcome();
}

}  // namespace cli
