#include "platform/hold/DatabaseFolder.h"

#include <cerrno>
#include <system_error>

#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/NumberText.h"
#include "platform/PrintfTemplate.h"
#include "platform/Translation.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::string_view kLogModule = "platform";

// The form a folder is remembered in: "/a/b/" and "/a/./b" are "/a/b".
fs::path comparable(const fs::path& folder) {
    std::error_code error;
    fs::path path = fs::absolute(folder, error);
    if (error) path = folder;
    path = path.lexically_normal();
    if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
    return path;
}

// The record holds one folder per value, "Folder1" onwards, the first
// empty one ending the list: paths differ in letter case, names do not.
std::string valueName(int index) { return "Folder" + formatInt(index); }

}  // namespace

DatabaseFolder::DatabaseFolder(const fs::path& folder)
    : folder(comparable(folder)), record(iniPathForKey(kRegistryKey)) {}

int DatabaseFolder::slot() const {
    int index = 1;
    for (std::string used; !(used = record.readString(kSection, valueName(index))).empty() &&
                           fs::path(used) != folder;)
        ++index;
    return index;
}

bool DatabaseFolder::usedBefore() const {
    return !record.readString(kSection, valueName(slot())).empty();
}

void DatabaseFolder::rememberHeld() {
    const int index = slot();
    if (!record.readString(kSection, valueName(index)).empty()) return;
    try {
        record.writeString(kSection, valueName(index), folder.string());
    } catch (const EHolterError& error) {
        logWarning(kLogModule, "the study database folder " + folder.string() +
                                   " is not remembered as used: " + error.what());
    }
}

// Only a folder found missing is decided on here: one that cannot be looked
// at (a drive that fails, no permission) is left to the hold, which says why.
bool DatabaseFolder::readyToHold(const HoldTalk& talk) const {
    std::error_code error;
    if (fs::status(folder, error).type() != fs::file_type::not_found) return true;
    if (usedBefore() &&
        !talk.confirm(
            missingText(folder) + "\n\n" +
            translate("¿Desea empezar en esa carpeta una base de estudios nueva y vacía? Los "
                      "estudios que había en ella no estarán en la nueva. Si responde No, no se "
                      "crea nada y este programa se cerrará.")))
        return false;
    make();
    return true;
}

void DatabaseFolder::make() const {
    std::error_code error;
    if (folder == comparable(defaultDatabaseFolder()))
        fs::create_directories(folder, error);
    else
        fs::create_directory(folder, error);
    if (error)
        throw ESystemCallError(folder.string() + ": " + error.message() + " (mkdir)", "mkdir",
                               error.value());
}

std::string DatabaseFolder::missingText(const fs::path& folder) {
    return fillPrintfTemplate(
        translate("La carpeta de la base de estudios\n%s\nno está. Si está en una unidad "
                  "externa o de red, conecte esa unidad y vuelva a iniciar el programa."),
        {folder.string()});
}

}  // namespace platform
