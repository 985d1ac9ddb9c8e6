/*
 * Builds the objects behind the four study creation commands once and stores callbacks to them in
 * the window. The callbacks share ownership of the roads, so these live as long as the commands
 * that use them.
 */
#include "app/shell/StudyCreationCommands.h"

#include <memory>

#include "app/dialogs/TFormImport.h"
#include "app/dialogs/TFormImportLegacy.h"
#include "app/roads/TImportRoad.h"
#include "app/roads/TNewStudyRoad.h"
#include "app/shell/TFrameHome.h"
#include "app/shell/TMainForm.h"
#include "platform/qt/windows/ModalDialogs.h"

namespace studyCreationCommands {

void plugInto(TMainForm& window, TFormStudyData& studyData, RecorderDevices devices) {
    THolterDatabase& database = window.database();
    auto newStudy = std::make_shared<TNewStudyRoad>(database, window.studyRoads(), studyData,
                                                    std::move(devices), &window);
    newStudy->setRepaint([&window] { window.home()->repaint(); });
    window.setCommand(MainAction::FileNew, [newStudy] { newStudy->run(); });
    auto road = std::make_shared<TImportRoad>(database, window.studyRoads(), &window);
    // The window is passed as parent, hence the plain new. The dialog refers to the import road,
    // which the callbacks keep alive.
    auto* import = new TFormImport(database, *road, &window);
    // Both commands share one dialog, so copyMode is set on each showing, or the previous choice
    // would stick.
    const auto showImport = [import, road](bool copyMode) {
        import->copyMode = copyMode;
        platform::showModal(*import);
    };
    window.setCommand(MainAction::FileImport, [showImport] { showImport(false); });
    window.setCommand(MainAction::FileCopyAndLoad, [showImport] { showImport(true); });
    auto* legacy = new TFormImportLegacy(*road, &window);
    // The captured road is not called here; it keeps alive what the dialog refers to.
    window.setCommand(MainAction::FileImportLegacy,
                      [legacy, road] { platform::showModal(*legacy); });
}

}  // namespace studyCreationCommands
