#pragma once

#include "app/dialogs/RecorderDevices.h"

class TFormStudyData;
class TMainForm;

// Plugs the new study from a recorder (FileNew) and the three imports
// (FileImport, FileCopyAndLoad, FileImportLegacy) into the main
// window's commands. `studyData` is the one study data dialog (not owned);
// the import dialogs are made once and owned by the window. UI thread only.
namespace studyCreationCommands {

void plugInto(TMainForm& window, TFormStudyData& studyData,
              RecorderDevices devices = RecorderDevices::standard());

}  // namespace studyCreationCommands
