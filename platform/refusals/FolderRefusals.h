#pragma once

#include <filesystem>
#include <string>

#include "platform/Errors.h"
#include "platform/refusals/FolderLoss.h"

// What a write into a study database folder meets in place of its call when
// the folder's hold does not confirm it (platform/door/WriteChecks.h): the
// folder held no more and why, or out of reach right now. Each refusal
// carries the user's words of it (FolderLossText.h), made as it is thrown,
// so that whoever shows it names the folder and says what happened.
namespace platform {

// Thrown instead of a write into a held folder that the hold does not
// confirm: nothing was written. what() is the user's text, translated,
// naming the folder. Code that turns errors into its own lets it through.
class EFolderRefused : public EHolterError {
public:
    EFolderRefused(const std::string& text, const std::filesystem::path& folder)
        : EHolterError(text), where(folder) {}
    const std::filesystem::path& folder() const { return where; }

private:
    std::filesystem::path where;
};

// A folder no longer held: the text says why as far as the hold knows, and
// that nothing more was written there, so that what was being saved may be
// left unfinished there (FolderLossText.h). Callers add what their own work
// keeps elsewhere.
class EFolderNotHeld : public EFolderRefused {
public:
    EFolderNotHeld(const std::filesystem::path& folder, FolderLoss loss);
    // The same for a refusal whose work had `written` there or not: one
    // that had not says that nothing of it was written, not that it may be
    // unfinished.
    EFolderNotHeld(const std::filesystem::path& folder, FolderLoss loss, bool written);
    FolderLoss loss() const { return why; }

private:
    FolderLoss why;
};

// A folder still held that cannot be reached right now (its hold cannot be
// read, or its renewal cannot be written, a network folder reconnecting):
// nothing was lost and nothing was written; the work may be done again
// once the folder answers. A call that changes a name there (a rename, a
// link, a removal) given up on its way is `inFlight`: it may still be made
// once the folder answers, and the text says so, naming it. A wait the
// user `cancelled` (the notice's Cancelar) is refused so too, and its text
// says that the user cancelled it; `answering`, whether the folder was told
// then as one that answers, slowly (a slow share), not as one that does not.
class EFolderUnreachable : public EFolderRefused {
public:
    explicit EFolderUnreachable(const std::filesystem::path& folder,
                                const std::filesystem::path& inFlight = {}, bool cancelled = false,
                                bool answering = false);
    // The name a change given up on its way may still change; empty when
    // there is none.
    const std::filesystem::path& inFlight() const { return changing; }
    // Whether the user gave the wait up.
    bool cancelled() const { return byUser; }
    // Whether the user gave up a wait on a folder told as answering slowly.
    bool cancelledWhileAnswering() const { return byUser && answering; }

private:
    std::filesystem::path changing;
    bool byUser;
    bool answering;
};

}  // namespace platform
