#include "platform/hold/RemovalTurn.h"

#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::size_t kNonceDigits = 16;
using FileTime = std::chrono::system_clock::time_point;

// "HOLD.removing" (as an earlier program named its one mark) or
// "HOLD.removing.<16 hex digits>"; not the temporary file of a mark being
// written.
bool isMarkName(std::string_view name) {
    const std::string_view base = RemovalTurn::kMarkName;
    if (!name.starts_with(base)) return false;
    name.remove_prefix(base.size());
    if (name.empty()) return true;
    return name.size() == kNonceDigits + 1 && name[0] == '.' &&
           name.find_first_not_of("0123456789abcdef", 1) == std::string_view::npos;
}

// `now` is the folder's clock: the time of a mark just written there.
bool isAbandoned(const HoldFile& mark, std::optional<FileTime> now) {
    const HoldOwner& remover = mark.owner();
    if (remover.onThisMachine()) return remover.endedHere();
    return now && *now - mark.modified() > RemovalTurn::kAbandonedAge;
}

enum class Verdict { AtWork, Unreadable, Ended };

// A mark written in place is empty or half a mark for a moment: its program
// is at work on it until the writer's time is up. After that it is the
// leftover of a program that ended where locks would have shown its writer;
// where there are none, a writer held up cannot be told from one that ended.
Verdict judged(const HoldFile& mark, std::optional<FileTime> now) {
    const HoldFile::Lock lock = mark.lockOfOthers();
    if (lock == HoldFile::Lock::Busy) return Verdict::AtWork;
    if (mark.unfinished()) {
        if (!now || *now - mark.modified() <= HoldFile::kWriterTime) return Verdict::AtWork;
        return lock == HoldFile::Lock::Unsupported ? Verdict::Unreadable : Verdict::Ended;
    }
    if (mark.kind() == HoldFile::Kind::Unreadable) return Verdict::Unreadable;
    return isAbandoned(mark, now) ? Verdict::Ended : Verdict::AtWork;
}

RemovalTurn::Marks marksIn(const fs::path& folder, const fs::path& ownPath,
                           std::optional<FileTime> now) {
    RemovalTurn::Marks marks;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path() == ownPath || !isMarkName(entry->path().filename().string())) continue;
        auto mark = std::make_unique<HoldFile>(entry->path());
        if (mark->kind() == HoldFile::Kind::Missing) continue;
        switch (judged(*mark, now)) {
            case Verdict::AtWork:
                if (!marks.atWork) marks.atWork = std::move(mark);
                break;
            case Verdict::Unreadable:
                marks.unreadable = std::move(mark);
                return marks;
            case Verdict::Ended:
                if (mark->unchanged()) ::unlink(mark->path().c_str());
                break;
        }
    }
    return marks;
}

}  // namespace

std::string RemovalTurn::uniqueName(std::string_view base) {
    std::random_device source;
    const unsigned long long nonce = (static_cast<unsigned long long>(source()) << 32) ^
                                     static_cast<unsigned long long>(source());
    char digits[kNonceDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", nonce);
    return std::string(base) + "." + digits;
}

RemovalTurn::RemovalTurn(const fs::path& folder) : ownPath(folder / uniqueName(kMarkName)) {
    ownMark = writeNewFileKeptOpen(ownPath, HoldOwner::ofThisProcess().text(),
                                   [](int fd) { HoldFile::lockSoon(fd); });
    others = marksIn(folder, ownPath, ownMark >= 0 ? HoldFile::modifiedOf(ownMark) : std::nullopt);
}

std::string RemovalTurn::movedName() const {
    const std::string mark = ownPath.filename().string();
    return kMovedName + mark.substr(std::string_view(kMarkName).size());
}

bool RemovalTurn::markOfMovedAtWork(const fs::path& moved, std::optional<FileTime> now) {
    const std::string name = moved.filename().string();
    if (!name.starts_with(kMovedName)) return false;
    const HoldFile mark(moved.parent_path() /
                        (kMarkName + name.substr(std::string_view(kMovedName).size())));
    return mark.kind() != HoldFile::Kind::Missing && judged(mark, now) != Verdict::Ended;
}

RemovalTurn::~RemovalTurn() {
    if (ownMark < 0) return;
    ::unlink(ownPath.c_str());
    ::close(ownMark);
}

RemovalTurn::Marks RemovalTurn::lookAtMarks(const fs::path& folder) {
    return marksIn(folder, {}, std::nullopt);
}

}  // namespace platform
