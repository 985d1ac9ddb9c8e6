#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/hold/HoldFile.h"
#include "platform/hold/HoldOwner.h"

namespace platform {

// A program's turn to remove the hold file of a database folder. The program
// creates its own removal mark (HoldNames::kMark; exclusively,
// naming it as a hold does, and locked before it appears where the file
// system has locks; a mark whose lock stays busy meanwhile is being taken
// away, and gives no turn), keeps it open and locked while the object lives, and
// then looks for the marks of others: it has the turn when none is of a
// program still at work. Of two programs marking at once each sees the
// other's mark, and both step back.
//
// A mark that another process keeps locked is at work, whatever it says and
// however old it is. A mark that nobody keeps locked is judged by what it
// says, and removed on the way once its program has ended: one of this
// computer by its process stamp only, never by its age (a program held up
// for any time keeps its turn); one of another computer, which cannot be
// checked, once it is older than kAbandonedAge on the folder's own clock
// (against the modification time of the own mark, just written in the same
// folder, so that no computer's clock matters). A mark still empty or half
// written is at work for the writer's time (HoldPace); after that it is the
// leftover of a start that ended, removed on the way on every disk: a writer
// held up that long finds, once it has written, that its name no longer names
// its mark (or, where locks work, meets the remover's lock first), and takes
// no turn. Where the file system has no kernel locks, or they do not reach
// from one computer to another, a remover held up between its mark's creation
// and its last byte for longer than the writer's time, or one of another
// computer held up for longer than kAbandonedAge, may lose its turn without
// finding out, and two removers may then be at work at once: DatabaseHold
// removes only the file it judged. A mark's name is never used twice, so
// removing one by its name never removes another. The own mark goes with the
// object.
class RemovalTurn {
public:
    static constexpr std::chrono::seconds kAbandonedAge{10};

    // What the marks of a folder say, the own one left out.
    struct Marks {
        // The mark of a program still at work on a removal: one kept
        // locked, one of a running program of this computer, or one of
        // another computer that is not old (or cannot be dated).
        std::unique_ptr<HoldFile> atWork;
        // A mark that cannot be read (HoldFile: no regular file, too long,
        // naming nobody, and not a mark being written) and that no process
        // keeps locked: whether its program is at work cannot be told, so
        // nobody has the turn until it is set aside.
        std::unique_ptr<HoldFile> unreadable;
    };

    explicit RemovalTurn(const std::filesystem::path& folder);
    ~RemovalTurn();
    RemovalTurn(const RemovalTurn&) = delete;
    RemovalTurn& operator=(const RemovalTurn&) = delete;

    bool mine() const { return ownMark >= 0 && !others.atWork && !others.unreadable; }
    // Without the turn: why.
    Marks& marksOfOthers() { return others; }

    // Where this program moves the hold it removes (HoldNames::movedOf the
    // own mark), so that the file is known for as long as its remover may
    // be at work.
    std::filesystem::path movedPath() const;

    // The marks of `folder` without taking a turn (marks of programs that
    // ended removed on the way), dated against `now` on the folder's clock.
    // Without it a program cannot tell another computer's mark old, nor a
    // mark being written left unfinished: they count as at work.
    static Marks lookAtMarks(const std::filesystem::path& folder,
                             std::optional<std::chrono::system_clock::time_point> now);
    // Whether the remover that moved a hold to `moved` (movedPath()) may
    // still be at work on it: its mark is there and not judged ended,
    // another computer's dated against `now` on the folder's clock.
    static bool markOfMovedAtWork(const std::filesystem::path& moved,
                                  std::optional<std::chrono::system_clock::time_point> now);

private:
    std::filesystem::path ownPath;
    int ownMark = -1;  // open, and locked where the file system allows
    Marks others;
};

}  // namespace platform
