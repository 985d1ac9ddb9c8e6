/*
 * Ties four main window commands to the roads that create studies: one for a recorder, one shared
 * by the current and the legacy imports. The closures share ownership of the roads, so a road
 * lives as long as a command that uses it.
 */
#include "app/StudyCreationCommands.h"

#include <memory>

#include "app/TFormImport.h"
#include "app/TFormImportLegacy.h"
#include "app/TFrameHome.h"
#include "app/TImportRoad.h"
#include "app/TMainForm.h"
#include "app/TNewStudyRoad.h"
#include "platform/qt/ModalDialogs.h"

namespace studyCreationCommands {

void plugInto(TMainForm& window, TFormStudyData& studyData, RecorderDevices devices) {
    THolterDatabase& database = window.database();
    auto newStudy = std::make_shared<TNewStudyRoad>(database, window.studyRoads(), studyData,
                                                    std::move(devices), &window);
    newStudy->setRepaint([&window] { window.home()->repaint(); });
    window.setCommand(MainAction::FileNew, [newStudy] { newStudy->run(); });
    auto road = std::make_shared<TImportRoad>(database, window.studyRoads(), &window);
    auto* import = new TFormImport(database, *road, &window);
    // The body does not use `road`; capturing it keeps alive the object the form was given by
    // reference. One form serves both commands, so copyMode is set before each showing.
    const auto showImport = [import, road](bool copyMode) {
        import->copyMode = copyMode;
        platform::showModal(*import);
    };
    window.setCommand(MainAction::FileImport, [showImport] { showImport(false); });
    window.setCommand(MainAction::FileCopyAndLoad, [showImport] { showImport(true); });
    auto* legacy = new TFormImportLegacy(*road, &window);
    window.setCommand(MainAction::FileImportLegacy,
                      [legacy, road] { platform::showModal(*legacy); });
}

}  // namespace studyCreationCommands
