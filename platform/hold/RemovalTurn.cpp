#include "platform/hold/RemovalTurn.h"

#include <unistd.h>

#include <string>
#include <system_error>

#include "platform/door/HeldFolders.h"
#include "platform/door/WriteChecks.h"
#include "platform/files/AtomicFile.h"
#include "platform/hold/HoldNames.h"
#include "platform/hold/HoldPace.h"
#include "platform/hold/HoldSteps.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

using FileTime = std::chrono::system_clock::time_point;

// `now` is the folder's clock: the time of a mark just written there.
bool isAbandoned(const HoldFile& mark, std::optional<FileTime> now) {
    const HoldOwner& remover = mark.owner();
    if (remover.onThisMachine()) return remover.endedHere();
    return now && *now - mark.modified() > RemovalTurn::kAbandonedAge;
}

enum class Verdict { AtWork, Unreadable, Ended };

// A mark written in place is empty or half a mark for a moment: its program
// is at work on it until the writer's time is up. After that it is the
// leftover of a start that ended, on every disk: a writer only held up that
// long finds, once it has written, that its name no longer names its mark,
// and takes no turn.
Verdict judged(const HoldFile& mark, std::optional<FileTime> now) {
    if (mark.lockedElsewhere()) return Verdict::AtWork;
    if (mark.unfinished()) {
        if (!now || *now - mark.modified() <= HoldPace::current().writer) return Verdict::AtWork;
        return Verdict::Ended;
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
        if (entry->path() == ownPath ||
            !HoldNames::isOf(HoldNames::kMark, entry->path().filename().string()))
            continue;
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
                heldFolders::refuseOnceEnded(folder);
                if (mark->unchanged()) ::unlink(mark->path().c_str());
                break;
        }
    }
    return marks;
}

}  // namespace

RemovalTurn::RemovalTurn(const fs::path& folder)
    : ownPath(folder / HoldNames::unique(HoldNames::kMark)) {
    heldFolders::refuseOnceEnded(folder);
    ownMark = writeNewFileKeptOpen(ownPath, HoldOwner::ofThisProcess().text(), [this](int fd) {
        if (namesOpenFile(ownPath, fd)) holdSteps::reach("mark created");
        return HoldFile::lockSoon(fd) != HoldFile::Lock::Busy;
    });
    others = marksIn(folder, ownPath, ownMark >= 0 ? HoldFile::modifiedOf(ownMark) : std::nullopt);
}

fs::path RemovalTurn::movedPath() const { return HoldNames::movedOf(ownPath); }

bool RemovalTurn::markOfMovedAtWork(const fs::path& moved, std::optional<FileTime> now) {
    if (!HoldNames::isOf(HoldNames::kMoved, moved.filename().string())) return false;
    const HoldFile mark(HoldNames::markOf(moved));
    return mark.kind() != HoldFile::Kind::Missing && judged(mark, now) != Verdict::Ended;
}

// Once writes have ended the mark stays: a mark of an ended process of this
// computer is no program at work.
RemovalTurn::~RemovalTurn() {
    if (ownMark < 0) return;
    if (!heldFolders::writesEnded()) ::unlink(ownPath.c_str());
    ::close(ownMark);
}

RemovalTurn::Marks RemovalTurn::lookAtMarks(const fs::path& folder, std::optional<FileTime> now) {
    return marksIn(folder, {}, now);
}

}  // namespace platform
