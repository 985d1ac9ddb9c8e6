/*
 * Holds what both creation roads have in common: the error guard, the acquisition dialog with its
 * checks afterwards, and the date texts. `acquire` expects `created` to hold its study already,
 * and returns a result only when no write was refused.
 */
#include "app/roads/StudyCreationSteps.h"

#include <QDateTime>

#include "app/dialogs/TFormAcquire.h"
#include "platform/door/HeldFolders.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalDialogs.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"
#include "storage/TCreatedStudy.h"
#include "storage/TRecordingHeaderImport.h"

namespace studyCreation {

bool guard(THolterDatabase& database, const std::function<void()>& body, writeFailure::Road road) {
    return writeFailure::guardMaking(
        database, body, road,
        {platform::translate("Error al crear estudio: "),
         platform::translate("Error no especificado al crear estudio")});
}

platform::ModalResult acquire(THolterDatabase& database, TCreatedStudy& created,
                              std::shared_ptr<TSource> source, QWidget* parent) {
    TFormAcquire form(database, parent);
    form.setStudy(created.get());
    form.setSource(std::move(source));
    const platform::ModalResult result = platform::showModal(form);
    // The dialog closes normally even after a refused append, so the stored exception is thrown
    // again here. Both checks sit in one try, so a folder refusal from either is kept in `created`
    // before it travels on.
    try {
        if (form.refusedAppend()) std::rethrow_exception(form.refusedAppend());
        platform::heldFolders::checkAllHeld();
    } catch (const platform::EFolderRefused& refused) {
        created.keepRefusal(refused.folder(), std::current_exception());
        throw;
    }
    return result;
}

std::string replaceInvalidDate() {
    platform::userPrompt().information(
        platform::translate("Advertencia: La fecha/hora de la grabación no es válida.\nDeberá "
                            "ingresarla manualmente una vez que haya importado el estudio."));
    return TRecordingHeaderImport::kUnknownDateTime;
}

// In this Qt format MM is the month and mm the minutes: 5 March 2024, 14:07:09 gives
// "20240305140709".
std::string nowText() {
    return qtText::toStdString(QDateTime::currentDateTime().toString("yyyyMMddHHmmss"));
}

}  // namespace studyCreation
