#pragma once

#include <filesystem>

// The check every write into a held database folder (HeldFolders.h) makes
// right before its system call (a rename or link that puts a file in place,
// each chunk of a file, a folder made or removed), so that nothing lands on
// the disk under an empty mount point, nor beside another program's work.
// Anything outside held folders passes; a folder refused as out of reach is
// refused again at once until its operation ends (WriteOperation.h).
namespace platform::heldFolders {

// Throws EFolderNotHeld when `target` lies in a folder this process holds no
// more or once writes have ended, EFolderUnreachable when its hold cannot
// be confirmed within the wait (FolderWaits.h: awaitAnswer). While the hold
// cannot be read, each slice of the wait also looks where the folder's name
// leads, as checkBeforeCreating does: a drive pulled out is told as lost
// once its folder is taken down.
void checkBeforeWriting(const std::filesystem::path& target);
// The same, for a call that makes a name under a held folder (a file or
// folder created, a rename or link that puts a file in place): it also
// throws EFolderNotHeld (FolderLoss::Gone) when the folder's name now leads
// to nothing, or to another file system than the one held (a drive pulled
// out since the last confirmation leaving its empty mount point), so that
// nothing is made there in the moments before a look finds the loss; the
// loss is recorded at once, for firstLost and every road. One stat of the
// folder, made through the door (HeldCalls.h).
void checkBeforeCreating(const std::filesystem::path& target);
// For a call under a held folder that failed: the folder judged by a look
// at the disk now (the stat of checkBeforeCreating), not by a recent
// confirmation, so that a write that failed because its folder vanished is
// told as the loss; then as checkBeforeWriting.
void checkAfterFailure(const std::filesystem::path& target);
// For a read under a held folder that failed: the folder judged by the same
// look at the disk now, so that a read that failed because its drive was
// pulled out is told as the loss (EFolderNotHeld, FolderLoss::Gone, recorded
// at once), not as the read's error; nothing is thrown while the folder is
// still there, and nothing waits for the hold.
void checkAfterReadFailure(const std::filesystem::path& target);
// The same as a question, for a cleanup that is left undone under a folder
// held no more, or refused as out of reach in this operation (answered at
// once, without a question).
bool allows(const std::filesystem::path& target);
// The check of the hold's own writes, made before the folder is held: throws
// EFolderNotHeld(folder, FolderLoss::LetGo) once writes have ended (saying
// that what was being saved may be unfinished only where the operation in
// force wrote there).
void refuseOnceEnded(const std::filesystem::path& folder);

}  // namespace platform::heldFolders
