#include "app/roads/TStudyRoads.h"

#include <optional>

#include "app/dialogs/StudyFileNoticeText.h"
#include "app/dialogs/WriteFailureText.h"
#include "app/roads/IStudyRunDialogs.h"
#include "engine/analyses/TAnalysisSet.h"
#include "engine/analyses/TMinMaxHeartRateEvents.h"
#include "model/THolterDatabase.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"
#include "platform/end/UnsavedWork.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/text/Translation.h"

namespace {

// Closes the study when the road leaves without handing it on.
class StudyCloser {
public:
    StudyCloser(THolterDatabase& database, THolterStudy* study) : db(database), held(study) {}
    // May run while an error unwinds: a failed close is logged, not thrown.
    ~StudyCloser() {
        if (held == nullptr) return;
        try {
            db.closeStudy(held);
        } catch (const std::exception& error) {
            platform::logError("app", error.what());
        }
    }
    StudyCloser(const StudyCloser&) = delete;
    StudyCloser& operator=(const StudyCloser&) = delete;
    THolterStudy* get() const { return held; }
    THolterStudy* release() { return std::exchange(held, nullptr); }
    void reset(THolterStudy* study) { held = study; }

private:
    THolterDatabase& db;
    THolterStudy* held;
};

// The writes of a road's step after a dialog, with the saves of the step's
// StudyCloser on the way out: one operation of the door, so that a folder
// out of reach is waited for once. Made empty before the closer (so that it
// ends after it) and begun once the dialog has closed: the idle dialog is no
// part of it. A refusal the dialog met is kept in it, so that the way out
// asks nothing again.
using RoadStep = platform::heldFolders::WriteOperation;

}  // namespace

TStudyRoads::TStudyRoads(THolterDatabase& database, IStudyRunDialogs& dialogs, Hooks hooks)
    : database(database), dialogs(dialogs), hooks(std::move(hooks)) {}

THolterStudy& TStudyRoads::openStudy(int number) {
    THolterStudy* study = database.openStudy(number);
    if (study == nullptr) throw EHolterError("study not found: " + std::to_string(number));
    // Told before anything else, so the user knows what the study lacks
    // before working on it.
    const std::string notices = studyFileNoticeText::message(database.takeOpenNotices());
    if (!notices.empty()) platform::userPrompt().warning(notices);
    return *study;
}

void TStudyRoads::open(int number) {
    StudyCloser study(database, &openStudy(number));
    switch (study.get()->status) {
        case THolterStudy::NEW_STUDY:
            // The open keeps a usable recording as acquired: a study still
            // new here was cut short before it recorded anything usable.
            offerToDeleteInterrupted(study.release());
            return;
        case THolterStudy::ACQUIRED_STUDY:
            if (!askProcessNow()) return;
            study.reset(processingRoadTold(study.release()));
            if (study.get() == nullptr) return;
            break;
        default:
            break;
    }
    THolterStudy& opened = *study.get();
    study.release();
    analyseAndShow(opened);
}

void TStudyRoads::offerToDeleteInterrupted(THolterStudy* study) {
    const int id = study->id;
    database.closeStudy(study);
    if (platform::userPrompt().askYesNo(platform::translate(
            "La adquisición de este estudio se interrumpió antes de grabar una señal utilizable. "
            "¿Desea borrar el estudio? Se borrarán también los datos del paciente que se "
            "ingresaron para él."))) {
        database.deleteStudy(id);
        // Done: what it could not tidy, if anything, is told after it.
        const std::string left = database.lastDeletionLeftText();
        if (!left.empty()) platform::userPrompt().information(left);
    }
}

bool TStudyRoads::askProcessNow() {
    return platform::userPrompt().askYesNo(
        platform::translate("A continuación se procesará el ECG. Si lo desea puede dejar esta "
                            "etapa para un momento posterior ¿Desea procesar el ECG ahora?"));
}

void TStudyRoads::continueNewStudy(THolterStudy* study) {
    StudyCloser closer(database, study);
    if (!askProcessNow()) return;
    THolterStudy* processed = processingRoad(closer.release());
    if (processed == nullptr) return;
    analyseAndShow(*processed, true);
}

void TStudyRoads::processImported(THolterStudy* study) {
    StudyCloser closer(database, study);
    if (!askProcessNow()) return;
    closer.reset(processToStored(closer.release()));
}

void TStudyRoads::reprocess(int number) {
    THolterStudy* study = processingRoadTold(&openStudy(number));
    if (study != nullptr) analyseAndShow(*study);
}

bool TStudyRoads::measureST(THolterStudy& study) {
    const bool started = dialogs.measureST(study);
    platform::heldFolders::checkAllHeld();
    return started;
}

// Hands the study on only when its window exists; before that, a failure
// deletes the analyses (the set's destructor) and closes the study. The
// analysis and the window's making read and write the database folder call
// after call with no dialog between them: one step, so that a folder that
// answers each call late keeps the window painted and told so from the
// first second of their waits in all, not only within a call.
void TStudyRoads::analyseAndShow(THolterStudy& study, bool newStudy) {
    const RoadStep step;
    StudyCloser closer(database, &study);
    std::unique_ptr<TAnalysisSet> analyses = createAnalyses(study);
    hooks.updateResults(study);
    if (newStudy) TMinMaxHeartRateEvents::add(study);
    // No window over a folder lost meanwhile: the window makes files there.
    writeFailure::checkHeldNow();
    closer.release();
    try {
        hooks.showStudy(study, std::move(analyses));
    } catch (...) {
        analyses.reset();
        closer.reset(&study);
        throw;
    }
}

std::unique_ptr<TAnalysisSet> TStudyRoads::createAnalyses(THolterStudy& study) {
    return std::make_unique<TAnalysisSet>(study, database);
}

THolterStudy* TStudyRoads::processingRoad(THolterStudy* study) {
    StudyCloser closer(database, processToStored(study));
    if (closer.get() == nullptr) return nullptr;
    measureST(*closer.get());
    return closer.release();
}

// What the road's caller tells of a failure is what its own part did (an
// open opened nothing, and keeps the study as it was saved); the processing
// the user asked for on the way tells its own.
THolterStudy* TStudyRoads::processingRoadTold(THolterStudy* study) {
    THolterStudy* processed = nullptr;
    writeFailure::guard([&] { processed = processingRoad(study); }, writeFailure::Road::Processing,
                        {platform::translate("Error durante el procesamiento: "),
                         platform::translate("Error no especificado durante el procesamiento")});
    return processed;
}

THolterStudy* TStudyRoads::processToStored(THolterStudy* study) {
    std::optional<RoadStep> stored;
    StudyCloser closer(database, study);
    THolterStudy* filtered = preProcess(closer.release());
    if (filtered == nullptr) return nullptr;
    closer.reset(filtered);
    try {
        if (!process(*filtered)) return nullptr;
        stored.emplace();
        filtered->status = THolterStudy::PROCESSED_STUDY;
        database.saveStudy(filtered);
    } catch (const platform::EFolderUnreachable&) {
        // The study stays as it was stored before its processing, as the
        // road tells: what the processing made and the folder did not take
        // on the study's closing is no loss to tell again.
        const platform::unsavedWork::Dropping dropped;
        const StudyCloser closing(database, closer.release());
        throw;
    }
    return closer.release();
}

// Null when the road ends here (the study is closed then); otherwise the
// study to go on with, reopened over the filtered recording after ModalResult::Ok.
THolterStudy* TStudyRoads::preProcess(THolterStudy* study) {
    std::optional<RoadStep> afterDialog;
    StudyCloser closer(database, study);
    const int working = database.createSignalFile(study);
    std::unique_ptr<TSignal> output = database.openSignalFile(working);
    platform::ModalResult result = platform::ModalResult::Cancel;
    try {
        result = dialogs.preProcess(*study, *output);
        // Lost meanwhile, or out of reach: the road stops, and nothing is
        // tidied up there.
        platform::heldFolders::checkAllHeld();
    } catch (const platform::EFolderRefused& refused) {
        // The dialog's refusal holds for the way out: nothing there asks again.
        afterDialog.emplace();
        platform::heldFolders::WriteOperation::keep(refused.folder(), std::current_exception());
        database.closeSignal(std::move(output));
        throw;
    } catch (...) {
        database.closeSignal(std::move(output));
        database.deleteSignalFile(working);
        throw;
    }
    afterDialog.emplace();
    database.closeSignal(std::move(output));
    if (result == platform::ModalResult::Ok) {
        const int id = study->id;
        database.saveStudy(study);
        database.closeStudy(closer.release());
        // The study stays acquired over its own recording; the working file goes.
        if (!database.renameSignalFile(working, id)) {
            database.deleteSignalFile(working);
            throw EHolterError("error renaming file");
        }
        afterDialog.reset();
        return &openStudy(id);
    }
    if (result == platform::ModalResult::Ignore || result == platform::ModalResult::Cancel)
        database.deleteSignalFile(working);
    if (result == platform::ModalResult::Cancel) {
        afterDialog.reset();
        platform::userPrompt().information(platform::translate(
            "El procesamiento no fue completado. Deberá re-procesar el ECG en otro momento. "));
        return nullptr;
    }
    if (result == platform::ModalResult::Ignore) database.saveStudy(study);
    return closer.release();
}

bool TStudyRoads::process(THolterStudy& study) {
    const platform::ModalResult result = dialogs.process(study);
    platform::heldFolders::checkAllHeld();
    if (result != platform::ModalResult::Cancel) return true;
    return platform::userPrompt().askYesNo(
        platform::translate(
            "El procesamiento no fue completado. Puede re-procesar el ECG en otro momento, o bien "
            "continuar con el análisis incompleto.") +
        "\n " +
        platform::translate("¿Desea proseguir el estudio con el análisis de latidos incompleto?"));
}
