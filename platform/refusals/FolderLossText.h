#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/refusals/FolderLoss.h"

// The user's texts, translated, about a study database folder this program
// holds no more: the folder, why as far as the hold knows (the drive gone,
// the folder replaced, another program in its place), then what the loss
// means for the work at hand.
namespace platform::folderLossText {

// Told when a write there was refused: nothing more was written there
// since, so that what was being saved may be left unfinished there.
std::string whileWriting(const std::filesystem::path& folder, FolderLoss loss);

// Told when a write there was refused before the work it belongs to wrote
// anything there: nothing of it was written.
std::string beforeWriting(const std::filesystem::path& folder, FolderLoss loss);

// Told when no write there was refused (the work waited on a dialog or a
// question, or nothing was at work): the folder and why, no more.
std::string whileWaiting(const std::filesystem::path& folder, FolderLoss loss);

// The last sentences of the one text that tells a loss, since the program
// ends after it: the changes that were not saved and cannot be saved there
// (`unsaved`, each translated: "las clases de latidos (00000001.class)"),
// that the program closes and, where the drive may have been pulled out, to
// connect it and start the program again.
std::string ending(FolderLoss loss, const std::vector<std::string>& unsaved);

// The folder does not answer right now (the first sentence of unreachable).
std::string notAnsweringNow(const std::filesystem::path& folder);
// The user cancelled the wait for the folder (the first sentence of
// cancelled).
std::string cancelledNow(const std::filesystem::path& folder);

// Told when a write was refused because the folder, still held, cannot be
// reached right now: nothing lost, nothing written there but, when a call
// that changes the name `inFlight` (a rename, a link, a removal) was given
// up on its way, that change, which may still be made once the folder
// answers.
std::string unreachable(const std::filesystem::path& folder,
                        const std::filesystem::path& inFlight = {});

// Told when the user cancelled a wait for the folder (the notice's
// Cancelar): nothing was written there but, as in unreachable, a change
// given up on its way, and the changes are still in the windows, unsaved.
std::string cancelled(const std::filesystem::path& folder,
                      const std::filesystem::path& inFlight = {});

// A change given up on its way that may still be made there once the
// folder answers, naming `inFlight`.
std::string stillInFlight(const std::filesystem::path& inFlight);

// Shown while a write waits for the answer of the folder's hold: the
// folder does not answer, and is waited for some seconds.
std::string notAnswering(const std::filesystem::path& folder);

// Shown once a request to the folder has gone unanswered past a second or
// so, before it is known whether the folder answers slowly or not at all:
// the folder is waited for, and nothing more is claimed.
std::string waitedFor(const std::filesystem::path& folder);

// Shown while the calls of one piece of work on the folder, each answered
// within a second or so, add up to more: the folder answers slowly, and the
// work goes on.
std::string answeringSlowly(const std::filesystem::path& folder);

// Shown while the work waits for its turn at the folder, which another
// program keeps locked: the folder is in use, and its turn is waited for
// some seconds.
std::string inUse(const std::filesystem::path& folder);

// Said under any notice above while the program waits with its windows
// painted: what the user types or clicks meanwhile is not taken, not even
// once the wait is over.
std::string inputNotTaken();

// Said instead under a notice that offers Cancelar: only it is heeded, and
// whatever else the user types or clicks is dropped.
std::string onlyCancelTaken();

// Told when the program, idle, finds the folder lost and ends.
std::string whileIdle(const std::filesystem::path& folder, FolderLoss loss,
                      const std::vector<std::string>& unsaved);

}  // namespace platform::folderLossText
