#pragma once

// Where Tavrin keeps what outlives a run for one user, and the list of the
// program files opened last. Qt-free: the folders follow the XDG base
// directory rules from the environment.

#include <cstddef>
#include <string>
#include <vector>

// $XDG_CONFIG_HOME/tavrin (default ~/.config/tavrin); "" when neither
// variable gives an absolute folder.
std::string GetUserConfigDir();
// $XDG_STATE_HOME/tavrin (default ~/.local/state/tavrin); "" likewise.
std::string GetUserStateDir();
// Creates the folder and its missing parents (mode 0700 for new ones).
bool MakeFolders(const std::string& strPath, std::string* pError);

// The last program files opened or saved, newest first, without repeats.
class CRecentFiles {
public:
    static constexpr size_t kMaxFiles = 8;

    // Reads the list; a missing or unreadable file gives an empty list, and
    // lines that are not plausible paths are skipped.
    void Load(const std::string& strListPath);
    bool Save(const std::string& strListPath, std::string* pError) const;
    // Puts the path first; false when the list is as it was (the path was
    // first already, or is not one the list keeps), so it need not be saved.
    bool Add(const std::string& strPath);
    void Remove(const std::string& strPath);
    const std::vector<std::string>& GetFiles() const { return m_files; }

private:
    std::vector<std::string> m_files;
};
