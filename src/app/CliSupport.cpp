#include "app/CliSupport.h"

#include <QFile>
#include <QStringList>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "app/Cli.h"
#include "model/Cp936.h"
#include "files/FileIO.h"
#include "files/OpenSave.h"
#include "files/ProgramFile.h"
#include "files/RegisterFile.h"
#include "model/ProgramStore.h"
#include "model/RegisterTable.h"
#include "text/ProgramText.h"

namespace cli {

namespace {

std::vector<std::string> s_listInputs;

// Length of the UTF-8 sequence at p (at most n bytes), 0 when it is not one.
size_t Utf8SequenceLength(const unsigned char* p, size_t n)
{
    const unsigned char c = p[0];
    size_t len = 0;
    uint32_t min = 0;
    uint32_t cp = 0;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        min = 0x80;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        min = 0x800;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        min = 0x10000;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (len > n)
        return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

}  // namespace

QString ArgText(const char* arg)
{
    QString text;
    const auto* p = reinterpret_cast<const unsigned char*>(arg);
    size_t n = std::char_traits<char>::length(arg);
    while (n > 0) {
        const size_t len = Utf8SequenceLength(p, n);
        if (len == 0) {
            text += QChar(static_cast<char16_t>(0xDC00 + *p));
            ++p;
            --n;
            continue;
        }
        text += QString::fromUtf8(reinterpret_cast<const char*>(p), static_cast<qsizetype>(len));
        p += len;
        n -= len;
    }
    return text;
}

std::string ToPath(const QString& text)
{
    std::string bytes;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool bEnd = i == text.size();
        const char16_t u = bEnd ? 0 : text.at(i).unicode();
        const bool bEscaped =
            !bEnd && u >= 0xDC80 && u <= 0xDCFF && (i == 0 || !text.at(i - 1).isHighSurrogate());
        if (!bEnd && !bEscaped)
            continue;
        bytes += text.mid(start, i - start).toUtf8().toStdString();
        if (bEscaped)
            bytes += static_cast<char>(u - 0xDC00);
        start = i + 1;
    }
    return bytes;
}

std::string OpenFailedText(const std::string& path, const std::string& reason)
{
    return "打开文件“" + GetFileName(path) + "”失败，" + reason;
}

CCommandArgs::CCommandArgs(const Options& options)
    : m_options(options),
      m_help(QStringList{"h", "help"}),
      m_registers(QStringList{"registers"}, QString(), "FILE"),
      m_registerEncodingOption(QStringList{"register-encoding"}, QString(), "NAME"),
      m_encodingOption(QStringList{"encoding"}, QString(), "NAME"),
      m_output(QStringList{"o", "output"}, QString(), "FILE")
{
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    m_parser.addOption(m_help);
    if (m_options.bRegisters) {
        m_parser.addOption(m_registers);
        m_parser.addOption(m_registerEncodingOption);
    }
    if (m_options.bEncoding)
        m_parser.addOption(m_encodingOption);
    if (m_options.bOutput)
        m_parser.addOption(m_output);
}

Outcome CCommandArgs::Parse(int argc, char** argv)
{
    QStringList args;
    args << ArgText(argv[0]);
    for (int i = 2; i < argc; ++i) args << ArgText(argv[i]);

    if (!m_parser.parse(args))
        return Usage(ToPath(m_parser.errorText()));
    if (m_parser.isSet(m_help)) {
        m_bHelp = true;
        PrintUsage(stdout);
        return Outcome();
    }
    const QStringList files = m_parser.positionalArguments();
    if (files.size() < m_options.nMinFiles)
        return Usage(files.isEmpty() ? "没有给出程序文件" : "给出的文件太少");
    if (m_options.nMaxFiles >= 0 && files.size() > m_options.nMaxFiles)
        return Usage(m_options.nMaxFiles == 1 ? "只能给出一个程序文件" : "给出的文件太多");
    for (const QString& file : files) {
        m_files.push_back(ToPath(file));
        NoteInput(m_files.back());
    }

    if (m_options.bRegisters && m_parser.isSet(m_registers)) {
        m_strRegisters = ToPath(m_parser.value(m_registers));
        if (m_strRegisters.empty())
            return Usage("寄存器文件名为空");
        NoteInput(m_strRegisters);
    }
    if (m_options.bRegisters && m_parser.isSet(m_registerEncodingOption)) {
        const QString name = m_parser.value(m_registerEncodingOption).toLower();
        if (name == "gbk" || name == "cp936")
            m_registerEncoding = REG_ENCODING_GBK;
        else if (name == "utf-8" || name == "utf8")
            m_registerEncoding = REG_ENCODING_UTF8;
        else
            return Usage("未知的寄存器文件编码“" + ToPath(m_parser.value(m_registerEncodingOption)) +
                         "”（应为 gbk 或 utf-8）");
    }
    if (m_options.bOutput && m_parser.isSet(m_output)) {
        m_strOutput = ToPath(m_parser.value(m_output));
        if (m_strOutput.empty())
            return Usage("输出文件名为空");
    }
    m_encoding = m_options.defaultEncoding;
    if (m_options.bEncoding && m_parser.isSet(m_encodingOption)) {
        const QString name = m_parser.value(m_encodingOption).toLower();
        if (name == "gbk" || name == "cp936")
            m_encoding = Encoding::Gbk;
        else if (name == "utf-8" || name == "utf8")
            m_encoding = Encoding::Utf8;
        else
            return Usage("未知的编码“" + ToPath(m_parser.value(m_encodingOption)) + "”（应为 gbk 或 utf-8）");
    }
    return Outcome();
}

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
    switch (ReadProgramFile(bytes, store)) {
    case PRG_LOADED: return Outcome();
    case PRG_TOO_SHORT: return Failed(OpenFailedText(path, "文件太短，不是过程文件"));
    case PRG_BAD_CHECKSUM: return Failed(OpenFailedText(path, "文件可能已经损坏"));
    case PRG_BAD_VERSION: return Failed(OpenFailedText(path, "不支持的文件版本"));
    case PRG_BAD_RECORD: return Failed(OpenFailedText(path, "文件中有格式错误的记录"));
    case PRG_CUT: return Failed(OpenFailedText(path, "文件不完整，可能已经损坏"));
    case PRG_TOO_MANY_RECORDS: return Failed(OpenFailedText(path, "记录超过 255 条，文件可能已经损坏"));
    }
    return Failed(OpenFailedText(path, "无法读取"));
}

Outcome LoadRegisters(const std::string& path, CRegisterTable& table, RegisterEncoding nEncoding)
{
    if (path.empty())
        return Outcome();
    NoteInput(path);
    const RegisterFileRead read = ReadRegisterFile(path, table, nEncoding);
    if (!read.bOpened)
        return Failed(OpenFailedText(path, read.strReason));
    if (table.GetCount() == 0)
        return Failed(NoRegistersMessage(GetFileName(path)));
    return Outcome();
}

bool ParseAndLoadInputs(CCommandArgs& args, int argc, char** argv, CProgramStore& store,
                        CRegisterTable& table, Outcome& outcome)
{
    outcome = args.Parse(argc, argv);
    if (!outcome.IsDone() || args.m_bHelp)
        return false;
    outcome = LoadInputs(args, store, table);
    return outcome.IsDone();
}

Outcome LoadInputs(const CCommandArgs& args, CProgramStore& store, CRegisterTable& table)
{
    Outcome outcome = LoadProgram(args.m_files.front(), store);
    if (!outcome.IsDone())
        return outcome;
    return LoadRegisters(args.m_strRegisters, table, args.m_registerEncoding);
}

Outcome CheckOutputPath(const std::string& path)
{
    struct stat out;
    if (path.empty() || ::stat(path.c_str(), &out) != 0)
        return Outcome();
    for (const std::string& input : s_listInputs) {
        struct stat in;
        if (::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
            return Failed("输出文件“" + GetFileName(path) + "”就是输入文件“" + GetFileName(input) +
                          "”，不能覆盖输入");
    }
    return Outcome();
}

namespace {

// Writes all bytes to a descriptor that may have come non-blocking (a pipe
// shared with another program): a full pipe is waited for, not an error.
bool WriteDescriptor(int fd, const char* p, size_t n, int& err)
{
    while (n > 0) {
        const ssize_t k = ::write(fd, p, n);
        if (k < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd pfd{fd, POLLOUT, 0};
                ::poll(&pfd, 1, -1);
                continue;
            }
            err = errno;
            return false;
        }
        p += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

Outcome StandardOutputFailed(int err) { return Failed("写入标准输出失败，" + SystemErrorText(err)); }

}  // namespace

Outcome WriteOutput(const std::string& path, const std::string& utf8, Encoding encoding)
{
    Outcome check = CheckOutputPath(path);
    if (!check.IsDone())
        return check;
    const std::string bytes = encoding == Encoding::Gbk ? cp936::Encode(utf8) : utf8;
    if (!path.empty()) {
        std::string reason;
        if (!WriteFileAtomic(path, bytes.data(), bytes.size(), &reason))
            return Failed("写入文件“" + GetFileName(path) + "”失败，" + reason);
        return Outcome();
    }
    Outcome flushed = FlushStandardOutput();
    if (!flushed.IsDone())
        return flushed;
    int err = 0;
    if (!WriteDescriptor(STDOUT_FILENO, bytes.data(), bytes.size(), err))
        return StandardOutputFailed(err);
    return Outcome();
}

Outcome FlushStandardOutput()
{
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int err = errno ? errno : EIO;
        std::clearerr(stdout);
        return StandardOutputFailed(err);
    }
    return Outcome();
}

}  // namespace cli

namespace cli {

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
    if (bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0'))
        return LoadProgram(path, store);
    TextError error;
    if (!ReadProgramText(bytes, &table, store, error))
        return Failed(path + ":" + error.Format());
    return Outcome();
}

}  // namespace cli
