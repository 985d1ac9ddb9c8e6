#include "platform/door/HeldFolders.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/PathNames.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/SlicedWait.h"
#include "platform/door/ThreadAnswers.h"
#include "platform/door/WriteOperation.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

struct HeldFolder {
    fs::path folder;
    std::shared_ptr<FolderHolder> holder;
    // The file system the folder was on when it was held; none when it was
    // not there then.
    std::optional<heldFolders::FolderDisk> disk;
};

// The lock guards the list only: holders are asked outside it.
struct Registry {
    std::mutex guard;
    std::vector<HeldFolder> folders;
    // How many folders are held, for a write outside them all that takes no lock.
    std::atomic<std::size_t> count{0};
    std::atomic<unsigned long long> changes{0};

    std::vector<HeldFolder> all() {
        const std::lock_guard<std::mutex> lock(guard);
        return folders;
    }
};

// Lock-free, so that a signal handler may set them.
std::atomic<bool> ended{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// How many times the waits in progress were ended (endWaits).
std::atomic<unsigned> waitsEnded{0};
static_assert(std::atomic<unsigned>::is_always_lock_free);

Registry& registry() {
    static Registry held;
    return held;
}

bool lies(const fs::path& target, const fs::path& folder) {
    auto inner = target.begin();
    for (const auto& part : folder) {
        if (inner == target.end() || *inner != part) return false;
        ++inner;
    }
    return true;
}

// The held folders `target` lies in. Its name is made comparable outside
// the lock (a relative name asks for the working folder).
std::vector<HeldFolder> holding(const fs::path& target) {
    Registry& held = registry();
    std::vector<HeldFolder> found;
    if (held.count.load(std::memory_order_acquire) == 0) return found;
    const fs::path where = comparablePath(target);
    const std::lock_guard<std::mutex> lock(held.guard);
    for (const HeldFolder& entry : held.folders)
        if (lies(where, entry.folder)) found.push_back(entry);
    return found;
}

// How late a folder may answer and still count as one that answers
// (lateAnswer): a share over a slow network or a VPN answers within it.
constexpr std::chrono::milliseconds kLateAnswer{1000};
// The bound is this many times lateAnswer, where the holder's is shorter
// than the program's (tests).
constexpr int kLateAnswersInABound = 15;

// A call the process installed, taken under the lock and made outside it.
template <class Call>
class Installed {
public:
    void set(Call call) {
        auto kept = call ? std::make_shared<const Call>(std::move(call)) : nullptr;
        const std::lock_guard<std::mutex> lock(guard);
        installed = std::move(kept);
    }
    std::shared_ptr<const Call> get() {
        const std::lock_guard<std::mutex> lock(guard);
        return installed;
    }

private:
    std::mutex guard;
    std::shared_ptr<const Call> installed;
};

Installed<heldFolders::WaitWatcher>& watcher() {
    static Installed<heldFolders::WaitWatcher> installed;
    return installed;
}

Installed<heldFolders::SliceWatcher>& sliceWatcher() {
    static Installed<heldFolders::SliceWatcher> installed;
    return installed;
}

using heldFolders::SlicedWait;
using heldFolders::WriteOperation;

// A holder that gives no answer within its wait, and has found no loss, is
// still this process's: the folder cannot be reached right now, and is not
// asked about again for the rest of the operation; `inFlight`, a name a
// call given up on may still change, is told with it.
[[noreturn]] void refuse(const HeldFolder& entry, const fs::path& inFlight = {}) {
    if (const std::optional<FolderLoss> loss = entry.holder->loss())
        throw EFolderNotHeld(entry.folder, *loss,
                             *loss != FolderLoss::LetGo || WriteOperation::wroteIn(entry.folder));
    const std::exception_ptr refusal = std::make_exception_ptr(
        EFolderUnreachable(entry.folder, inFlight, WriteOperation::cancelled()));
    WriteOperation::keep(entry.folder, refusal);
    std::rethrow_exception(refusal);
}

// The folder's name leads to nothing now, or to another file system than
// the one it was on when held: lost, and recorded so at once. A name that
// cannot be looked at for another reason (a network folder reconnecting)
// tells nothing here. The refusal says that what was being saved may be
// unfinished where `written`.
void refuseIfMoved(const HeldFolder& entry, bool written = true) {
    if (!entry.disk) return;
    const auto [there, device] = heldCalls::make(entry.folder, [folder = entry.folder] {
        struct stat info {};
        const bool found = ::stat(folder.c_str(), &info) == 0;
        return std::make_pair(found, info.st_dev);
    });
    const bool gone = there ? device != entry.disk->device : errno == ENOENT || errno == ENOTDIR;
    if (!gone) return;
    entry.holder->lose(FolderLoss::Gone);
    throw EFolderNotHeld(entry.folder, FolderLoss::Gone, written);
}

}  // namespace

namespace heldFolders {

std::optional<FolderDisk> diskOf(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return std::nullopt;
    struct statfs system {};
    const bool known = ::statfs(folder.c_str(), &system) == 0;
    const auto type = static_cast<unsigned long>(system.f_type);
    return FolderDisk{info.st_dev,
                      known && (type == EXT4_SUPER_MAGIC || type == XFS_SUPER_MAGIC ||
                                type == BTRFS_SUPER_MAGIC || type == F2FS_SUPER_MAGIC)};
}

void add(const fs::path& folder, std::shared_ptr<FolderHolder> holder,
         std::optional<FolderDisk> disk) {
    Registry& held = registry();
    HeldFolder entry{comparablePath(folder), std::move(holder), disk};
    const std::lock_guard<std::mutex> lock(held.guard);
    held.folders.push_back(std::move(entry));
    held.count.store(held.folders.size(), std::memory_order_release);
    ++held.changes;
}

void remove(const fs::path& folder) {
    Registry& held = registry();
    const fs::path key = comparablePath(folder);
    std::vector<HeldFolder> removed;
    {
        const std::lock_guard<std::mutex> lock(held.guard);
        const auto gone =
            std::stable_partition(held.folders.begin(), held.folders.end(),
                                  [&key](const HeldFolder& entry) { return entry.folder != key; });
        std::move(gone, held.folders.end(), std::back_inserter(removed));
        held.folders.erase(gone, held.folders.end());
        held.count.store(held.folders.size(), std::memory_order_release);
        ++held.changes;
    }
    // Holders end outside the lock.
}

namespace {

// The answer at hand costs an atomic load and a clock read. One that needs
// a look is waited for in slices, so that the watcher is told while it
// lasts: until what the operation's waits have left of its bound
// (WriteOperation.h) has passed and a look has told nothing, or, while the
// looks go unanswered, until lateAnswer more has passed (SlicedWait.h). A
// look that found the hold unreadable is no answer; after each such look
// `whileUnreadable`, if any, is made (it may throw).
bool awaitAnswerLooking(const fs::path& folder, FolderHolder& holder,
                        const std::function<void()>& whileUnreadable) {
    using Answer = FolderHolder::Answer;
    const auto answered = [](Answer told) { return told == Answer::Held || told == Answer::Lost; };
    SlicedWait wait(folder, holder.answerWait());
    Answer told = holder.answer(SlicedWait::Clock::time_point());
    if (answered(told)) return told == Answer::Held;
    std::optional<ThreadAnswers> looker;
    if (const std::atomic<pid_t>* thread = holder.lookingThread()) looker.emplace(*thread);
    const auto late = lateAnswer(holder.answerWait());
    const auto silence = [&looker, &told, late] {
        return looker && told != Answer::Unclear ? std::optional(looker->unansweredFor(late))
                                                 : std::nullopt;
    };
    while (!answered(told) && !wait.cutShort()) {
        told = holder.answer(wait.sliceEnd());
        if (told == Answer::Unclear && whileUnreadable) whileUnreadable();
        const SlicedWait::Clock::time_point now = SlicedWait::Clock::now();
        if (answered(told) || (told == Answer::Unclear && wait.boundUsed(now)) ||
            !wait.goesOn(now, silence()))
            break;
    }
    wait.end(answered(told), std::nullopt, silence());
    return told == Answer::Held;
}

}  // namespace

bool awaitAnswer(const fs::path& folder, FolderHolder& holder) {
    return awaitAnswerLooking(folder, holder, {});
}

bool holds(const fs::path& target) { return !holding(target).empty(); }

bool readsFromMemory(const fs::path& target) {
    const std::vector<HeldFolder> folders = holding(target);
    return !folders.empty() &&
           std::all_of(folders.begin(), folders.end(),
                       [](const HeldFolder& entry) { return entry.disk && entry.disk->local; });
}

unsigned long long heldChanges() { return registry().changes.load(); }

void refuseIfRefused(const fs::path& target) {
    for (const HeldFolder& entry : holding(target))
        if (const std::exception_ptr kept = WriteOperation::refusalOf(entry.folder))
            std::rethrow_exception(kept);
}

void refuseUnanswered(const fs::path& target) {
    for (const HeldFolder& entry : holding(target)) refuse(entry);
}

void refuseUnwaited(const fs::path& target) {
    for (const HeldFolder& entry : holding(target)) throw EFolderUnreachable(entry.folder);
}

void awaitCall(const fs::path& target,
               const std::function<bool(std::chrono::steady_clock::time_point)>& finishedBy,
               const fs::path& inFlight,
               const std::function<std::chrono::steady_clock::duration()>& answeredIn,
               const std::function<std::chrono::steady_clock::duration(
                   std::chrono::steady_clock::duration lateAnswer)>& unansweredFor) {
    using Clock = std::chrono::steady_clock;
    const std::vector<HeldFolder> folders = holding(target);
    if (folders.empty()) {
        finishedBy(Clock::time_point::max());
        return;
    }
    const HeldFolder& entry = folders.front();
    SlicedWait wait(entry.folder, entry.holder->answerWait());
    bool finished = false;
    // Looked at once a slice has passed, never for a call answered within
    // one: most are, and a look reads the kernel's count.
    bool sliced = false;
    const auto late = lateAnswer(entry.holder->answerWait());
    const auto silence = [&unansweredFor, &sliced, late] {
        return unansweredFor && sliced ? std::optional(unansweredFor(late)) : std::nullopt;
    };
    while (!(finished = finishedBy(wait.sliceEnd()))) {
        const Clock::time_point now = Clock::now();
        sliced = true;
        if (!wait.goesOn(now, silence())) break;
    }
    wait.end(finished, finished && answeredIn ? std::optional(answeredIn()) : std::nullopt,
             silence());
    if (!finished) refuse(entry, inFlight);
}

std::chrono::steady_clock::duration lateAnswer(std::chrono::milliseconds answerWait) {
    return std::min(kLateAnswer, answerWait / kLateAnswersInABound);
}

// The pause ends early where the bound ends sooner; a pause that ended
// there leaves no more tries.
bool pauseBeforeTrying(const fs::path& target, std::chrono::steady_clock::duration pause) {
    const std::vector<HeldFolder> folders = holding(target);
    if (folders.empty()) {
        std::this_thread::sleep_for(pause);
        return true;
    }
    const HeldFolder& entry = folders.front();
    SlicedWait wait(entry.folder, entry.holder->answerWait(), SlicedWait::Kind::Turn);
    std::this_thread::sleep_until(std::min(SlicedWait::Clock::now() + pause, wait.boundEnd()));
    wait.end(true);
    return !wait.boundUsed(SlicedWait::Clock::now()) && !wait.cutShort();
}

// Called outside the lock: the watcher may take its time.
void tellWatcher(const fs::path& folder, FolderWait wait) {
    if (const std::shared_ptr<const WaitWatcher> call = watcher().get()) (*call)(folder, wait);
}

void setWaitWatcher(WaitWatcher call) { watcher().set(std::move(call)); }

void tellSlice(bool over) {
    if (const std::shared_ptr<const SliceWatcher> call = sliceWatcher().get()) (*call)(over);
}

void setSliceWatcher(SliceWatcher call) { sliceWatcher().set(std::move(call)); }

void checkBeforeWriting(const fs::path& target) {
    for (const HeldFolder& entry : holding(target)) {
        refuseOnceEnded(entry.folder);
        if (const std::exception_ptr kept = WriteOperation::refusalOf(entry.folder))
            std::rethrow_exception(kept);
        // A hold that gave no answer before a signal came is told as a
        // folder that did not answer: nothing was written there.
        // While the hold cannot be read, where the folder's name leads is
        // looked at too: a drive pulled out fails every read until its
        // folder is taken down, and is told as lost once it is, not once the
        // bound is used.
        if (!awaitAnswerLooking(entry.folder, *entry.holder, [&entry] { refuseIfMoved(entry); }))
            refuse(entry);
        // A signal that came while the hold was asked: the end, not the answer.
        refuseOnceEnded(entry.folder);
        WriteOperation::writing(entry.folder);
    }
}

void checkBeforeCreating(const fs::path& target) {
    checkBeforeWriting(target);
    for (const HeldFolder& entry : holding(target)) {
        refuseIfMoved(entry);
        // A signal that came during the look at the folder.
        refuseOnceEnded(entry.folder);
    }
}

void checkAfterFailure(const fs::path& target) {
    for (const HeldFolder& entry : holding(target)) refuseIfMoved(entry);
    checkBeforeWriting(target);
}

void endWrites() noexcept { ended.store(true); }

void endWaits() noexcept { waitsEnded.fetch_add(1); }

unsigned waitsEndedSoFar() noexcept { return waitsEnded.load(); }

bool writesEnded() noexcept { return ended.load(); }

void refuseOnceEnded(const fs::path& folder) {
    if (writesEnded())
        throw EFolderNotHeld(folder, FolderLoss::LetGo, WriteOperation::wroteIn(folder));
}

void checkAfterReadFailure(const fs::path& target) {
    for (const HeldFolder& entry : holding(target))
        refuseIfMoved(entry, WriteOperation::wroteIn(entry.folder));
}

bool allows(const fs::path& target) {
    const std::vector<HeldFolder> folders = holding(target);
    return std::all_of(folders.begin(), folders.end(), [](const HeldFolder& entry) {
        return !writesEnded() && !WriteOperation::refusalOf(entry.folder) &&
               awaitAnswer(entry.folder, *entry.holder);
    });
}

bool answersNow(const fs::path& target) {
    const std::vector<HeldFolder> folders = holding(target);
    const auto now = std::chrono::steady_clock::now();
    return !writesEnded() &&
           std::all_of(folders.begin(), folders.end(), [now](const HeldFolder& entry) {
               return entry.holder->answer(now) == FolderHolder::Answer::Held;
           });
}

std::optional<Lost> firstLost() {
    for (const HeldFolder& entry : registry().all())
        if (const std::optional<FolderLoss> loss = entry.holder->loss())
            return Lost{entry.folder, *loss};
    return std::nullopt;
}

void checkAllHeld() {
    if (const std::optional<Lost> lost = firstLost())
        throw EFolderNotHeld(lost->folder, lost->loss);
}

bool allHeld() { return !firstLost(); }

void letGoAll() {
    for (const HeldFolder& entry : registry().all()) entry.holder->letGo();
}

}  // namespace heldFolders
}  // namespace platform
