#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/dialogs/WriteFailureText.h"
#include "platform/qt/windows/ModalResult.h"

class QWidget;
class TCreatedStudy;
class THolterDatabase;
class THolterStudy;
class TSource;

// Steps shared by the new study from a recorder and the imports of recording
// files. UI thread only.
namespace studyCreation {

// Runs `body`; whatever it throws is shown behind "Error al crear estudio: "
// (or as "Error no especificado al crear estudio"), a full drive or a
// database folder held no more or out of reach as such, with what `road`
// kept and the studies it left for the next start (writeFailure::
// guardMaking); false then.
bool guard(THolterDatabase& database, const std::function<void()>& body, writeFailure::Road road);

// Reads the whole `source` into the created study's signal through the
// acquisition dialog and lets go of the source; 1 when it was read to its
// end. A write that the full drive refused is thrown, for the road to tell,
// and so are platform::EFolderUnreachable when the database's folder did
// not answer and platform::EFolderNotHeld when it was lost meanwhile (kept
// for the study's removal on the way out, TCreatedStudy::keepRefusal): the
// road stops there rather than ask about an incomplete recording.
platform::ModalResult acquire(THolterDatabase& database, TCreatedStudy& created,
                              std::shared_ptr<TSource> source, QWidget* parent);

// The warning for a recording date that is no valid date and time; the
// date to store instead.
std::string replaceInvalidDate();

// The local date and time now as "yyyymmddhhnnss".
std::string nowText();

}  // namespace studyCreation
