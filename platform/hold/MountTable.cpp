#include "platform/hold/MountTable.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/PathNames.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Octal escapes ("\040" a space) as fstab and the kernel write blanks and
// backslashes inside a field.
std::string unescapeField(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const bool octal = field[i] == '\\' && i + 3 < field.size() &&
                           std::all_of(field.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                       field.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                                       [](char c) { return c >= '0' && c <= '7'; });
        if (!octal) {
            out += field[i];
            continue;
        }
        out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                 (field[i + 3] - '0'));
        i += 3;
    }
    return out;
}

// The mount points of a file in the format of fstab and /proc/self/mounts
// ("what where type options ..."); nullopt when it cannot be read. Swap and
// entries mounted nowhere ("none", no absolute path) are no mount points.
std::optional<std::vector<fs::path>> mountPoints(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::vector<fs::path> points;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string what, where, type;
        if (!(fields >> what) || what.front() == '#' || !(fields >> where)) continue;
        fields >> type;
        where = unescapeField(where);
        if (type == "swap" || where.empty() || where.front() != '/') continue;
        points.push_back(comparablePath(where));
    }
    return points;
}

bool within(const fs::path& path, const fs::path& base) {
    const auto [left, right] = std::mismatch(path.begin(), path.end(), base.begin(), base.end());
    return right == base.end();
}

// The nearest folder that exists at or above `folder`, as the system names
// it (symbolic links resolved).
fs::path nearestExisting(const fs::path& folder) {
    std::error_code error;
    fs::path place = comparablePath(folder);
    while (!fs::exists(place, error) && place.has_relative_path()) place = place.parent_path();
    const fs::path real = fs::canonical(place, error);
    return error ? place : real;
}

}  // namespace

MountTable::MountTable(fs::path root) : root(std::move(root)) {}

MountTable MountTable::ofThisSystem() {
    const char* root = std::getenv("RERIDAVO_SYSTEM_ROOT");
    return MountTable(root != nullptr && *root != '\0' ? root : "/");
}

std::optional<fs::path> MountTable::absentDriveAt(const fs::path& folder) const {
    const auto mounted = mountedPoints();
    if (!mounted) return std::nullopt;
    const fs::path place = nearestExisting(folder);
    if (unmountedListed(place, *mounted) || inRemovableMediaUnmounted(place, *mounted))
        return place;
    return std::nullopt;
}

std::optional<fs::path> MountTable::driveOf(const fs::path& folder) const {
    return mountedAbove(nearestExisting(folder));
}

std::optional<fs::path> MountTable::mountedAbove(const fs::path& folder) const {
    const auto mounted = mountedPoints();
    if (!mounted) return std::nullopt;
    const fs::path place = comparablePath(folder);
    std::optional<fs::path> nearest;
    for (const fs::path& point : *mounted)
        if (within(place, point) && (!nearest || within(point, *nearest))) nearest = point;
    if (!nearest || !nearest->has_relative_path()) return std::nullopt;
    return nearest;
}

bool MountTable::mountedNow(const fs::path& point) const {
    const auto mounted = mountedPoints();
    return !mounted ||
           std::find(mounted->begin(), mounted->end(), comparablePath(point)) != mounted->end();
}

std::optional<std::vector<fs::path>> MountTable::mountedPoints() const {
    return mountPoints(root / "proc" / "self" / "mounts");
}

bool MountTable::unmountedListed(const fs::path& place,
                                 const std::vector<fs::path>& mounted) const {
    const auto listed = mountPoints(root / "etc" / "fstab");
    return listed && std::find(listed->begin(), listed->end(), place) != listed->end() &&
           std::find(mounted.begin(), mounted.end(), place) == mounted.end();
}

bool MountTable::inRemovableMediaUnmounted(const fs::path& place,
                                           const std::vector<fs::path>& mounted) const {
    for (const fs::path& media : {root / "media", root / "run" / "media"}) {
        std::error_code error;
        const fs::path base = comparablePath(fs::weakly_canonical(media, error));
        if (error || !within(place, base)) continue;
        return std::none_of(mounted.begin(), mounted.end(), [&](const fs::path& point) {
            return point != base && within(point, base) && within(place, point);
        });
    }
    return false;
}

}  // namespace platform
