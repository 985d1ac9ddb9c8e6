#pragma once

#include <string>
#include <string_view>
#include <vector>

// The roots of the mounted removable filesystems, where a card reader's card
// appears: block devices whose disk says removable in sysfs, and whatever the
// desktop mounts under /media or /run/media. Both files it reads are given to
// the constructor so tests can build their own.
class TRemovableRoots {
public:
    struct Mount {
        std::string device;      // "major:minor"
        std::string mountPoint;  // octal escapes of the table decoded
    };

    explicit TRemovableRoots(std::string mountInfoPath = "/proc/self/mountinfo",
                             std::string sysPath = "/sys");
    virtual ~TRemovableRoots() = default;

    // Mount points in mount-table order, each once; only the folder in
    // $RERIDAVO_CARD when that is set (a card copied to disk, for hand checks). Throws EHolterError
    // "GetLogicalDriveStrings() failed" when the mount table cannot be read.
    virtual std::vector<std::string> list() const;

    static std::vector<Mount> parseMountInfo(std::string_view text);

private:
    bool isRemovable(const Mount& mount) const;
    bool sysFlagSet(const std::string& blockDevice) const;

    std::string mountInfoPath;
    std::string sysPath;
};
