#include "platform/hold/MountTable.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/PathNames.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// The next field of `line` from `at` on, blanks before it skipped; empty at
// the line's end.
std::string_view nextField(std::string_view line, std::size_t& at) {
    while (at < line.size() && blank(line[at])) ++at;
    const std::size_t begin = at;
    while (at < line.size() && !blank(line[at])) ++at;
    return line.substr(begin, at - begin);
}

// Octal escapes ("\040" a space) as fstab and the kernel write blanks and
// backslashes inside a field.
std::string unescapeField(std::string_view field) {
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

// Calls `found` with each mount point of a text in the format of fstab and
// /proc/self/mounts ("what where type options ..."), as written there
// (escapes and all), until it answers true; whether one did. Swap and
// entries mounted nowhere ("none", no absolute path) are no mount points.
// One pass over the text, nothing copied: the kernel's list may hold
// thousands of mounts, and a watch reads it again at each change.
template <class Found>
bool anyMountPoint(std::string_view text, const Found& found) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        std::size_t at = 0;
        const std::string_view what = nextField(line, at);
        if (what.empty() || what.front() == '#') continue;
        const std::string_view where = nextField(line, at);
        if (where.empty() || where.front() != '/' || nextField(line, at) == "swap") continue;
        if (found(where)) return true;
    }
    return false;
}

// The mount points of such a file, made comparable; nullopt when it cannot
// be read.
std::optional<std::vector<fs::path>> mountPoints(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    std::vector<fs::path> points;
    anyMountPoint(text, [&points](std::string_view where) {
        points.push_back(comparablePath(unescapeField(where)));
        return false;
    });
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

fs::path MountTable::mountsFile() const { return root / "proc" / "self" / "mounts"; }

// The point's name compared as it is written, unescaped only where it holds
// an escape: most hold none.
bool MountTable::lists(std::string_view text, const std::string& point) {
    return anyMountPoint(text, [&point](std::string_view where) {
        return where.find('\\') == std::string_view::npos ? where == point
                                                          : unescapeField(where) == point;
    });
}

std::optional<std::vector<fs::path>> MountTable::mountedPoints() const {
    return mountPoints(mountsFile());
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
