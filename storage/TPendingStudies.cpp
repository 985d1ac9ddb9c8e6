#include "storage/TPendingStudies.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/NumberText.h"
#include "platform/ProcessStamp.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarkExtension = ".pending";

// Whether the process that wrote the mark still runs: its first line is the
// stamp of that process (platform::ProcessStamp). A mark of an earlier
// version holds a bare pid, which names whatever process has that number
// now, so it proves nothing; an empty mark names no one.
bool heldByLiveWriter(const fs::path& mark) {
    std::ifstream in(mark);
    std::string stamp;
    std::getline(in, stamp);
    return platform::isRunningProcessStamp(stamp);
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
bool anyRegularFile(const fs::path& folder, Match match) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::error_code typeError;
        if (match(entry.path().filename().string()) && entry.is_regular_file(typeError))
            return true;
    }
    return false;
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

bool TPendingStudies::claim(int number) {
    platform::createFolder(staging);
    bool claimed = false;
    try {
        claimed = platform::writeNewFileAtomically(markOf(number), platform::currentProcessStamp());
    } catch (...) {
        removeEmptyStaging();
        throw;
    }
    if (claimed) held.insert(number);
    return claimed;
}

void TPendingStudies::beginRemoval(int number) {
    bool claimed = false;
    try {
        claimed = claim(number);
    } catch (const EHolterError&) {
        claimed = claimEmpty(number);
    }
    if (!claimed) throw EHolterError("study in use by another program: " + markOf(number).string());
}

bool TPendingStudies::claimEmpty(int number) {
    platform::createFolder(staging);
    const int fd = ::open(markOf(number).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) return false;
    if (fd < 0 || ::fsync(fd) != 0) {
        if (fd >= 0) ::close(fd);
        removeEmptyStaging();
        throw EHolterError("error writing file: " + markOf(number).string());
    }
    ::close(fd);
    held.insert(number);
    return true;
}

void TPendingStudies::end(int number) {
    if (held.erase(number) > 0 || !heldByRunningProcess(number))
        platform::deleteFile(markOf(number));
    removeEmptyStaging();
}

void TPendingStudies::removeEmptyStaging() const {
    std::error_code ignored;
    fs::remove(staging, ignored);  // only when empty
}

std::vector<int> TPendingStudies::abandoned() const {
    std::vector<int> numbers;
    for (const std::string& name : platform::listFiles(staging, "*.pending")) {
        const int number = platform::leadingInt(name);
        if (number <= 0 || !namesNumber(name, number, kMarkExtension)) continue;
        if (!heldByLiveWriter(staging / name)) numbers.push_back(number);
    }
    return numbers;
}

bool TPendingStudies::heldByRunningProcess(int number) const {
    const fs::path mark = markOf(number);
    return platform::fileExists(mark) && heldByLiveWriter(mark);
}

bool TPendingStudies::markedElsewhere(int number) const {
    return !held.contains(number) && platform::fileExists(markOf(number));
}

bool TPendingStudies::hasLeftoverFiles(int number) const {
    const auto ofNumber = [number](const std::string& name) {
        return isStudyFileOf(name, number) && !namesNumber(name, number, kMarkExtension);
    };
    return (anyRegularFile(folder, ofNumber) || anyRegularFile(staging, ofNumber)) &&
           !heldByRunningProcess(number);
}

void TPendingStudies::removeFiles(int number) const {
    removeMatching(folder,
                   [number](const std::string& name) { return isStudyFileOf(name, number); });
    removeMatching(staging, [number](const std::string& name) {
        return isStudyFileOf(name, number) && !namesNumber(name, number, kMarkExtension);
    });
}
