/*
 * Builds the refusals' texts in the base-class initialisers, so what() is complete as soon as the
 * object exists.
 */
#include "platform/refusals/FolderRefusals.h"

#include "platform/refusals/FolderLossText.h"

namespace fs = std::filesystem;

namespace platform {

// Unless told otherwise, the work counts as having written, so the text warns of an unfinished
// save.
EFolderNotHeld::EFolderNotHeld(const fs::path& folder, FolderLoss loss)
    : EFolderNotHeld(folder, loss, true) {}

EFolderNotHeld::EFolderNotHeld(const fs::path& folder, FolderLoss loss, bool written)
    : EFolderRefused(written ? folderLossText::whileWriting(folder, loss)
                             : folderLossText::beforeWriting(folder, loss),
                     folder),
      why(loss) {}

// `answering` does not alter the text; it is kept for cancelledWhileAnswering.
EFolderUnreachable::EFolderUnreachable(const fs::path& folder, const fs::path& inFlight,
                                       bool cancelled, bool answering)
    : EFolderRefused(cancelled ? folderLossText::cancelled(folder, inFlight)
                               : folderLossText::unreachable(folder, inFlight),
                     folder),
      changing(inFlight),
      byUser(cancelled),
      answering(answering) {}

}  // namespace platform
