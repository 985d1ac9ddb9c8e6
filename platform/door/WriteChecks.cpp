#include "platform/door/WriteChecks.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <utility>
#include <vector>

#include "platform/door/FolderWaits.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"

namespace fs = std::filesystem;

namespace platform::heldFolders {
namespace {

// The folder's name leads to nothing now, or to another file system than
// the one it was on when held: lost, and recorded so at once. A name that
// cannot be looked at for another reason (a network folder reconnecting)
// tells nothing here. The refusal says that what was being saved may be
// unfinished where `written`.
void refuseIfMoved(const HeldFolder& held, bool written = true) {
    if (!held.disk) return;
    const auto [there, device] = heldCalls::make(held.folder, [folder = held.folder] {
        struct stat info {};
        const bool found = ::stat(folder.c_str(), &info) == 0;
        return std::make_pair(found, info.st_dev);
    });
    const bool gone = there ? device != held.disk->device : errno == ENOENT || errno == ENOTDIR;
    if (!gone) return;
    held.holder->lose(FolderLoss::Gone);
    throw EFolderNotHeld(held.folder, FolderLoss::Gone, written);
}

}  // namespace

void checkBeforeWriting(const fs::path& target) {
    for (const HeldFolder& held : holding(target)) {
        refuseOnceEnded(held.folder);
        if (const std::exception_ptr kept = WriteOperation::refusalOf(held.folder))
            std::rethrow_exception(kept);
        // A hold that gave no answer before a signal came is told as a
        // folder that did not answer: nothing was written there.
        // While the hold cannot be read, where the folder's name leads is
        // looked at too: a drive pulled out fails every read until its
        // folder is taken down, and is told as lost once it is, not once the
        // bound is used.
        if (!awaitAnswer(held.folder, *held.holder, [&held] { refuseIfMoved(held); }))
            refuseUnanswered(held);
        // A signal that came while the hold was asked: the end, not the answer.
        refuseOnceEnded(held.folder);
        WriteOperation::writing(held.folder);
    }
}

void checkBeforeCreating(const fs::path& target) {
    checkBeforeWriting(target);
    for (const HeldFolder& held : holding(target)) {
        refuseIfMoved(held);
        // A signal that came during the look at the folder.
        refuseOnceEnded(held.folder);
    }
}

void checkAfterFailure(const fs::path& target) {
    for (const HeldFolder& held : holding(target)) refuseIfMoved(held);
    checkBeforeWriting(target);
}

void checkAfterReadFailure(const fs::path& target) {
    for (const HeldFolder& held : holding(target))
        refuseIfMoved(held, WriteOperation::wroteIn(held.folder));
}

bool allows(const fs::path& target) {
    const std::vector<HeldFolder> folders = holding(target);
    return std::all_of(folders.begin(), folders.end(), [](const HeldFolder& held) {
        return !writesEnded() && !WriteOperation::refusalOf(held.folder) &&
               awaitAnswer(held.folder, *held.holder);
    });
}

void refuseOnceEnded(const fs::path& folder) {
    if (writesEnded())
        throw EFolderNotHeld(folder, FolderLoss::LetGo, WriteOperation::wroteIn(folder));
}

}  // namespace platform::heldFolders
