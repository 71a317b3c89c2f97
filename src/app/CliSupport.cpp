#include "app/CliSupport.h"

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <vector>

#include "app/Cli.h"
#include "files/Cp936.h"
#include "files/FileIO.h"
#include "files/ProgramFile.h"
#include "files/RegisterTable.h"
#include "model/ProgramStore.h"
#include "text/ProgramText.h"

namespace cli {

std::string ToPath(const QString& text) { return QFile::encodeName(text).toStdString(); }

std::string OpenFailedText(const std::string& path, const std::string& reason)
{
    return "打开文件“" + GetFileName(path) + "”失败，" + reason;
}

CCommandArgs::CCommandArgs(const Options& options)
    : m_options(options),
      m_help(QStringList{"h", "help"}),
      m_registers(QStringList{"registers"}, QString(), "FILE"),
      m_encodingOption(QStringList{"encoding"}, QString(), "NAME"),
      m_output(QStringList{"o", "output"}, QString(), "FILE")
{
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    m_parser.addOption(m_help);
    if (m_options.bRegisters)
        m_parser.addOption(m_registers);
    if (m_options.bEncoding)
        m_parser.addOption(m_encodingOption);
    if (m_options.bOutput)
        m_parser.addOption(m_output);
}

Outcome CCommandArgs::Parse(int argc, char** argv)
{
    QStringList args;
    args << QFile::decodeName(argv[0]);
    for (int i = 2; i < argc; ++i)
        args << QFile::decodeName(argv[i]);

    if (!m_parser.parse(args))
        return Usage(m_parser.errorText().toStdString());
    if (m_parser.isSet(m_help)) {
        m_bHelp = true;
        PrintUsage(stdout);
        return Outcome();
    }
    const QStringList files = m_parser.positionalArguments();
    if (files.size() < m_options.nMinFiles)
        return Usage(files.isEmpty() ? "no program file given" : "too few files given");
    if (m_options.nMaxFiles >= 0 && files.size() > m_options.nMaxFiles)
        return Usage(m_options.nMaxFiles == 1 ? "only one program file may be given"
                                              : "too many files given");
    for (const QString& file : files)
        m_files.push_back(ToPath(file));

    if (m_options.bRegisters && m_parser.isSet(m_registers)) {
        m_strRegisters = ToPath(m_parser.value(m_registers));
        if (m_strRegisters.empty())
            return Usage("the register file name is empty");
    }
    if (m_options.bOutput && m_parser.isSet(m_output)) {
        m_strOutput = ToPath(m_parser.value(m_output));
        if (m_strOutput.empty())
            return Usage("the output file name is empty");
    }
    m_encoding = m_options.defaultEncoding;
    if (m_options.bEncoding && m_parser.isSet(m_encodingOption)) {
        const QString name = m_parser.value(m_encodingOption).toLower();
        if (name == "gbk" || name == "cp936")
            m_encoding = Encoding::Gbk;
        else if (name == "utf-8" || name == "utf8")
            m_encoding = Encoding::Utf8;
        else
            return Usage("unknown encoding '" + m_parser.value(m_encodingOption).toStdString() +
                         "' (gbk or utf-8)");
    }
    return Outcome();
}

Outcome LoadProgram(const std::string& path, CProgramStore& store)
{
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
    }
    return Failed(OpenFailedText(path, "无法读取"));
}

Outcome LoadRegisters(const std::string& path, CRegisterTable& table)
{
    if (path.empty())
        return Outcome();
    std::string bytes;
    std::string reason;
    if (!ReadFileBytes(path, bytes, &reason))
        return Failed(OpenFailedText(path, reason));
    table.LoadFromIniBytes(bytes);
    return Outcome();
}

Outcome LoadInputs(const CCommandArgs& args, CProgramStore& store, CRegisterTable& table)
{
    Outcome outcome = LoadProgram(args.m_files.front(), store);
    if (!outcome.IsDone())
        return outcome;
    return LoadRegisters(args.m_strRegisters, table);
}

Outcome WriteOutput(const std::string& path, const std::string& utf8, Encoding encoding)
{
    const std::string bytes = encoding == Encoding::Gbk ? cp936::Encode(utf8) : utf8;
    if (!path.empty()) {
        std::string reason;
        if (!WriteFileAtomic(path, bytes.data(), bytes.size(), &reason))
            return Failed("写入文件“" + GetFileName(path) + "”失败，" + reason);
        return Outcome();
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0)
        return Failed("写入标准输出失败");
    return Outcome();
}

}  // namespace cli

namespace cli {

Outcome LoadProgramText(const std::string& path, const CRegisterTable& table, CProgramStore& store)
{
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
