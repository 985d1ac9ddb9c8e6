#include "storage/TPendingStudies.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/door/HeldFolders.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileReads.h"
#include "platform/files/FileWrites.h"
#include "platform/files/FolderLock.h"
#include "platform/files/Folders.h"
#include "platform/files/ProcessStamp.h"
#include "platform/numbers/NumberText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarkExtension = ".pending";
// The second line of a mark whose study was stored: "stored <bytes>".
constexpr std::string_view kStoredNote = "stored ";

// The first line of the mark, the stamp of the process that wrote it
// (platform::ProcessStamp); nullopt when the mark is gone, its change having
// ended since the folder was listed, or its read fails (the stream's bad
// state): a stamp not read is no empty one. A mark of an earlier version
// holds a bare pid, which names whatever process has that number now, so it
// proves nothing; an empty mark names no one.
std::optional<std::string> stampIn(const fs::path& mark) {
    const auto in = platform::openInputFile(mark);
    if (!*in) return std::nullopt;
    std::string stamp;
    std::getline(*in, stamp);
    if (in->bad()) return std::nullopt;
    return stamp;
}

// The byte count of a stored note line; nullopt for any other line.
std::optional<std::uintmax_t> notedBytes(std::string_view note) {
    if (!note.starts_with(kStoredNote)) return std::nullopt;
    std::uintmax_t bytes = 0;
    const char* first = note.data() + kStoredNote.size();
    const char* last = note.data() + note.size();
    const auto [end, error] = std::from_chars(first, last, bytes);
    if (error != std::errc() || end != last || first == last) return std::nullopt;
    return bytes;
}

// A mark that ends before its note was written without one; a read that
// fails on the way (the stream's bad state) tells nothing of it.
TPendingStudies::StoredNote noteIn(const fs::path& mark) {
    const auto in = platform::openInputFile(mark);
    if (!*in) return {};
    std::string stamp;
    std::string note;
    const bool noted = std::getline(*in, stamp) && std::getline(*in, note);
    if (in->bad()) return {};
    return {true, noted ? notedBytes(note) : std::nullopt};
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

// A file of that number's study, not its mark.
bool isChangedFileOf(const std::string& name, int number) {
    return isStudyFileOf(name, number) && !namesNumber(name, number, kMarkExtension);
}

// The marks the objects of this process hold: a mark that names this
// process and that none of them holds is one a claim of theirs made. Never
// destroyed: an object that outlives it (a database held by a static) lets
// go of its marks on the program's way out.
std::set<fs::path>& marksHeldHere() {
    static auto* const marks = new std::set<fs::path>;
    return *marks;
}

// A removal of `number` that cannot begin, told by `why` (translated, its
// "%s" the number).
EHolterError refusedRemoval(int number, const std::string& why) {
    return EHolterError(fillPrintfTemplate(why, {platform::formatInt(number)}));
}

template <class Match>
bool anyRegularFile(const fs::path& folder, Match match) {
    const std::vector<std::string> names = platform::listFiles(folder, "*");
    return std::any_of(names.begin(), names.end(), match);
}

template <class Match>
void removeMatching(const fs::path& folder, Match match) {
    for (const std::string& name : platform::listEntries(folder, "*"))
        if (match(name)) platform::deleteFile(folder / name);
}

}  // namespace

TPendingStudies::TPendingStudies(fs::path databaseFolder, fs::path stagingFolder)
    : folder(std::move(databaseFolder)), staging(std::move(stagingFolder)) {}

fs::path TPendingStudies::markOf(int number) const {
    return staging / (platform::formatIntPadded(number, 8) + std::string(kMarkExtension));
}

TPendingStudies::~TPendingStudies() {
    for (const int number : held) marksHeldHere().erase(markOf(number));
}

// A mark written whose name a look cannot confirm (a look at it that fails
// while its reads work) is told taken: it is this claim's all the same when
// it names this process and no object of it holds it.
bool TPendingStudies::claim(int number) {
    const bool claimed = writeMark([&] {
        const std::string stamp = platform::currentProcessStamp();
        return platform::writeNewFileAtomically(markOf(number), stamp) ||
               (stampIn(markOf(number)) == stamp && !marksHeldHere().contains(markOf(number)));
    });
    if (claimed) hold(number);
    return claimed;
}

void TPendingStudies::hold(int number) {
    held.insert(number);
    marksHeldHere().insert(markOf(number));
}

void TPendingStudies::beginRemoval(int number) {
    if (held.contains(number)) {
        dropNote(number);
        return;
    }
    bool claimed = false;
    try {
        claimed = claim(number);
    } catch (const platform::EFolderRefused&) {
        throw;
    } catch (const EHolterError&) {
        claimed = claimEmpty(number);
    }
    if (!claimed) takeOver(number);
}

// A mark no running process holds is a change cut short, or a study a start
// kept in doubt: the removal makes it its own, without the note of a stored
// study (see dropNote), so that a removal cut short is finished by the next
// open. Where the stamp cannot be written (a full drive) the mark is made
// empty, which needs no space and names no owner, as claimEmpty does. A
// start judging the marks, and another removal taking one over, keep to the
// same lock.
void TPendingStudies::takeOver(int number) {
    const platform::FolderLock lock(folder);
    const fs::path mark = markOf(number);
    const std::optional<std::string> stamp = stampIn(mark);
    if (!stamp && platform::lookAt(mark).found())
        throw refusedRemoval(
            number, platform::translate("El estudio %s no se puede borrar ahora: no se puede "
                                        "saber si otro programa lo está cambiando. Vuelva a "
                                        "intentarlo más tarde."));
    if (!stamp || platform::isRunningProcessStamp(*stamp))
        throw refusedRemoval(
            number, platform::translate("El estudio %s no se puede borrar ahora: otro programa "
                                        "lo está cambiando. Vuelva a intentarlo cuando ese "
                                        "programa termine."));
    try {
        platform::writeFileAtomically(mark, platform::currentProcessStamp());
    } catch (const platform::EFolderRefused&) {
        throw;
    } catch (const EHolterError&) {
        if (const std::error_code cut = platform::truncateFile(mark, 0))
            platform::failWriting("error writing file: " + mark.string(), "truncate", cut.value(),
                                  mark);
    }
    hold(number);
}

bool TPendingStudies::claimEmpty(int number) {
    const bool claimed = writeMark([&] {
        const int fd = platform::openForWriting(markOf(number), platform::Opening::CreateNew, 0644);
        if (fd < 0 && errno == EEXIST) return false;
        const std::error_code flushed = fd >= 0 ? platform::flushFile(fd, markOf(number))
                                                : std::error_code(errno, std::generic_category());
        const bool written = fd >= 0 && !flushed;
        const int error = flushed.value();
        if (fd >= 0) platform::closeFile(fd, markOf(number));
        if (!written)
            platform::failWriting("error writing file: " + markOf(number).string(),
                                  fd >= 0 ? "fsync" : "open", error, markOf(number));
        return true;
    });
    if (claimed) hold(number);
    return claimed;
}

// Another program removes the staging folder when its last mark there ends,
// which may fall between making the folder and writing a mark in it: the
// write is then tried again in a folder made anew.
template <class Write>
bool TPendingStudies::writeMark(Write write) {
    constexpr int kTries = 8;
    for (int attempt = 1;; ++attempt) {
        try {
            makeStaging();
            return write();
        } catch (...) {
            if (attempt < kTries && !platform::lookAt(staging).folder()) continue;
            removeEmptyStaging();
            throw;
        }
    }
}

// The folder's own error is thrown, not the one of a mark written into a
// folder that is not there: a drive too full for a new folder is told so.
void TPendingStudies::makeStaging() const {
    if (!platform::createFolder(staging))
        platform::failWriting("error creating folder: " + staging.string(), "mkdir", errno,
                              staging);
}

// The stamp is written without a line end, so the note begins right after it.
void TPendingStudies::noteStored(int number, std::uintmax_t recordingBytes) {
    if (!held.contains(number)) return;
    platform::writeFileAtomically(
        markOf(number), platform::currentProcessStamp() + "\n" + std::string(kStoredNote) +
                            platform::formatInt(static_cast<long long>(recordingBytes)));
    noted.insert(number);
}

TPendingStudies::StoredNote TPendingStudies::storedNote(int number) const {
    return noteIn(markOf(number));
}

// A removal begun under a mark that says its study was stored must not leave
// a study half removed that the next open would keep: the note goes first.
void TPendingStudies::dropNote(int number) {
    if (!noted.contains(number)) return;
    const std::error_code cut = platform::truncateFile(
        markOf(number), static_cast<long long>(platform::currentProcessStamp().size()));
    if (cut)
        platform::failWriting("error writing file: " + markOf(number).string(), "truncate",
                              cut.value(), markOf(number));
    noted.erase(number);
}

void TPendingStudies::end(int number) {
    if ((held.contains(number) || !heldByRunningProcess(number)) &&
        platform::deleteFile(markOf(number))) {
        if (held.erase(number) != 0) marksHeldHere().erase(markOf(number));
        noted.erase(number);
    }
    removeEmptyStaging();
}

void TPendingStudies::removeEmptyStaging() const {
    platform::tidyEmptyFolder(staging);  // only when empty
}

std::vector<int> TPendingStudies::abandoned() const {
    std::vector<int> numbers;
    for (const std::string& name : platform::listFiles(staging, "*.pending")) {
        const int number = platform::leadingInt(name);
        if (number <= 0 || !namesNumber(name, number, kMarkExtension)) continue;
        const std::optional<std::string> stamp = stampIn(staging / name);
        if (stamp && !platform::isRunningProcessStamp(*stamp)) numbers.push_back(number);
        if (!stamp && platform::lookAt(staging / name).found())
            platform::logWarning("storage", "study " + platform::formatInt(number) +
                                                " was left marked by a change whose mark " +
                                                (staging / name).string() +
                                                " cannot be read: it is kept as it is and "
                                                "judged again at the next start");
    }
    return numbers;
}

bool TPendingStudies::heldByRunningProcess(int number) const {
    const std::optional<std::string> stamp = stampIn(markOf(number));
    return stamp && platform::isRunningProcessStamp(*stamp);
}

bool TPendingStudies::markedElsewhere(int number) const {
    return !held.contains(number) && platform::fileExists(markOf(number));
}

bool TPendingStudies::hasLeftoverFiles(int number) const {
    const auto ofNumber = [number](const std::string& name) {
        return isChangedFileOf(name, number);
    };
    return (anyRegularFile(folder, ofNumber) || anyRegularFile(staging, ofNumber)) &&
           !heldByRunningProcess(number);
}

bool TPendingStudies::hasStagedFiles(int number) const {
    return anyRegularFile(
        staging, [number](const std::string& name) { return isChangedFileOf(name, number); });
}

void TPendingStudies::removeFiles(int number) const {
    removeMatching(folder,
                   [number](const std::string& name) { return isStudyFileOf(name, number); });
    removeMatching(staging,
                   [number](const std::string& name) { return isChangedFileOf(name, number); });
}
