/*
 * Recognises a write refused for lack of space by the errno its exception carries, asks the file
 * system separately about exhausted file entries, and builds the translated message.
 */
#include "platform/failures/DriveFull.h"

#include <sys/statvfs.h>

#include <cerrno>

#include "platform/Errors.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace platform {

bool isDriveFull(int error) { return error == ENOSPC || error == EDQUOT; }

bool isDriveFull(const std::exception& error) {
    // The pointer form of the cast gives null for another exception type, which then counts as not
    // full.
    const auto* call = dynamic_cast<const ESystemCallError*>(&error);
    return call != nullptr && isDriveFull(call->error());
}

// Asked while a failure is told: a folder that does not answer tells nothing.
bool outOfFileEntries(const std::filesystem::path& path) {
    try {
        return heldCalls::make(path, [path] {
            struct statvfs drive {};
            // A total of 0 means no count is kept, so 0 available entries then prove nothing.
            return ::statvfs(path.c_str(), &drive) == 0 && drive.f_files > 0 && drive.f_favail == 0;
        });
    } catch (const EFolderRefused&) {
        return false;
    }
}

std::string driveFullText(const std::exception& error, const std::string& kept) {
    const auto* call = dynamic_cast<const ESystemCallError*>(&error);
    const std::string where =
        call != nullptr && !call->path().empty() ? call->path() : error.what();
    std::string text = fillPrintfTemplate(
        translate("No se pudo escribir\n%s\nporque la unidad que contiene la base de estudios "
                  "está llena.\n\n%s\n\nLibere espacio en esa unidad y vuelva a intentarlo."),
        {where, kept});
    // Without a word of what was kept, its paragraph goes.
    if (kept.empty()) {
        // An empty `kept` leaves its two surrounding blank lines touching, four newlines in a row;
        // erasing two leaves one blank line. A translation spaced otherwise is left unchanged.
        const std::size_t gap = text.find("\n\n\n\n");
        if (gap != std::string::npos) text.erase(gap, 2);
    }
    return text;
}

}  // namespace platform
