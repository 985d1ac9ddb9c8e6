#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/dialogs/WriteFailureText.h"
#include "platform/qt/ModalResult.h"

class QWidget;
class THolterDatabase;
class THolterStudy;
class TSource;

// Steps shared by the new study from a recorder and the imports of recording
// files. UI thread only.
namespace studyCreation {

// Runs `body`; whatever it throws is shown behind "Error al crear estudio: "
// (or as "Error no especificado al crear estudio"), a full drive or a
// database folder held no more as such, with what `road` kept; false then.
bool guard(const std::function<void()>& body, writeFailure::Road road);

// Reads the whole `source` into the study's signal through the acquisition
// dialog and lets go of the source; 1 when it was read to its end. A write
// that the full drive refused is thrown, for the road to tell, and so is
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
