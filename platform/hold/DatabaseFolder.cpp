#include "platform/hold/DatabaseFolder.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/PathNames.h"
#include "platform/files/Folders.h"
#include "platform/hold/DatabaseHold.h"
#include "platform/hold/StartCalls.h"
#include "platform/numbers/NumberText.h"
#include "platform/refusals/FolderLossText.h"
#include "platform/sharing/FolderLock.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// The record holds one folder per value, "Folder1" onwards, the first
// empty one ending the list: paths differ in letter case, names do not.
// "Drive1" onwards name the mount points of their drives.
std::string valueName(int index) { return "Folder" + formatInt(index); }
std::string driveValueName(int index) { return "Drive" + formatInt(index); }

// Records are read and written with the settings' folder locked, so that
// two first uses at once each find the other's record before writing.
fs::path settingsFolder(const IniFile& record) { return record.path().parent_path(); }

}  // namespace

DatabaseFolder::DatabaseFolder(const fs::path& folder, DatabaseFiles files)
    : folder(comparablePath(folder)),
      files(files),
      record(iniPathForKey(kRegistryKey)),
      mounts(MountTable::ofThisSystem()) {}

int DatabaseFolder::slot() const {
    int index = 1;
    for (std::string used; !(used = record.readString(kSection, valueName(index))).empty() &&
                           fs::path(used) != folder;)
        ++index;
    return index;
}

DatabaseFolder::Record DatabaseFolder::remembered() const {
    const FolderLock turn(settingsFolder(record));
    const int index = slot();
    if (record.readString(kSection, valueName(index)).empty()) return {};
    return {true, record.readString(kSection, driveValueName(index))};
}

bool DatabaseFolder::usedBefore() const { return remembered().used; }

// Written only when it changes, so that a start writes no settings. A
// start its user gives up at the look's notice (even one told as the look
// ended) remembers nothing, and has no folder that does not answer to log.
void DatabaseFolder::rememberHeld(const HoldTalk& talk) {
    try {
        const std::optional<std::optional<fs::path>> lookedUp = startCalls::make(
            [mounts = mounts, folder = folder] { return mounts.driveOf(folder); }, forAnswer(talk));
        if (DatabaseHold::stopped()) return;
        if (!lookedUp) {
            logWarning("platform", "the study database folder " + folder.string() +
                                       " is not remembered as used: it does not answer");
            return;
        }
        const std::string drive = lookedUp->value_or(fs::path()).string();
        std::error_code error;
        fs::create_directories(settingsFolder(record), error);
        const FolderLock turn(settingsFolder(record));
        const int index = slot();
        if (record.readString(kSection, valueName(index)).empty())
            record.writeString(kSection, valueName(index), folder.string());
        if (record.readString(kSection, driveValueName(index)) != drive)
            record.writeString(kSection, driveValueName(index), drive);
    } catch (const EHolterError& error) {
        logWarning("platform", "the study database folder " + folder.string() +
                                   " is not remembered as used: " + error.what());
    }
}

std::optional<fs::path> DatabaseFolder::realName(const HoldTalk& talk) const {
    return startCalls::make(
        [folder = folder] {
            std::error_code error;
            fs::path real = fs::weakly_canonical(folder, error);
            return error ? folder : real;
        },
        forAnswer(talk));
}

// A table that cannot be looked at counts as there: the hold says why the
// folder cannot be used.
bool DatabaseFolder::holdsDatabase(const fs::path& folder, const std::vector<std::string>& files) {
    return std::any_of(files.begin(), files.end(), [&folder](const std::string& name) {
        if (name.find_first_of("*?") != std::string::npos) return !listFiles(folder, name).empty();
        std::error_code error;
        return fs::symlink_status(folder / name, error).type() != fs::file_type::not_found;
    });
}

std::optional<DatabaseFolder::FirstLook> DatabaseFolder::lookAt(const HoldTalk& talk) const {
    return startCalls::make(
        [folder = folder, names = std::vector<std::string>(files.begin(), files.end())] {
            std::error_code error;
            const fs::file_type type = fs::status(folder, error).type();
            return FirstLook{type,
                             type == fs::file_type::directory && holdsDatabase(folder, names)};
        },
        forAnswer(talk));
}

startCalls::Waiting DatabaseFolder::forAnswer(const HoldTalk& talk) const {
    return [&talk, folder = folder](heldFolders::FolderWait wait) {
        if (!talk.waiting) return;
        talk.waiting(wait == heldFolders::FolderWait::Slow ? folderLossText::answeringSlowly(folder)
                     : wait == heldFolders::FolderWait::Pending
                         ? folderLossText::waitedFor(folder)
                         : folderLossText::notAnswering(folder));
    };
}

std::optional<std::optional<fs::path>> DatabaseFolder::absentDrive(const Record& record,
                                                                   const HoldTalk& talk) const {
    if (!record.drive.empty() && !mounts.mountedNow(record.drive))
        return std::optional<fs::path>(record.drive);
    return startCalls::make(
        [mounts = mounts, folder = folder] { return mounts.absentDriveAt(folder); },
        forAnswer(talk));
}

// A folder that cannot be looked at (a drive that fails, no permission) is
// left to the hold, which says why.
// Its looks are made where a folder that does not answer (a network mount
// whose server is silent) holds another thread, never the start: the start
// is told, and a folder that gives no answer within the bound is told as
// out of reach.
bool DatabaseFolder::readyToHold(const HoldTalk& talk) const {
    const std::optional<FirstLook> look = lookAt(talk);
    if (!look) {
        talk.tell(DatabaseHold::givenUpText(folder));
        return false;
    }
    const bool missing = look->type == fs::file_type::not_found;
    if (!missing && (look->type != fs::file_type::directory || look->holdsDatabase)) return true;
    const Record used = remembered();
    const std::optional<std::optional<fs::path>> lookedUp = absentDrive(used, talk);
    if (!lookedUp) {
        talk.tell(DatabaseHold::givenUpText(folder));
        return false;
    }
    const std::optional<fs::path>& drive = *lookedUp;
    if (!used.used) {
        if (drive) {
            talk.tell(fillPrintfTemplate(
                translate("La carpeta de la base de estudios\n%s\nestá en una unidad que no "
                          "parece estar conectada, y no se crea nada en su lugar. Conecte esa "
                          "unidad y vuelva a iniciar el programa."),
                {folder.string()}));
            return false;
        }
    } else {
        const std::string found = drive     ? unpluggedDriveText(folder, *drive)
                                  : missing ? missingText(folder)
                                            : withoutDatabaseText(folder);
        std::string question =
            found + "\n\n" +
            translate(
                "¿Desea empezar en esa carpeta una base de estudios nueva y vacía? Los "
                "estudios que había en ella no estarán en la nueva. Si responde No, no se "
                "crea nada y este programa se cerrará.");
        if (drive) question += "\n\n" + ownDiskText(*drive);
        if (!talk.confirm(question)) return false;
    }
    return !missing || make(talk);
}

bool DatabaseFolder::make(const HoldTalk& talk) const {
    const bool made =
        startCalls::make(
            [folder = folder, withParents = folder == comparablePath(defaultDatabaseFolder())] {
                std::error_code error;
                if (withParents)
                    fs::create_directories(folder, error);
                else
                    fs::create_directory(folder, error);
                if (error)
                    throw ESystemCallError(folder.string() + ": " + error.message() + " (mkdir)",
                                           "mkdir", error.value());
                return true;
            },
            forAnswer(talk))
            .has_value();
    if (!made) talk.tell(DatabaseHold::givenUpText(folder));
    return made;
}

std::string DatabaseFolder::missingText(const fs::path& folder) {
    return fillPrintfTemplate(
        translate("La carpeta de la base de estudios\n%s\nno está. Si está en una unidad "
                  "externa o de red, conecte esa unidad y vuelva a iniciar el programa."),
        {folder.string()});
}

std::string DatabaseFolder::withoutDatabaseText(const fs::path& folder) {
    return fillPrintfTemplate(
        translate("La carpeta de la base de estudios\n%s\nestá, pero no tiene ninguna base de "
                  "estudios. Si está en una unidad externa o de red, conecte esa unidad y vuelva "
                  "a iniciar el programa."),
        {folder.string()});
}

std::string DatabaseFolder::unpluggedDriveText(const fs::path& folder, const fs::path& drive) {
    return fillPrintfTemplate(
        translate("La carpeta de la base de estudios\n%s\nestá en la unidad que se monta en %s, "
                  "y esa unidad no está conectada. Conecte esa unidad y vuelva a iniciar el "
                  "programa."),
        {folder.string(), drive.string()});
}

// Which of the two comes true depends on the drive: a FUSE server may refuse
// a mount point that is not empty, a kernel mount goes over what is there.
std::string DatabaseFolder::ownDiskText(const fs::path& drive) {
    return fillPrintfTemplate(
        translate("Si responde Sí, la base nueva quedará en el disco propio de este equipo, no en "
                  "la unidad; después, según el tipo de unidad, o la unidad ya no podrá montarse "
                  "en %s, o al montarse allí tapará la base nueva."),
        {drive.string()});
}

}  // namespace platform
