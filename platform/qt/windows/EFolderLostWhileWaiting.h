#pragma once

#include <filesystem>
#include <string>

#include "platform/refusals/FolderLossText.h"
#include "platform/refusals/FolderRefusals.h"

// The loss of a held folder met by work that waited on a dialog or a question
// (closeModalsForLoss, ModalDialogs.h): the work stops as at a refused write,
// but no write was refused, so its text says only which folder and why
// (folderLossText::whileWaiting).
namespace platform {

class EFolderLostWhileWaiting : public EFolderNotHeld {
public:
    EFolderLostWhileWaiting(const std::filesystem::path& folder, FolderLoss loss)
        : EFolderNotHeld(folder, loss), text(folderLossText::whileWaiting(folder, loss)) {}
    const char* what() const noexcept override { return text.c_str(); }

private:
    std::string text;
};

}  // namespace platform
