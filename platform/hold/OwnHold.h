#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/door/HeldFolders.h"
#include "platform/hold/HoldOwner.h"
#include "platform/hold/MountWatch.h"

namespace platform {

// The hold this program took, from the moment it was created until it is
// let go: what every write into the folder asks (WriteChecks.h), and what
// the renewal (HoldRenewal) renews.
//
// The hold is this program's own when "HOLD", read by its name, names the
// file it keeps open and holds this program's text: a network folder may
// keep a replaced file's inode number (sshfs), so the name alone tells
// nothing there. A confirmation counts for one renewal period (stretched
// where the folder answers slowly, lookAndRenew), on a clock that also
// counts the time the computer slept; a write that finds it older
// looks at the hold itself first. So a program stopped or asleep anywhere in
// its work writes nothing after it resumes if its hold was taken meanwhile;
// only a stop between that look and the write itself escapes it.
//
// The hold is lost for good when "HOLD" holds another program's hold, or
// when it names nothing or another file on looks at least
// HoldPace::lossSpan apart (another program's start may move it aside and
// put it back): then nothing more is confirmed, and the file is never
// removed at the end. A look that cannot read "HOLD" (an I/O error, a
// network folder reconnecting) tells nothing: the hold is neither confirmed
// nor lost, and the looks and renewals go on. A renewal that does not reach
// the disk leaves the hold unconfirmed until one does, so that a program
// other computers cannot see renewing writes nothing they could take over.
class OwnHold : public FolderHolder {
public:
    // `file` the hold's name, `fd` the file created there (kept open and
    // locked by this object, closed when it ends), `own` the text written,
    // `drive` the mount point of the drive the folder lies on (none on the
    // system's own disk), watched in the system's list of mounts: a
    // confirmation counts only while the drive is listed, and a drive missing
    // from the list for HoldPace::lossSpan is the folder lost (Gone). So a
    // drive taken down is found at the next answer asked, however recent the
    // last confirmation and however long a renewal's flush takes.
    OwnHold(std::filesystem::path file, int fd, HoldOwner own,
            const std::optional<std::filesystem::path>& drive = std::nullopt);
    ~OwnHold() override;
    OwnHold(const OwnHold&) = delete;
    OwnHold& operator=(const OwnHold&) = delete;

    // A look wanted is made on a thread of this object's own (one at a time,
    // looking again every HoldPace::lookAgain while one cannot read the hold
    // and a caller still waits), so that a look the disk holds up holds up no
    // caller beyond `until`.
    Answer answer(std::chrono::steady_clock::time_point until) override;
    // HoldPace::answerWait.
    std::chrono::milliseconds answerWait() const override;
    // The thread of the look or renewal in progress (the looker's or the
    // renewal's).
    const std::atomic<pid_t>* lookingThread() const override { return &lookingAt; }
    // The answer waited for as a write waits for it (heldFolders::awaitAnswer).
    bool confirm();
    std::optional<FolderLoss> loss() const override;
    // Removes the hold file while it is this program's own; from then on
    // nothing is confirmed. Once only: later calls do nothing.
    void letGo() override;
    void lose(FolderLoss why) override;

    // Confirms the hold by a look and writes the next renewal count into the
    // open file, flushed so that other computers' reads see it. A look that
    // tells nothing renews nothing. False once the hold is lost or let go.
    bool renew();

    int descriptor() const { return fd; }

private:
    // What a look at the hold's name found: the own hold, another program's,
    // nothing or another file there, or nothing it could read.
    enum class Seen { Own, Another, Elsewhere, Unreadable };
    struct Look {
        Seen seen;
        FolderLoss loss;
    };

    bool confirmedRecently() const;
    void lookAtDrive();
    void lookWhileWanted();
    void tellWaiters();
    Answer lookAndRenew(bool renewing);
    Answer lookUntilClear(std::int64_t& lookedAt);
    Look lookOnce(const std::filesystem::path& name) const;
    bool writeRenewal();

    const std::filesystem::path file;
    const int fd;
    HoldOwner own;
    mutable std::mutex looking;  // one look or renewal at a time, and the end
    // The id of the thread that holds `looking`, 0 while none does.
    std::atomic<pid_t> lookingAt{0};
    // Under `asking`, never held over a call to the file system: the answers
    // requested so far and those a look began after, how many
    // callers wait, and whether the looker is to end. The looker runs from
    // the first answer wanted until this object ends.
    std::mutex asking;
    std::condition_variable lookWanted;
    std::condition_variable answered;
    std::uint64_t requested = 0;
    std::uint64_t served = 0;    // by a look that told
    std::uint64_t finished = 0;  // by any look
    int waiting = 0;
    bool stopping = false;
    std::thread looker;
    // The drive's mount point in the list of mounts, and whether the last
    // look at it missed it.
    const std::unique_ptr<MountWatch> drive;
    std::atomic<bool> driveMissing{false};
    // Until when the hold counts as confirmed, the last look having found it
    // this program's own (CLOCK_BOOTTIME, ns; 0 never: lookAndRenew), and
    // why it is held no more (-1 while held; LetGo once let go, which
    // happens once only).
    std::atomic<std::int64_t> confirmedUntil{0};
    std::atomic<int> lostAs{-1};
    // Under `looking`: when a look first found the name missing or naming
    // another file since the hold was last seen (0 none), and whether the
    // last renewal failed to reach the disk.
    std::int64_t elsewhereSince = 0;
    bool renewalOwed = false;
};

}  // namespace platform
