#include "storage/TPendingStudies.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/NumberText.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarkExtension = ".pending";

// The pid a mark holds; 0 when it cannot be read.
int ownerOf(const fs::path& mark) {
    std::ifstream in(mark);
    std::string text;
    std::getline(in, text);
    return platform::parseInt(text).value_or(0);
}

bool isRunning(long long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// "%08d" followed by `rest` exactly.
bool namesNumber(const std::string& name, int number, std::string_view rest) {
    const std::string prefix = platform::formatIntPadded(number, 8);
    return name.size() == prefix.size() + rest.size() && name.starts_with(prefix) &&
           name.ends_with(rest);
}

// "%08d.<ext>" with one extension: the per-study files, not their dated
// damaged copies ("%08d.report.damaged-...").
bool isStudyFileOf(const std::string& name, int number) {
    const std::string prefix = platform::formatIntPadded(number, 8) + ".";
    return name.starts_with(prefix) && name.size() > prefix.size() &&
           name.find('.', prefix.size()) == std::string::npos;
}

template <class Match>
void removeMatching(const fs::path& folder, Match match) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (match(entry.path().filename().string())) platform::deleteFile(entry.path());
}

}  // namespace

TPendingStudies::TPendingStudies(fs::path databaseFolder, fs::path stagingFolder)
    : folder(std::move(databaseFolder)), staging(std::move(stagingFolder)) {}

fs::path TPendingStudies::markOf(int number) const {
    return staging / (platform::formatIntPadded(number, 8) + std::string(kMarkExtension));
}

void TPendingStudies::begin(int number) {
    platform::createFolder(staging);
    platform::writeFileAtomically(markOf(number), platform::formatInt(::getpid()));
}

void TPendingStudies::end(int number) {
    platform::deleteFile(markOf(number));
    std::error_code ignored;
    fs::remove(staging, ignored);  // only when empty
}

std::vector<int> TPendingStudies::abandoned() const {
    std::vector<int> numbers;
    for (const std::string& name : platform::listFiles(staging, "*.pending")) {
        const int number = platform::leadingInt(name);
        if (number <= 0 || !namesNumber(name, number, kMarkExtension)) continue;
        if (!isRunning(ownerOf(staging / name))) numbers.push_back(number);
    }
    return numbers;
}

void TPendingStudies::removeFiles(int number) const {
    removeMatching(folder,
                   [number](const std::string& name) { return isStudyFileOf(name, number); });
    removeMatching(staging, [number](const std::string& name) {
        return isStudyFileOf(name, number) && !namesNumber(name, number, kMarkExtension);
    });
}
