#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/HoldFile.h"
#include "platform/HoldOwner.h"

namespace platform {

// A program's turn to remove the hold file of a database folder: no two
// programs ever remove one at once, also where the file system has no kernel
// locks. The program creates its own removal mark, "HOLD.removing.<16 hex
// digits>" (exclusively, whole, naming it as a hold does), and then looks
// for the marks of others: it has the turn when none is of a program still
// at work. Of two programs marking at once each sees the other's mark, and
// both step back. A mark whose program has ended is removed on the way: one
// of this computer by its process stamp only, never by its age (a program
// held up for any time keeps its turn), one of another computer, which
// cannot be checked, once it is older than kAbandonedAge. A mark's name is
// never used twice, so removing one by its name never removes another. The
// own mark goes with the object.
class RemovalTurn {
public:
    static constexpr const char* kMarkName = "HOLD.removing";
    static constexpr std::chrono::seconds kAbandonedAge{10};

    // What the marks of a folder say, the own one left out.
    struct Marks {
        // A program still at work on a removal.
        std::optional<HoldOwner> remover;
        // A mark that cannot be read (HoldFile): whether its program is at
        // work cannot be told, so nobody has the turn until it is set aside.
        std::unique_ptr<HoldFile> unreadable;
    };

    explicit RemovalTurn(const std::filesystem::path& folder);
    ~RemovalTurn();
    RemovalTurn(const RemovalTurn&) = delete;
    RemovalTurn& operator=(const RemovalTurn&) = delete;

    bool mine() const { return own.has_value() && !others.remover && !others.unreadable; }
    // Without the turn: why.
    Marks& marksOfOthers() { return others; }

    // The marks of `folder`, without taking a turn (marks of ended programs
    // removed on the way); `ownMark` is left out.
    static Marks lookAtMarks(const std::filesystem::path& folder,
                             const std::filesystem::path& ownMark = {});

private:
    std::optional<std::filesystem::path> own;
    Marks others;
};

}  // namespace platform
