#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/qt/ModalResult.h"

class QWidget;
class THolterDatabase;
class THolterStudy;
class TSource;

// Steps shared by the new study from a recorder and the imports of recording
// files. UI thread only.
namespace studyCreation {

// Runs `body`; whatever it throws is shown behind "Error al crear estudio: "
// (or as "Error no especificado al crear estudio"); false then. When the
// database's folder is held no more, the user is told so and `kept`, what
// of the recording is still there (platform/qt/SlotGuard.h).
bool guard(const std::function<void()>& body, const std::string& kept);

// Reads the whole `source` into the study's signal through the acquisition
// dialog and lets go of the source; 1 when it was read to its end. Throws
// platform::EFolderNotHeld when the database's folder was lost meanwhile:
// the road stops there rather than ask about an incomplete recording.
platform::ModalResult acquire(THolterDatabase& database, THolterStudy& study,
                              std::shared_ptr<TSource> source, QWidget* parent);

// The warning for a recording date that is no valid date and time; the
// date to store instead.
std::string replaceInvalidDate();

// The local date and time now as "yyyymmddhhnnss".
std::string nowText();

}  // namespace studyCreation
