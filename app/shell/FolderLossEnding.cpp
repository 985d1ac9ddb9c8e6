#include "app/shell/FolderLossEnding.h"

#include "platform/FolderLossText.h"
#include "platform/HeldFolders.h"
#include "platform/qt/IUserPrompt.h"
#include "platform/qt/SlotGuard.h"

namespace folderLossEnding {

void tell(const std::filesystem::path& folder, bool studiesOpen) {
    const auto lost = platform::heldFolders::firstLost();
    const std::filesystem::path where = lost ? lost->folder : folder;
    const platform::FolderLoss loss = lost ? lost->loss : platform::FolderLoss::Gone;
    platform::userPrompt().error(platform::folderLossText::whileIdle(
        where, loss, {studiesOpen, platform::folderLossTold(where)}));
}

}  // namespace folderLossEnding
