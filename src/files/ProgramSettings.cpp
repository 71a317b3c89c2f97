/*
 * Keeps a program's simulator, online and scenario settings in a small text file of sections and
 * "key = value" lines. One table ties the known keys to their fields and drives both the formatter
 * and the parser, while unknown keys travel through listOther so that a save writes them back. The
 * file lies beside the program; a copy in the user's state folder, named by a hash of the
 * program's path, stands in when the first cannot be written, and loading looks for the two in
 * that order. Scenario paths are stored relative to the program's folder where possible.
 */
#include "files/ProgramSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include "files/FileDigest.h"
#include "files/FileIO.h"
#include "files/UserFiles.h"
#include "model/Translate.h"

namespace {

// The first line must equal this text after trimming, or the parser refuses the file; changing it
// makes existing files unreadable.
constexpr const char kMagic[] = "# tavrin program settings 1";
constexpr size_t kMaxBytes = 1u << 20;

std::string Trim(const std::string& text)
{
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r')) --e;
    return text.substr(b, e - b);
}

// A value never holds a line break; other control codes become spaces.
std::string OneLine(const std::string& text)
{
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there,
    // pass the "< 0x20" test and turn into spaces. Example: "a\nb " becomes "a b".
    std::string out = text;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    }
    return Trim(out);
}

// Exactly one of the two member pointers is set in each entry: single for a key with one value,
// list for a key that may repeat. The parser tests only single and otherwise uses list, so an
// entry with neither would dereference a null member pointer.
struct Key {
    const char* section;
    const char* key;
    std::string ProgramSettings::*single;
    std::vector<std::string> ProgramSettings::*list;
};
// The order here is the order of the keys within their section in the written file. The section
// names must also appear in the formatter's own list, or their keys would be read but not written.
// "watch" stands in two sections, so a key is identified by section and name together.
const Key kKeys[] = {
    {"simulator", "watch", nullptr, &ProgramSettings::listSimWatches},
    {"simulator", "breakpoint", &ProgramSettings::strBreakpoint, nullptr},
    {"online", "connection", &ProgramSettings::strConnection, nullptr},
    {"online", "unit", &ProgramSettings::strUnit, nullptr},
    {"online", "word-order", &ProgramSettings::strWordOrder, nullptr},
    {"online", "timeout", &ProgramSettings::strTimeout, nullptr},
    {"online", "interval", &ProgramSettings::strInterval, nullptr},
    {"online", "watch", nullptr, &ProgramSettings::listOnlineWatches},
    {"online", "trigger", &ProgramSettings::strTrigger, nullptr},
    {"online", "pre", &ProgramSettings::strPre, nullptr},
    {"online", "post", &ProgramSettings::strPost, nullptr},
    {"scenarios", "file", nullptr, &ProgramSettings::listScenarios},
};

std::string FolderPart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

bool Exists(const std::string& path)
{
    // A stat failure of any kind counts as absent, also a dangling link or a folder that may not
    // be searched.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

// Compares with the bare first line, so a list holding only blank entries still counts as empty,
// as the formatter skips those.
bool ProgramSettings::IsEmpty() const { return FormatProgramSettings(*this) == std::string(kMagic) + "\n"; }

std::string GetProgramSettingsPath(const std::string& strProgramPath)
{
    const size_t slash = strProgramPath.rfind('/');
    const size_t dot = strProgramPath.rfind('.');
    // The dot must lie behind the last slash and not directly after it: "/a/b.prg" gives
    // "/a/b.tavrin", while "/a.b/prog" and "/a/.prg" keep their full text and get the suffix
    // appended.
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)
                                 ? strProgramPath.substr(0, dot)
                                 : strProgramPath;
    return stem + ".tavrin";
}

std::string GetFallbackSettingsPath(const std::string& strProgramPath)
{
    const std::string dir = GetUserStateDir();
    if (dir.empty())
        return std::string();
    // Hashing the absolute path gives a relative and an absolute name of the same file one
    // settings file, and programs of equal name in different folders separate ones. 32 hex digits
    // keep 128 bits of the digest.
    return dir + "/programs/" + Sha256Hex(AbsolutePath(strProgramPath)).substr(0, 32) + ".tavrin";
}

std::string FormatProgramSettings(const ProgramSettings& settings)
{
    std::string text = std::string(kMagic) + "\n";
    std::string section;
    // Writes a section header only when the section changes, and only once a value is about to
    // follow, so a section without values leaves no header.
    auto open = [&](const char* name) {
        if (section != name) {
            section = name;
            text += "[" + section + "]\n";
        }
    };
    for (const char* name : {"simulator", "online", "scenarios"}) {
        for (const Key& key : kKeys) {
            if (std::string(key.section) != name)
                continue;
            if (key.single && !(settings.*key.single).empty()) {
                open(name);
                text += std::string(key.key) + " = " + OneLine(settings.*key.single) + "\n";
            }
            if (key.list) {
                for (const std::string& value : settings.*key.list) {
                    if (OneLine(value).empty())
                        continue;
                    open(name);
                    text += std::string(key.key) + " = " + OneLine(value) + "\n";
                }
            }
        }
    }
    // Keys of a later version, kept as they were.
    for (const OtherSetting& other : settings.listOther) {
        const std::string name = OneLine(other.strSection);
        // The parser refuses an empty name, a name with ']' and an empty key, and one such line
        // would make the whole file fail to load; these entries are dropped instead.
        if (name.empty() || name.find(']') != std::string::npos || OneLine(other.strKey).empty())
            continue;
        // section still holds the last one written above, so entries of that section need no new
        // header. An entry for an earlier section gets a second header of the same name, which the
        // parser accepts.
        if (section != name) {
            section = name;
            text += "[" + section + "]\n";
        }
        text += OneLine(other.strKey) + " = " + OneLine(other.strValue) + "\n";
    }
    return text;
}

bool ParseProgramSettings(const std::string& text, ProgramSettings& settings, std::string* pError)
{
    settings = ProgramSettings();
    size_t pos = 0, nLine = 0;
    std::string section;
    bool bMagic = false;
    // nLine is captured by reference, so the message names the line being read at the time of the
    // call. The settings are reset, so a caller sees no half-read values.
    auto fail = [&](const std::string& why) {
        if (pError)
            *pError = FormatText(TR("第 %1 行：%2"), {std::to_string(nLine), why});
        settings = ProgramSettings();
        return false;
    };
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        // Control codes are spaces, as they would be written.
        std::string line = OneLine(text.substr(pos, end - pos));
        pos = end + 1;
        ++nLine;
        // The byte order mark is dropped from the first line only, and what remains is trimmed
        // again before the comparison.
        if (nLine == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line = OneLine(line.substr(3));
        if (nLine == 1) {
            if (line != kMagic)
                return fail(TR("这不是 Tavrin 程序设置文件"));
            bMagic = true;
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // The size test refuses "[]"; "[ ]" passes it and is caught below, where the trimmed
            // name is empty.
            if (line.back() != ']' || line.size() < 3)
                return fail(TR("节名应写作 [名称]"));
            section = OneLine(line.substr(1, line.size() - 2));
            if (section.empty() || section.find(']') != std::string::npos)
                return fail(TR("节名应写作 [名称]"));
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos || section.empty())
            return fail(section.empty() ? TR("设置不在任何节中") : TR("应写作 键 = 值"));
        // Only the first '=' splits the line, so "trigger = a = b" gives the value "a = b".
        const std::string key = OneLine(line.substr(0, eq)), value = OneLine(line.substr(eq + 1));
        if (key.empty())
            return fail(TR("应写作 键 = 值"));
        bool bKnown = false;
        for (const Key& k : kKeys) {
            if (section != k.section || key != k.key)
                continue;
            bKnown = true;
            // A repeated single key keeps its last value; a list key collects its values in file
            // order.
            if (k.single)
                settings.*k.single = value;
            else
                (settings.*k.list).push_back(value);
        }
        if (!bKnown)
            settings.listOther.push_back({section, key, value});
    }
    // Only an empty text gets here, since a first line either matches or has already failed. nLine
    // is still 0 then and is set to 1 for the message.
    if (!bMagic) {
        nLine = 1;
        return fail(TR("这不是 Tavrin 程序设置文件"));
    }
    return true;
}

ProgramSettingsLoad LoadProgramSettings(const std::string& strProgramPath, ProgramSettings& settings,
                                        std::string* pWarning)
{
    settings = ProgramSettings();
    std::string path = GetProgramSettingsPath(strProgramPath);
    // The fallback is looked up only when no file lies beside the program; a damaged file there is
    // reported, not replaced by the fallback.
    if (!Exists(path)) {
        path = GetFallbackSettingsPath(strProgramPath);
        if (path.empty() || !Exists(path))
            return PROGSET_MISSING;
    }
    std::string bytes, reason;
    if (!ReadFileBytes(path, bytes, &reason)) {
        if (pWarning)
            *pWarning = FormatText(TR("无法读取程序设置“%1”：%2；使用默认设置"), {GetFileName(path), reason});
        return PROGSET_DAMAGED;
    }
    std::string error;
    // The size is tested first, so a file over 1 MiB is not parsed and error stays empty, which
    // selects the "too large" text below.
    if (bytes.size() > kMaxBytes || !ParseProgramSettings(bytes, settings, &error)) {
        if (pWarning)
            *pWarning = FormatText(TR("程序设置“%1”已损坏（%2）；使用默认设置"),
                                   {GetFileName(path), error.empty() ? std::string(TR("文件太大")) : error});
        settings = ProgramSettings();
        return PROGSET_DAMAGED;
    }
    return PROGSET_LOADED;
}

bool SaveProgramSettings(const std::string& strProgramPath, const ProgramSettings& settings,
                         std::string* pWhere, std::string* pError)
{
    const std::string beside = GetProgramSettingsPath(strProgramPath);
    const std::string text = FormatProgramSettings(settings);
    // Nothing set up and no file yet: no file is made.
    if (settings.IsEmpty() && !Exists(beside)) {
        // A fallback left from an earlier save would be loaded next time and bring the cleared
        // settings back, so it is removed.
        const std::string fallback = GetFallbackSettingsPath(strProgramPath);
        if (!fallback.empty())
            ::unlink(fallback.c_str());
        if (pWhere)
            pWhere->clear();
        return true;
    }
    std::string reason;
    if (WriteFileAtomic(beside, text.data(), text.size(), &reason, FILE_NO_SYNC)) {
        // A copy in the state folder from a time the folder was read-only is stale now.
        const std::string fallback = GetFallbackSettingsPath(strProgramPath);
        if (!fallback.empty())
            ::unlink(fallback.c_str());
        if (pWhere)
            *pWhere = beside;
        return true;
    }
    const std::string fallback = GetFallbackSettingsPath(strProgramPath);
    std::string fallbackReason;
    // The folder has to exist before the write, which puts its temporary file there too.
    if (!fallback.empty() && MakeFolders(FolderPart(fallback), &fallbackReason) &&
        WriteFileAtomic(fallback, text.data(), text.size(), &fallbackReason, FILE_NO_SYNC)) {
        if (pWhere)
            *pWhere = fallback;
        return true;
    }
    // The reason given is that of the file beside the program, the place the user knows;
    // fallbackReason is not shown.
    if (pError)
        *pError = FormatText(TR("无法保存程序设置“%1”：%2"), {GetFileName(beside), reason});
    return false;
}

std::string ScenarioPathForSettings(const std::string& strProgramPath, const std::string& strScenarioPath)
{
    const std::string folder = FolderOf(strProgramPath);
    const std::string scenario = AbsolutePath(strScenarioPath);
    // The character after the folder must be a slash: with the folder "/home/p", "/home/p/s/a" is
    // stored as "s/a", while "/home/p2/a" stays absolute. The size test ensures that something is
    // left behind the slash.
    if (!folder.empty() && scenario.size() > folder.size() + 1 &&
        scenario.compare(0, folder.size(), folder) == 0 && scenario[folder.size()] == '/')
        return scenario.substr(folder.size() + 1);
    return scenario.empty() ? strScenarioPath : scenario;
}

std::string ScenarioPathFromSettings(const std::string& strProgramPath, const std::string& strStored)
{
    // The reverse of ScenarioPathForSettings: a relative path is joined to the folder the program
    // is in now, so a program moved together with its scenarios still finds them.
    if (!strStored.empty() && strStored[0] == '/')
        return strStored;
    const std::string folder = FolderOf(strProgramPath);
    return folder.empty() ? strStored : folder + "/" + strStored;
}
