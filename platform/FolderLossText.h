#pragma once

#include <filesystem>
#include <string>

#include "platform/HeldFolders.h"

// The user's texts, translated, about a study database folder this program
// holds no more.
namespace platform::folderLossText {

// Told when a write there was refused: the folder, why as far as the hold
// knows, and that nothing more was written there since, so that what was
// being saved may be left unfinished there.
std::string whileWriting(const std::filesystem::path& folder, FolderLoss loss);

}  // namespace platform::folderLossText
