#include "platform/hold/MountWatch.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/hold/MountTable.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::MountTable;
using platform::MountWatch;
using Seen = MountWatch::Seen;

// What the list of mounts holds at one look, and what the look finds.
enum class List { Listing, NotListing, Unreadable };
struct Look {
    List list;
    Seen seen;
};

// A drive is gone only once every look for the span missed it: a look that
// finds it mounted, or a list that tells nothing, begins the span again
// (a remount: an automounter mounting a share again, a read of the list
// that raced another mount's change). The span here is none, so that
// only the looks count: two looks missing it in a row, however close.
TEST(MountWatch, ADriveIsGoneOnlyOnceLooksInARowMissIt) {
    const TempFolder temp;
    const fs::path drive = temp / "my drive";
    const fs::path mounts = temp / "system" / "proc" / "self" / "mounts";
    fs::create_directories(mounts.parent_path());
    const std::string system = "/dev/sda1 / ext4 rw 0 0\n";
    // Written as the kernel writes a blank, beside a drive whose name only
    // begins like it.
    const std::string listing = system + "/dev/sdb1 " + (temp / "my\\040drive").string() +
                                " exfat rw 0 0\n/dev/sdc1 " + drive.string() + "2 vfat rw 0 0\n";
    const std::string notListing = system + "/dev/sdc1 " + drive.string() + "2 vfat rw 0 0\n";
    const struct {
        const char* name;
        std::vector<Look> looks;
    } rows[] = {
        {"listed", {{List::Listing, Seen::Mounted}, {List::Listing, Seen::Mounted}}},
        {"missed at one look",
         {{List::Listing, Seen::Mounted},
          {List::NotListing, Seen::Missing},
          {List::Listing, Seen::Mounted},
          {List::NotListing, Seen::Missing},
          {List::Listing, Seen::Mounted}}},
        {"taken down",
         {{List::Listing, Seen::Mounted},
          {List::NotListing, Seen::Missing},
          {List::NotListing, Seen::Gone},
          {List::NotListing, Seen::Gone}}},
        {"the list unreadable between",
         {{List::NotListing, Seen::Missing},
          {List::Unreadable, Seen::Mounted},
          {List::NotListing, Seen::Missing},
          {List::NotListing, Seen::Gone}}},
        {"the list unreadable",
         {{List::Unreadable, Seen::Mounted}, {List::Unreadable, Seen::Mounted}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeWholeFile(mounts, row.looks.front().list == List::Unreadable ? system : listing);
        MountWatch watch(MountTable(temp / "system"), drive);
        EXPECT_EQ(watch.point(), drive);
        for (std::size_t at = 0; at < row.looks.size(); ++at) {
            SCOPED_TRACE(at);
            const Look& look = row.looks[at];
            // An unreadable list: a folder where the file was.
            fs::remove_all(mounts);
            if (look.list == List::Unreadable)
                fs::create_directories(mounts);
            else
                writeWholeFile(mounts, look.list == List::Listing ? listing : notListing);
            EXPECT_EQ(watch.look(0ms), look.seen);
        }
    }
}

// The span is counted from the first look that missed the drive.
TEST(MountWatch, ADriveMissedIsGoneOnlyOnceTheSpanHasPassed) {
    const TempFolder temp;
    const fs::path mounts = temp / "system" / "proc" / "self" / "mounts";
    fs::create_directories(mounts.parent_path());
    writeWholeFile(mounts, "/dev/sdb1 " + (temp / "drive").string() + " exfat rw 0 0\n");
    MountWatch watch(MountTable(temp / "system"), temp / "drive");
    ASSERT_EQ(watch.look(300ms), Seen::Mounted);
    writeWholeFile(mounts, "/dev/sda1 / ext4 rw 0 0\n");
    const auto missed = std::chrono::steady_clock::now();
    ASSERT_EQ(watch.look(300ms), Seen::Missing);
    // A limit that only a broken watch reaches.
    Seen seen = Seen::Missing;
    while (seen == Seen::Missing && std::chrono::steady_clock::now() - missed < 5min)
        seen = watch.look(300ms);
    EXPECT_EQ(seen, Seen::Gone);
    EXPECT_GE(std::chrono::steady_clock::now() - missed, 300ms);
}

// The kernel's own list, in a mount namespace of a child's own, where a
// drive is mounted and taken down for real: a look sees each change (the
// list tells it by poll, and is read only then), another mount's too. Only
// where this process may make mounts.
TEST(MountWatch, TheKernelsListTellsEachChange) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounts need root";
    const TempFolder temp;
    const fs::path drive = temp / "drive";
    const fs::path other = temp / "other";
    fs::create_directories(drive);
    fs::create_directories(other);
    // A container may refuse a mount namespace even to root.
    constexpr int kNoNamespace = 99;
    enum class Change { None, Mount, TakeDown, MountOther };
    const struct {
        Change change;
        Seen seen;
    } steps[] = {
        {Change::None, Seen::Missing},     {Change::Mount, Seen::Mounted},
        {Change::None, Seen::Mounted},     {Change::MountOther, Seen::Mounted},
        {Change::TakeDown, Seen::Missing}, {Change::Mount, Seen::Mounted},
        {Change::TakeDown, Seen::Missing}, {Change::None, Seen::Missing},
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child's answer: 0 as it should be, else 1 + the step that
        // went otherwise, or 100 + the step whose change failed.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(kNoNamespace);
        MountWatch watch(MountTable("/"), drive);
        for (int step = 0; step < static_cast<int>(std::size(steps)); ++step) {
            const Change change = steps[step].change;
            const bool made =
                change == Change::None ||
                (change == Change::Mount &&
                 ::mount("tmpfs", drive.c_str(), "tmpfs", 0, nullptr) == 0) ||
                (change == Change::MountOther &&
                 ::mount("tmpfs", other.c_str(), "tmpfs", 0, nullptr) == 0) ||
                (change == Change::TakeDown && ::umount2(drive.c_str(), MNT_DETACH) == 0);
            if (!made) ::_exit(100 + step);
            if (watch.look(1h) != steps[step].seen) ::_exit(1 + step);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no mount namespace of its own here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
