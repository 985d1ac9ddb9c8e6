/*
 * Keeps one process-wide list of folders, each with a callback that tells whether it is still
 * held, and turns a lost folder into an exception or a false answer. A check before a write asks
 * about the folders that contain the target; the other two go through the whole list until one is
 * lost. Folders and targets pass through the same normalisation, without which the comparison by
 * path elements would miss matches.
 */
#include "platform/HeldFolders.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/PrintfTemplate.h"
#include "platform/Translation.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

struct HeldFolder {
    fs::path folder;
    std::function<bool()> stillHeld;
};

struct Registry {
    std::mutex guard;
    std::vector<HeldFolder> folders;
};

Registry& registry() {
    // Built at the first call, so it is ready even for a caller that runs while other static
    // objects are being set up.
    static Registry held;
    return held;
}

// Works on the text alone, so a symbolic link and the folder it leads to stay two different names.
// With /data as the working folder, "base/../x/" becomes "/data/x". When the working folder cannot
// be had, a relative path stays relative.
fs::path normalised(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) absolute = path;
    absolute = absolute.lexically_normal();
    // "a/b/" and "a/b" name one folder.
    if (!absolute.has_filename()) absolute = absolute.parent_path();
    return absolute;
}

// Compares whole elements, not characters: "/db/a" and "/db" itself lie in "/db", "/db2/a" does
// not.
bool lies(const fs::path& target, const fs::path& folder) {
    auto inner = target.begin();
    for (const auto& part : folder) {
        if (inner == target.end() || *inner != part) return false;
        ++inner;
    }
    return true;
}

}  // namespace

EFolderNotHeld::EFolderNotHeld(const fs::path& folder)
    : EHolterError(fillPrintfTemplate(
          translate("Este programa ya no tiene la base de estudios de la carpeta\n%s\nLa unidad "
                    "que la contiene ya no está, la carpeta se quitó o se reemplazó, u otro "
                    "programa la tomó. Desde entonces no se escribió nada más allí: lo que se "
                    "estaba guardando puede haber quedado allí sin terminar."),
          {folder.string()})),
      where(folder) {}

namespace heldFolders {

// A folder added twice has two entries, and both are asked; one remove takes out both.
void add(const fs::path& folder, std::function<bool()> stillHeld) {
    Registry& held = registry();
    const std::lock_guard<std::mutex> lock(held.guard);
    held.folders.push_back({normalised(folder), std::move(stillHeld)});
}

void remove(const fs::path& folder) {
    Registry& held = registry();
    const fs::path key = normalised(folder);
    const std::lock_guard<std::mutex> lock(held.guard);
    std::erase_if(held.folders, [&key](const HeldFolder& entry) { return entry.folder == key; });
}

void checkBeforeWriting(const fs::path& target) {
    Registry& held = registry();
    const std::lock_guard<std::mutex> lock(held.guard);
    if (held.folders.empty()) return;
    const fs::path where = normalised(target);
    // Of nested folders each one containing the target must still be held; the first found lost is
    // the one named in the exception.
    for (const HeldFolder& entry : held.folders)
        if (lies(where, entry.folder) && !entry.stillHeld()) throw EFolderNotHeld(entry.folder);
}

void checkAllHeld() {
    Registry& held = registry();
    const std::lock_guard<std::mutex> lock(held.guard);
    for (const HeldFolder& entry : held.folders)
        if (!entry.stillHeld()) throw EFolderNotHeld(entry.folder);
}

// True as well when no folder is listed.
bool allHeld() {
    Registry& held = registry();
    const std::lock_guard<std::mutex> lock(held.guard);
    return std::all_of(held.folders.begin(), held.folders.end(),
                       [](const HeldFolder& entry) { return entry.stillHeld(); });
}

}  // namespace heldFolders
}  // namespace platform
