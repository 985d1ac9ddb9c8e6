#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the system temp folder for one test, removed with its
// contents when the object dies (a folder the test made read-only too).
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }
    std::filesystem::path operator/(const std::string& name) const { return folder / name; }
    // path() / name as a string, for the file classes' const char* paths.
    std::string file(const std::string& name) const { return (folder / name).string(); }

private:
    std::filesystem::path folder;
};

// Whole-file reads and writes; a missing file reads empty.
std::string readWholeFile(const std::filesystem::path& path);
void writeWholeFile(const std::filesystem::path& path, const std::string& content);
std::vector<unsigned char> readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);
// The names of the entries of a folder, in the order the folder lists them.
std::vector<std::string> namesIn(const std::filesystem::path& folder);
// Makes the folder and its parents and returns it: a study database folder,
// which the program's hold makes before the database is opened.
std::filesystem::path madeFolder(const std::filesystem::path& path);

// True when the process can write into read-only files and folders (root).
bool runningAsRoot();
