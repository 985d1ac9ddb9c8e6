#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/HeldFolders.h"
#include "platform/hold/HoldOwner.h"

namespace platform {

// The hold this program took, from the moment it was created until it is
// let go: what every write into the folder asks (HeldFolders.h), and what
// the renewal (HoldRenewal) renews.
//
// The hold is this program's own when "HOLD", read by its name, names the
// file it keeps open and holds this program's text: a network folder may
// keep a replaced file's inode number (sshfs), so the name alone tells
// nothing there. A confirmation counts for one renewal period, on a clock
// that also counts the time the computer slept; a write that finds it older
// looks at the hold itself first. So a program stopped or asleep anywhere in
// its work writes nothing after it resumes if its hold was taken meanwhile;
// only a stop between that look and the write itself escapes it.
//
// The hold is lost for good when "HOLD" holds another program's hold, or
// when it names nothing or another file on two looks a moment apart (another
// program's start may move it aside and put it back): then nothing more is
// confirmed, and the file is never removed at the end.
class OwnHold : public FolderHolder {
public:
    // `file` the hold's name, `fd` the file created there (kept open and
    // locked by this object, closed when it ends), `own` the text written.
    OwnHold(std::filesystem::path file, int fd, HoldOwner own);
    ~OwnHold() override;
    OwnHold(const OwnHold&) = delete;
    OwnHold& operator=(const OwnHold&) = delete;

    bool confirm() override;
    std::optional<FolderLoss> loss() const override;
    // Removes the hold file while it is this program's own; from then on
    // nothing is confirmed. Once only: later calls do nothing.
    void letGo() override;

    // Confirms the hold by a look and writes the next renewal count into the
    // open file, flushed so that other computers' reads see it. False once
    // the hold is lost or let go.
    bool renew();

    int descriptor() const { return fd; }

private:
    enum class Seen { Own, Another, Unclear };
    struct Look {
        Seen seen;
        FolderLoss loss;
    };

    bool confirmedRecently() const;
    bool confirmByLooking();
    Look lookOnce(const std::filesystem::path& name) const;
    void lose(FolderLoss why);

    const std::filesystem::path file;
    const int fd;
    HoldOwner own;
    mutable std::mutex looking;  // one look or renewal at a time, and the end
    // When the hold was last found this program's own (CLOCK_BOOTTIME, ns;
    // 0 never), and why it is held no more (-1 while held; LetGo once let
    // go, which happens once only).
    std::atomic<std::int64_t> confirmedAt{0};
    std::atomic<int> lostAs{-1};
};

}  // namespace platform
