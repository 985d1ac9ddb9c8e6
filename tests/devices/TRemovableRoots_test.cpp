/*
 * Feeds hand-written Linux mount tables and a miniature sysfs tree to the code that finds
 * removable drives. Parsing is checked on plain text; listing is checked by pairing each mount's
 * device number with a symlink under dev/block, whose target tells whether the disk is removable.
 * The last test pins the error raised when the table cannot be opened.
 */
#include "devices/TRemovableRoots.h"

#include <gtest/gtest.h>

#include <fstream>

#include "devices/support/CardFolder.h"
#include "platform/Errors.h"

namespace fs = std::filesystem;

TEST(TRemovableRootsParse, MountInfoLinesGiveDeviceAndDecodedMountPoint) {
    const auto mounts = TRemovableRoots::parseMountInfo(
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "90 22 8:17 / /media/ana/MI\\040TARJETA rw,nosuid shared:50 - vfat /dev/sdb1 rw\n"
        "broken line\n");
    // The third line has no mountinfo structure and is dropped without an error, so two mounts
    // remain. In the second, the octal escape \040 (4 * 8 = 32) becomes a space.
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[0].device, "8:1");
    EXPECT_EQ(mounts[0].mountPoint, "/");
    EXPECT_EQ(mounts[1].device, "8:17");
    EXPECT_EQ(mounts[1].mountPoint, "/media/ana/MI TARJETA");
}

TEST(TRemovableRootsList, RemovableDisksAndDesktopMediaInTableOrder) {
    CardFolder folder;
    const fs::path sys = folder.root("sys");
    // A whole removable disk, a partition of a removable disk, a fixed disk.
    fs::create_directories(sys / "devices/sdc");
    std::ofstream(sys / "devices/sdc/removable") << "1\n";
    fs::create_directories(sys / "devices/sdb/sdb1");
    std::ofstream(sys / "devices/sdb/removable") << "1\n";
    // A partition directory has no removable flag of its own here; the flag sits one level up, in
    // sdb.
    std::ofstream(sys / "devices/sdb/sdb1/partition") << "1\n";
    fs::create_directories(sys / "devices/sda/sda1");
    std::ofstream(sys / "devices/sda/removable") << "0\n";
    std::ofstream(sys / "devices/sda/sda1/partition") << "1\n";
    fs::create_directories(sys / "dev/block");
    fs::create_directory_symlink("../../devices/sdc", sys / "dev/block/8:32");
    fs::create_directory_symlink("../../devices/sdb/sdb1", sys / "dev/block/8:17");
    fs::create_directory_symlink("../../devices/sda/sda1", sys / "dev/block/8:1");

    const fs::path table = folder.root("proc") / "mountinfo";
    std::ofstream(table) << "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                            "23 22 8:32 / /mnt/reader rw - vfat /dev/sdc rw\n"
                            "24 22 179:1 / /media/ana/SD rw - vfat /dev/mmcblk0p1 rw\n"
                            "25 22 8:17 / /mnt/stick rw - vfat /dev/sdb1 rw\n"
                            "26 22 0:5 / /proc rw - proc proc rw\n"
                            "27 22 8:17 / /mnt/stick rw - vfat /dev/sdb1 rw\n";
    const TRemovableRoots roots(table.string(), sys.string());
    // 179:1 has no sysfs entry and is listed for its place under /media, while 0:5 has neither and
    // is left out. 8:17 is mounted twice at one path but appears once.
    EXPECT_EQ(roots.list(),
              (std::vector<std::string>{"/mnt/reader", "/media/ana/SD", "/mnt/stick"}));
}

TEST(TRemovableRootsList, UnreadableMountTableIsReported) {
    const TRemovableRoots roots("/no/such/mountinfo", "/sys");
    try {
        // The constructor stands outside the try block, so the error has to come from list().
        roots.list();
        FAIL();
    } catch (const EHolterError& error) {
        EXPECT_STREQ(error.what(), "GetLogicalDriveStrings() failed");
    }
}
