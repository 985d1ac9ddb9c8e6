/*
 * Gives a test a folder of its own and the helpers to fill and inspect it. The byte-vector helpers
 * go through the string ones, and these open files in binary mode, so bytes pass unchanged.
 */
#include "tests/support/TempFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

TempFolder::TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "reridavo-test-XXXXXX").string();
    // mkdtemp writes the unique name over the six X in place, hence the modifiable string.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder = pattern;
}

TempFolder::~TempFolder() {
    // Errors go into a code nobody reads, since a destructor must not throw.
    std::error_code error;
    // Entries can be removed only from a folder its owner may write and search.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(folder, error);
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

std::filesystem::path madeFolder(const std::filesystem::path& path) {
    std::filesystem::create_directories(path);
    return path;
}

std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    return bytes.str();
}

void writeWholeFile(const std::filesystem::path& path, const std::string& content) {
    // The temporary stream closes at the end of the statement, so a read that follows finds the
    // content.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::vector<unsigned char> readFileBytes(const std::filesystem::path& path) {
    const std::string content = readWholeFile(path);
    return {content.begin(), content.end()};
}

void writeFileBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    writeWholeFile(path, std::string(bytes.begin(), bytes.end()));
}

bool runningAsRoot() { return ::geteuid() == 0; }
