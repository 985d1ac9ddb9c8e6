/*
 * Puts this program's removal mark into a folder, then lists the folder and sorts the marks of
 * others. Marking comes before looking: of two programs, the one that looks later finds the
 * other's mark already there. marksIn serves both the constructor, which leaves out its own mark
 * and lends its time as the clock, and lookAtMarks, which has neither.
 */
#include "platform/RemovalTurn.h"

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
    // The dot and 16 digits make 17 characters; a longer suffix, as well as capital letters,
    // fails.
    return name.size() == kNonceDigits + 1 && name[0] == '.' &&
           name.find_first_not_of("0123456789abcdef", 1) == std::string_view::npos;
}

// `now` is the folder's clock: the time of a mark just written there.
bool isAbandoned(const HoldFile& mark, std::optional<FileTime> now) {
    const HoldOwner& remover = mark.owner();
    if (remover.onThisMachine()) return remover.endedHere();
    // A mark exactly 10 seconds old is still respected, one of 11 is abandoned. Without `now` a
    // mark of another computer is never judged abandoned.
    return now && *now - mark.modified() > RemovalTurn::kAbandonedAge;
}

RemovalTurn::Marks marksIn(const fs::path& folder, const fs::path& ownPath,
                           std::optional<FileTime> now) {
    RemovalTurn::Marks marks;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path() == ownPath || !isMarkName(entry->path().filename().string())) continue;
        auto mark = HoldFile::settled(entry->path());
        // The mark may have gone between the listing and this look, its program having finished.
        if (mark->kind() == HoldFile::Kind::Missing) continue;
        // A lock held elsewhere means at work, whatever the mark's text says. The first such mark
        // is kept and the search goes on, since an unreadable one may follow and abandoned ones
        // are still to be removed.
        if (mark->lockedElsewhere() ||
            (mark->kind() == HoldFile::Kind::Hold && !isAbandoned(*mark, now))) {
            if (!marks.atWork) marks.atWork = std::move(mark);
            continue;
        }
        if (mark->kind() == HoldFile::Kind::Unreadable) {
            marks.unreadable = std::move(mark);
            // Ends the search: marks listed after this one are neither looked at nor removed.
            return marks;
        }
        if (mark->stillNamed()) ::unlink(mark->path().c_str());
    }
    return marks;
}

}  // namespace

std::string RemovalTurn::uniqueName(std::string_view base) {
    std::random_device source;
    // Two draws fill 64 bits, and %016llx keeps leading zeros: 0x1f gives "000000000000001f", the
    // length isMarkName asks for.
    const unsigned long long nonce = (static_cast<unsigned long long>(source()) << 32) ^
                                     static_cast<unsigned long long>(source());
    char digits[kNonceDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", nonce);
    return std::string(base) + "." + digits;
}

RemovalTurn::RemovalTurn(const fs::path& folder) : ownPath(folder / uniqueName(kMarkName)) {
    // The descriptor stays open for the object's life, and with it the lock. Whether the lock was
    // had is not asked: without one, the text still names this process.
    ownMark = writeNewFileKeptOpen(ownPath, HoldOwner::ofThisProcess().text(),
                                   [](int fd) { HoldFile::tryLock(fd, LOCK_EX); });
    // With no own mark there is no clock, and readable marks of other computers all count as at
    // work.
    others = marksIn(folder, ownPath, ownMark >= 0 ? HoldFile::modifiedOf(ownMark) : std::nullopt);
}

// The name goes before the descriptor is closed, so that a locked mark is not seen under its name
// with the lock already gone.
RemovalTurn::~RemovalTurn() {
    if (ownMark < 0) return;
    ::unlink(ownPath.c_str());
    ::close(ownMark);
}

RemovalTurn::Marks RemovalTurn::lookAtMarks(const fs::path& folder) {
    return marksIn(folder, {}, std::nullopt);
}

}  // namespace platform
