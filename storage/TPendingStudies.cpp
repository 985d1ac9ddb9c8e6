#include "storage/TPendingStudies.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <istream>
#include <optional>
#include <random>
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
#include "platform/files/Folders.h"
#include "platform/numbers/NumberText.h"
#include "platform/sharing/FolderLock.h"
#include "platform/sharing/ProcessStamp.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMarkExtension = ".pending";
// The second line of a mark whose study was stored: "stored <bytes>".
constexpr std::string_view kStoredNote = "stored ";

// The lines after the stamp that say what the change is, and where.
constexpr std::string_view kClaimLine = "claim ";
constexpr std::string_view kRemovalLine = "removal";
// Last, after "removal": the removal of the study's record not confirmed.
constexpr std::string_view kUnconfirmedLine = "unconfirmed";
constexpr std::string_view kHostLine = "host ";
constexpr std::string_view kMachineLine = "machine ";

// The whole text of the mark; nullopt when the mark is gone, its change
// having ended since the folder was listed, or its read fails (the stream's
// bad state): a text not read is no empty one.
std::optional<std::string> textOf(const fs::path& mark) {
    const auto in = platform::openInputFile(mark);
    if (!*in) return std::nullopt;
    std::string text;
    char piece[256];
    while (in->read(piece, sizeof piece) || in->gcount() > 0)
        text.append(piece, static_cast<std::size_t>(in->gcount()));
    if (platform::readFailed(*in)) return std::nullopt;
    return text;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = std::min(text.find('\n'), text.size());
        lines.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// The first line of the mark's text, the stamp of the process that wrote it
// (platform::ProcessStamp). A mark of an earlier
// version holds a bare pid, which names whatever process has that number
// now, so it proves nothing; an empty mark names no one.
std::string stampOf(std::string_view text) {
    const std::vector<std::string_view> lines = linesOf(text);
    return lines.empty() ? std::string() : std::string(lines.front());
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

// What a mark says besides its stamp. Its note is its second line, where
// the earlier versions that read marks look for it.
struct Meaning {
    std::optional<std::string> note;  // the "stored <bytes>" line
    bool removal = false;
    // The computer of the process that wrote it; none in marks of earlier
    // versions and in empty ones.
    std::optional<platform::Computer> computer;
    bool unconfirmed = false;
};

Meaning meaningOf(std::string_view text) {
    Meaning meaning;
    std::vector<std::string_view> lines = linesOf(text);
    if (lines.empty()) return meaning;
    lines.erase(lines.begin());
    if (!lines.empty() && notedBytes(lines.front())) meaning.note = std::string(lines.front());
    platform::Computer computer;
    for (const std::string_view line : lines) {
        if (line == kRemovalLine) meaning.removal = true;
        if (line == kUnconfirmedLine) meaning.unconfirmed = true;
        if (line.starts_with(kHostLine)) computer.host = line.substr(kHostLine.size());
        if (line.starts_with(kMachineLine)) computer.machine = line.substr(kMachineLine.size());
    }
    if (!computer.host.empty()) meaning.computer = computer;
    return meaning;
}

// The text of a mark of this process: the stamp written without a line end
// when nothing follows it, as earlier versions wrote it.
std::string markText(const Meaning& meaning, const std::string& nonce) {
    const platform::Computer& computer = platform::thisComputer();
    std::string text = platform::currentProcessStamp();
    if (meaning.note) text += "\n" + *meaning.note;
    text += "\n" + std::string(kClaimLine) + nonce;
    text += "\n" + std::string(kHostLine) + computer.host;
    text += "\n" + std::string(kMachineLine) + computer.machine;
    if (meaning.removal) text += "\n" + std::string(kRemovalLine);
    if (meaning.unconfirmed) text += "\n" + std::string(kUnconfirmedLine);
    return text;
}

// The text of that mark once the removal of its study's record is
// confirmed.
std::string confirmedText(Meaning meaning, const std::string& nonce) {
    meaning.unconfirmed = false;
    return markText(meaning, nonce);
}

// Whether the mark's text names a process of another computer, whose end
// cannot be known here: it may still hold the folder, and write there.
bool ofAnotherComputer(std::string_view text) {
    const Meaning meaning = meaningOf(text);
    return meaning.computer && !platform::isThisComputer(*meaning.computer);
}

// Whether the process that wrote the mark's text may be at work: one of this
// computer that runs, or one of another computer. A mark of an earlier
// version names no computer, and is judged by its stamp alone.
bool mayBeAtWork(std::string_view text) {
    return platform::isRunningProcessStamp(stampOf(text)) || ofAnotherComputer(text);
}

// Drawn afresh for each claim: processes forked from one parent would share
// any generator's state.
std::string newNonce() {
    std::random_device source;
    const unsigned long long drawn = (static_cast<unsigned long long>(source()) << 32) ^
                                     static_cast<unsigned long long>(source());
    char digits[17] = {};
    std::to_chars(std::begin(digits), std::end(digits) - 1, drawn, 16);
    return digits;
}

// A mark that ends before its note was written without one; a read that
// fails on the way tells nothing of it.
TPendingStudies::StoredNote noteIn(const fs::path& mark) {
    const std::optional<std::string> text = textOf(mark);
    if (!text) return {};
    const Meaning meaning = meaningOf(*text);
    return {true, meaning.note ? notedBytes(*meaning.note) : std::nullopt};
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

// The names of the matching entries that could not be removed.
template <class Match>
std::vector<std::string> removeMatching(const fs::path& folder, Match match) {
    std::vector<std::string> left;
    for (const std::string& name : platform::listEntries(folder, "*"))
        if (match(name) && !platform::deleteFile(folder / name)) left.push_back(name);
    return left;
}

}  // namespace

TPendingStudies::TPendingStudies(fs::path databaseFolder, fs::path stagingFolder)
    : folder(std::move(databaseFolder)), staging(std::move(stagingFolder)) {}

fs::path TPendingStudies::markOf(int number) const {
    return staging / (platform::formatIntPadded(number, 8) + std::string(kMarkExtension));
}

bool TPendingStudies::claim(int number) { return claimMarked(number, false); }

// A mark written whose name a look cannot confirm (a look at it that fails
// while its reads work) is told taken: it is this claim's all the same when
// it reads as this claim wrote it, nonce and all. A mark some other claim
// left, of this process too (an earlier database object's), is not.
bool TPendingStudies::claimMarked(int number, bool removal) {
    const std::string nonce = newNonce();
    const Meaning meaning{std::nullopt, removal, std::nullopt, removal};
    const std::string text = markText(meaning, nonce);
    const bool claimed = writeMark([&] {
        return platform::writeNewFileAtomically(markOf(number), text) ||
               textOf(markOf(number)) == text;
    });
    if (claimed) hold(number, nonce, removal);
    if (claimed && removal) unconfirmed[number] = confirmedText(meaning, nonce);
    return claimed;
}

void TPendingStudies::hold(int number, const std::string& nonce, bool removal) {
    held[number] = nonce;
    if (removal) removals.insert(number);
}

std::vector<int> TPendingStudies::heldNumbers() const {
    std::vector<int> numbers;
    for (const auto& [number, nonce] : held) numbers.push_back(number);
    return numbers;
}

void TPendingStudies::beginRemoval(int number, bool filesFirst) {
    if (held.contains(number)) {
        if (filesFirst) cutToStamp(number);
        return;
    }
    bool claimed = false;
    try {
        claimed = claimMarked(number, !filesFirst);
    } catch (const platform::EFolderRefused&) {
        throw;
    } catch (const EHolterError&) {
        if (!filesFirst) throw;
        claimed = claimEmpty(number);
    }
    if (!claimed) takeOver(number, filesFirst);
}

bool TPendingStudies::marksRemoval(int number) const {
    const std::optional<std::string> text = textOf(markOf(number));
    return text && meaningOf(*text).removal;
}

bool TPendingStudies::marksUnconfirmedRemoval(int number) const {
    const std::optional<std::string> text = textOf(markOf(number));
    return text && meaningOf(*text).unconfirmed;
}

void TPendingStudies::confirmRemoval(int number) {
    const auto confirmed = unconfirmed.find(number);
    if (confirmed == unconfirmed.end()) return;
    platform::writeFileAtomically(markOf(number), confirmed->second);
    unconfirmed.erase(confirmed);
}

// A mark no running process holds is a change cut short, or a study a start
// kept in doubt: the removal makes it its own. One whose record goes first
// keeps what the mark says (its note of a stored study, that it is a
// removal) and says its record's removal unconfirmed, so that, refused
// before the record went, it leaves the study to be judged as it was, even
// when the refused rewrite is made late; one whose files go first says
// nothing of it, so that,
// cut short, it is finished by the next open. Where the stamp cannot be
// written for a removal whose files go first (a full drive) the mark is
// made empty, which needs no space and names no owner, as claimEmpty does.
// A start judging the marks, and another removal taking one over, keep to
// the same lock.
void TPendingStudies::takeOver(int number, bool filesFirst) {
    const platform::FolderLock lock(folder);
    const fs::path mark = markOf(number);
    const std::optional<std::string> text = textOf(mark);
    if (!text && platform::lookAt(mark).found())
        throw refusedRemoval(
            number, platform::translate("El estudio %s no se puede borrar ahora: no se puede "
                                        "saber si otro programa lo está cambiando. Vuelva a "
                                        "intentarlo más tarde."));
    if (text && ofAnotherComputer(*text))
        throw EHolterError(fillPrintfTemplate(
            platform::translate("El estudio %s no se puede borrar ahora: un programa del "
                                "ordenador %s lo está cambiando, o lo dejó a medias, y solo allí "
                                "se puede saber. Vuelva a intentarlo después de iniciar el "
                                "programa en ese ordenador."),
            {platform::formatInt(number), meaningOf(*text).computer->host}));
    if (!text || mayBeAtWork(*text))
        throw refusedRemoval(
            number, platform::translate("El estudio %s no se puede borrar ahora: otro programa "
                                        "lo está cambiando. Vuelva a intentarlo cuando ese "
                                        "programa termine."));
    Meaning meaning = filesFirst ? Meaning{} : meaningOf(*text);
    meaning.unconfirmed = !filesFirst;
    const std::string nonce = newNonce();
    try {
        platform::writeFileAtomically(mark, markText(meaning, nonce));
    } catch (const platform::EFolderRefused&) {
        throw;
    } catch (const EHolterError&) {
        if (!filesFirst) throw;
        if (const std::error_code cut = platform::truncateFile(mark, 0))
            platform::failWriting("error writing file: " + mark.string(), "truncate", cut.value(),
                                  mark);
    }
    hold(number, nonce, meaning.removal);
    if (meaning.note) noted.insert(number);
    if (meaning.unconfirmed) unconfirmed[number] = confirmedText(meaning, nonce);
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
    if (claimed) hold(number, {}, false);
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

// The note is the second line, right after the stamp, where earlier
// versions look for it.
void TPendingStudies::noteStored(int number, std::uintmax_t recordingBytes) {
    const auto claimed = held.find(number);
    if (claimed == held.end()) return;
    const Meaning meaning{
        std::string(kStoredNote) + platform::formatInt(static_cast<long long>(recordingBytes)),
        removals.contains(number), std::nullopt};
    platform::writeFileAtomically(markOf(number), markText(meaning, claimed->second));
    noted.insert(number);
}

TPendingStudies::StoredNote TPendingStudies::storedNote(int number) const {
    return noteIn(markOf(number));
}

// A removal whose files go first, begun under a mark that says its study was
// stored or that it is a removal whose record goes first, must not leave a
// study half removed that the next open would keep: the mark is cut to its
// stamp first.
void TPendingStudies::cutToStamp(int number) {
    if (!noted.contains(number) && !removals.contains(number) && !unconfirmed.contains(number))
        return;
    const std::error_code cut = platform::truncateFile(
        markOf(number), static_cast<long long>(platform::currentProcessStamp().size()));
    if (cut)
        platform::failWriting("error writing file: " + markOf(number).string(), "truncate",
                              cut.value(), markOf(number));
    noted.erase(number);
    removals.erase(number);
    unconfirmed.erase(number);
}

void TPendingStudies::end(int number) {
    if ((held.contains(number) || !heldByRunningProcess(number)) &&
        platform::deleteFile(markOf(number))) {
        held.erase(number);
        noted.erase(number);
        removals.erase(number);
        unconfirmed.erase(number);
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
        const std::optional<std::string> text = textOf(staging / name);
        if (text && !mayBeAtWork(*text)) numbers.push_back(number);
        if (text && ofAnotherComputer(*text))
            platform::logWarning("storage", "study " + platform::formatInt(number) +
                                                " is marked by a change of a program of computer " +
                                                meaningOf(*text).computer->host +
                                                ", which may still hold the folder: it is left "
                                                "to a start on that computer");
        if (!text && platform::lookAt(staging / name).found())
            platform::logWarning("storage", "study " + platform::formatInt(number) +
                                                " was left marked by a change whose mark " +
                                                (staging / name).string() +
                                                " cannot be read: it is kept as it is and "
                                                "judged again at the next start");
    }
    return numbers;
}

bool TPendingStudies::heldByRunningProcess(int number) const {
    const std::optional<std::string> text = textOf(markOf(number));
    return text && mayBeAtWork(*text);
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

std::vector<std::string> TPendingStudies::removeFiles(int number) const {
    std::vector<std::string> left = removeMatching(
        folder, [number](const std::string& name) { return isStudyFileOf(name, number); });
    const std::vector<std::string> staged = removeMatching(
        staging, [number](const std::string& name) { return isChangedFileOf(name, number); });
    left.insert(left.end(), staged.begin(), staged.end());
    return left;
}
