#pragma once

#include <filesystem>
#include <string>

#include "platform/HeldFolders.h"

// The user's texts, translated, about a study database folder this program
// holds no more: the folder, why as far as the hold knows (the drive gone,
// the folder replaced, another program in its place), then what the loss
// means for the work at hand.
namespace platform::folderLossText {

// Told when a write there was refused: nothing more was written there
// since, so that what was being saved may be left unfinished there.
std::string whileWriting(const std::filesystem::path& folder, FolderLoss loss);

// Told when a write was refused because the folder, still held, cannot be
// reached right now: nothing lost, nothing written there.
std::string unreachable(const std::filesystem::path& folder);

// What the program found while idle, as far as it concerns the user.
struct IdleFinding {
    // Studies are open, whose unsaved changes cannot be saved there.
    bool studiesOpen = false;
    // A road that met the loss has told it already: the folder and why are
    // not told again.
    bool toldAlready = false;
};

// Told when the program, idle, finds the folder lost and ends.
std::string whileIdle(const std::filesystem::path& folder, FolderLoss loss, IdleFinding finding);

}  // namespace platform::folderLossText
