/*
 * Lists a folder's current-format recordings and imports the selected rows in one of two ways. The
 * base form asks isCandidate and listFile which files to show, and importRow how to import one.
 * Normally a row goes through the import road; with copyMode set it becomes a file mask that
 * copyAndLoad hands to the database. Both ways end in the same RowImport result.
 */
#include "app/dialogs/TFormImport.h"

#include <QTreeWidget>
#include <filesystem>

#include "app/dialogs/WriteFailureText.h"
#include "app/roads/TImportRoad.h"
#include "model/THolterDatabase.h"
#include "platform/door/HeldFolders.h"
#include "platform/numbers/Formatting.h"
#include "platform/qt/wait/WaitCursor.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"
#include "storage/TRecordingHeaderImport.h"

namespace {

// The recording start in the user's short date and time, empty when the
// text holds no valid date and time.
std::string listedDateTime(const std::string& text) {
    const auto value = TRecordingHeaderImport::dateTimeValue(text);
    if (!value) return {};
    const platform::FormatSettings& settings = platform::formatSettings();
    return platform::formatDateTime(settings.shortDateFormat + " " + settings.shortTimeFormat,
                                    *value);
}

bool hasEcgExtension(const std::string& name) {
    // The extension includes its dot, so ".ecg" has four bytes: "a.ECG" passes and "a.ecg.bak"
    // does not. A file named just ".ecg" has no extension for std::filesystem and is left out.
    const std::string extension = std::filesystem::path(name).extension().string();
    return extension.size() == 4 && QString::fromStdString(extension).toLower() == ".ecg";
}

}  // namespace

TFormImport::TFormImport(THolterDatabase& database, TImportRoad& road, QWidget* parent)
    : TRecordingListForm("FormImport",
                         "Seleccione la carpeta con las grabaciones de Reridavo Zuvoru", parent),
      database(database),
      road(road) {
    setWindowTitle(QStringLiteral("Importar grabaciones de Reridavo Zuvoru 3"));
    platform::translateWidgetTree(this);
}

bool TFormImport::isCandidate(const std::string& fileName) const {
    return hasEcgExtension(fileName);
}

bool TFormImport::listFile(const std::string& path, QTreeWidgetItem& row) {
    const auto listing = TRecordingHeaderImport::list(path);
    // The extension alone does not make a recording: a file without a readable header gets no row.
    if (!listing) return false;
    row.setText(1, qtText::toQString(listing->patient));
    row.setText(2, qtText::toQString(listedDateTime(listing->recordingDateTime)));
    return true;
}

TRecordingListForm::RowImport TFormImport::importRow(const QTreeWidgetItem& row) {
    const std::string path = pathOf(row);
    // Turns "folder/name.ecg" into "folder/name.*", the mask for all files of that study.
    if (copyMode) return copyAndLoad(std::filesystem::path(path).replace_extension(".*"));
    const bool imported = road.importFile(path);
    // The road is asked for its reasons after the import, since they describe the call just made.
    return importedBy(imported, road.refusedByTheFolder(), road.keptAcquired());
}

TRecordingListForm::RowImport TFormImport::copyAndLoad(const std::string& mask) {
    const platform::WaitCursor cursor;
    // Carries the reason out of the guarded step, whose own result tells only success or failure.
    bool refused = false;
    const bool loaded = writeFailure::guardMaking(
        database,
        [this, &mask, &refused] {
            try {
                database.importStudyFiles(mask);
            } catch (const platform::EFolderUnreachable&) {
                refused = true;
                // Thrown on so that guardMaking still sees the failure; swallowing it here would
                // make the import look successful.
                throw;
            }
        },
        writeFailure::Road::Restore,
        {platform::translate("Error al cargar estudio de archivo: "),
         platform::translate("Error no especificado al cargar estudio de archivo")});
    if (loaded) return RowImport::Imported;
    return refused ? RowImport::FolderRefused : RowImport::NotImported;
}
