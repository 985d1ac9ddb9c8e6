/*
 * Both entry points settle which loss is meant through lossOf, then hand it to the teller or to
 * the closing of dialogs.
 */
#include "app/shell/FolderLossEnding.h"

#include "platform/door/HeldFolders.h"
#include "platform/qt/loss/FolderLossTeller.h"
#include "platform/qt/windows/ModalDialogs.h"

namespace folderLossEnding {
namespace {

// The first loss reported by the held folders wins; when there is none, the given folder counts as
// Gone.
platform::heldFolders::Lost lossOf(const std::filesystem::path& folder) {
    const auto lost = platform::heldFolders::firstLost();
    return lost ? *lost : platform::heldFolders::Lost{folder, platform::FolderLoss::Gone};
}

}  // namespace

void closeOpenDialogs(const std::filesystem::path& folder) {
    const platform::heldFolders::Lost lost = lossOf(folder);
    if (!platform::folderLossTeller::told(lost.folder)) platform::closeModalsForLoss(lost);
}

void tell(const std::filesystem::path& folder) {
    const platform::heldFolders::Lost lost = lossOf(folder);
    platform::folderLossTeller::tell(lost, platform::folderLossTeller::text(lost, false));
}

}  // namespace folderLossEnding
