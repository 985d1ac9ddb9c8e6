#pragma once

#include <filesystem>
#include <functional>

#include "platform/Errors.h"

// The study database folders this process holds (platform/hold/DatabaseHold),
// and the check every writer of a database makes before it writes there. A
// folder the process held and holds no more (its drive pulled out, the
// folder removed or replaced, another program took it over) is written no
// more: nothing may land on the disk under an empty mount point, nor beside
// another program's work. Paths are compared as written, made absolute and
// normal. Thread-safe.
namespace platform {

// Thrown instead of a write to a folder no longer held: what() is the user's
// text, translated, naming the folder and saying that nothing more was
// written there, so that what was being saved may be left unfinished there.
// Callers add what their own work keeps elsewhere.
class EFolderNotHeld : public EHolterError {
public:
    explicit EFolderNotHeld(const std::filesystem::path& folder);
    const std::filesystem::path& folder() const { return where; }

private:
    std::filesystem::path where;
};

namespace heldFolders {

// From now on, writes under `folder` first ask `stillHeld`, which must be
// cheap (a look at the hold's name against its open file), may be called
// from any thread, and is asked under the registry's lock, so it must not
// call back here.
void add(const std::filesystem::path& folder, std::function<bool()> stillHeld);
void remove(const std::filesystem::path& folder);

// Throws EFolderNotHeld when `target` lies in a folder this process holds no
// more; anything outside such folders passes.
void checkBeforeWriting(const std::filesystem::path& target);

// For work that spans many writes (a road through several dialogs): throws
// EFolderNotHeld when any folder this process took is held no more, so that
// the work stops and tells why instead of going on as if it held.
void checkAllHeld();
// The same as a question: false when any of them is held no more.
bool allHeld();

}  // namespace heldFolders
}  // namespace platform
