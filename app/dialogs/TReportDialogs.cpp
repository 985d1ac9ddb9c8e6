/*
 * Keeps one instance of each report dialog and lends it to every call. An edit hands the caller's
 * data to the dialog, runs it modally and returns true only when it ends with Ok; the phrase
 * editor does both steps in its own run.
 */
#include "app/dialogs/TReportDialogs.h"

#include "app/dialogs/TFormPhraseEdit.h"
#include "app/dialogs/TFormReportDataEditor.h"
#include "app/dialogs/TFormReportOptions.h"
#include "app/dialogs/TFormReportProgress.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"

TReportDialogs::TReportDialogs(THolterDatabase& database, QWidget* parent)
    : formReportDataEditor(std::make_unique<TFormReportDataEditor>(parent)),
      formReportOptions(std::make_unique<TFormReportOptions>(database, parent)),
      formPhraseEdit(std::make_unique<TFormPhraseEdit>(parent)),
      formReportProgress(std::make_unique<TFormReportProgress>(parent)),
      maker(database) {
    platform::translateWidgetTree(formReportDataEditor.get());
    platform::translateWidgetTree(formReportOptions.get());
}

// Defined here because the unique_ptr members need the complete dialog types to delete them, and
// the header only declares those.
TReportDialogs::~TReportDialogs() = default;

bool TReportDialogs::editReportValues(THolterReportData& data) {
    // Set before every exec, as the same dialog served the previous call's data.
    formReportDataEditor->setReportData(&data);
    return platform::modalResultOf(formReportDataEditor->exec()) == platform::ModalResult::Ok;
}

bool TReportDialogs::editReportOptions(THolterReportData& data, double recordingStart) {
    formReportOptions->setReportData(&data, recordingStart);
    return platform::modalResultOf(formReportOptions->exec()) == platform::ModalResult::Ok;
}

bool TReportDialogs::editPhrase(report::PhraseDraft& draft) { return formPhraseEdit->run(draft); }
