#include "platform/door/HeldFolders.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/PathNames.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

using heldFolders::HeldFolder;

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

// Its name is made comparable outside the lock (a relative name asks for
// the working folder).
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

bool holds(const fs::path& target) { return !holding(target).empty(); }

bool readsFromMemory(const fs::path& target) {
    const std::vector<HeldFolder> folders = holding(target);
    return !folders.empty() &&
           std::all_of(folders.begin(), folders.end(),
                       [](const HeldFolder& entry) { return entry.disk && entry.disk->local; });
}

unsigned long long heldChanges() { return registry().changes.load(); }

// Called outside the lock: the watcher may take its time.
void tellWatcher(const fs::path& folder, FolderWait wait) {
    if (const std::shared_ptr<const WaitWatcher> call = watcher().get()) (*call)(folder, wait);
}

void setWaitWatcher(WaitWatcher call) { watcher().set(std::move(call)); }

void tellSlice(bool over) {
    if (const std::shared_ptr<const SliceWatcher> call = sliceWatcher().get()) (*call)(over);
}

void setSliceWatcher(SliceWatcher call) { sliceWatcher().set(std::move(call)); }

void endWrites() noexcept { ended.store(true); }

void endWaits() noexcept { waitsEnded.fetch_add(1); }

unsigned waitsEndedSoFar() noexcept { return waitsEnded.load(); }

bool writesEnded() noexcept { return ended.load(); }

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
