#include "app/shell/FolderLossEnding.h"

#include "platform/FolderLossText.h"
#include "platform/HeldFolders.h"
#include "platform/qt/IUserPrompt.h"
#include "platform/qt/ModalDialogs.h"
#include "platform/qt/ScopedOpenStudies.h"
#include "platform/qt/SlotGuard.h"

namespace folderLossEnding {
namespace {

platform::heldFolders::Lost lossOf(const std::filesystem::path& folder) {
    const auto lost = platform::heldFolders::firstLost();
    return lost ? *lost : platform::heldFolders::Lost{folder, platform::FolderLoss::Gone};
}

}  // namespace

void closeOpenDialogs(const std::filesystem::path& folder) {
    const platform::heldFolders::Lost lost = lossOf(folder);
    if (!platform::folderLossTold(lost.folder)) platform::closeModalsForLoss(lost);
}

void tell(const std::filesystem::path& folder) {
    const platform::heldFolders::Lost lost = lossOf(folder);
    if (platform::folderLossTold(lost.folder)) return;
    platform::userPrompt().error(platform::folderLossText::whileIdle(
        lost.folder, lost.loss, platform::ScopedOpenStudies::any()));
}

}  // namespace folderLossEnding
