/*
 * Renames a damaged file within its own folder to a free, time-stamped name, keeping its contents
 * and freeing the original name.
 */
#include "platform/DamagedFileAside.h"

#include <string>
#include <system_error>

#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "platform/HeldFolders.h"
#include "platform/NumberText.h"

namespace fs = std::filesystem;

namespace platform {

fs::path freeDamagedName(const fs::path& path) {
    const std::string base = path.string() + ".damaged-" + stampText(nowDateTime());
    fs::path candidate = base;
    // A dangling symlink counts as taken too, since links aren't followed; if the stamped name
    // exists, "-2" is tried, then "-3".
    for (int suffix = 2; fs::exists(fs::symlink_status(candidate)); ++suffix)
        candidate = base + "-" + formatInt(suffix);
    return candidate;
}

fs::path moveDamagedFileAside(const fs::path& path) {
    heldFolders::checkBeforeWriting(path);
    const fs::path aside = freeDamagedName(path);
    std::error_code error;
    fs::rename(path, aside, error);
    if (error) throw EHolterError("error renaming file: " + path.string());
    return aside;
}

}  // namespace platform
