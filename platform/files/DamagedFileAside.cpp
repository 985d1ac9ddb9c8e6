/*
 * Sets a file aside by finding an untaken dated name beside it and renaming it there, so the
 * caller gets the new path or an exception.
 */
#include "platform/files/DamagedFileAside.h"

#include <string>

#include "platform/Errors.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/WriteChecks.h"
#include "platform/files/FileWrites.h"
#include "platform/numbers/DateTime.h"
#include "platform/numbers/NumberText.h"

namespace fs = std::filesystem;

namespace platform {

fs::path freeDamagedName(const fs::path& path) {
    const std::string base = path.string() + ".damaged-" + stampText(nowDateTime());
    // Captured by value, since the call may outlive its caller.
    return heldCalls::make(path, [base] {
        fs::path candidate = base;
        // Looks at a link itself, not its target, so a dangling link still counts as taken.
        for (int suffix = 2; fs::exists(fs::symlink_status(candidate)); ++suffix)
            candidate = base + "-" + formatInt(suffix);
        return candidate;
    });
}

fs::path moveDamagedFileAside(const fs::path& path) {
    heldFolders::checkBeforeWriting(path);
    const fs::path aside = freeDamagedName(path);
    // The returned error code is true when the rename failed.
    if (renameFile(path, aside)) {
        // A failure because the folder is lost is told as the loss.
        heldFolders::checkBeforeWriting(path);
        throw EHolterError("error renaming file: " + path.string());
    }
    return aside;
}

}  // namespace platform
