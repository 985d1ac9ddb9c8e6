/*
 * Creates the dialogs of the main window and gives the commands functions that show them. Each
 * dialog is allocated here with the window as its Qt parent, which deletes it, and the functions
 * keep its pointer for later showings. The study that a command works on is looked up when the
 * command runs, not when it is plugged in. The functions also hold references to the window or the
 * database, so both must live as long as the commands can run.
 */
#include "app/shell/TDialogCommands.h"

#include "app/dialogs/TFormClearRecorder.h"
#include "app/dialogs/TFormDumpRecorderEvents.h"
#include "app/dialogs/TFormOpenStudy.h"
#include "app/dialogs/TFormStudyData.h"
#include "app/dialogs/TFormStudyOrganizer.h"
#include "app/settings/TFormAnalysisConfig.h"
#include "app/settings/TFormAuxConfig.h"
#include "app/settings/TFormColorCodeConfig.h"
#include "app/settings/TFormFilterConfig.h"
#include "app/settings/TFormGainConfig.h"
#include "app/settings/TFormInstitutionDataConfig.h"
#include "app/settings/TFormLanguageConfig.h"
#include "app/settings/TFormLeadsConfig.h"
#include "app/settings/TFormSourceConfig.h"
#include "app/shell/SettingsCommands.h"
#include "app/shell/StudyCreationCommands.h"
#include "app/shell/StudyDataCommand.h"
#include "app/shell/TMDIChild.h"
#include "app/shell/TMainForm.h"
#include "platform/qt/windows/ModalDialogs.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qtcore/QtText.h"
#include "storage/TRawFileHolterDatabase.h"

namespace {

// Null if no study window is active. The callers pass the result on as it is, except for the
// recorder dump, which tests it because it needs a reference.
THolterStudy* activeStudy(const TMainForm& window) {
    const TMDIChild* child = window.activeChild();
    return child ? child->study() : nullptr;
}

// The study picked in the chooser, for copying its patient.
std::optional<int> chooseStudy(TFormOpenStudy& chooser) {
    if (chooser.execute() != platform::ModalResult::Ok) return std::nullopt;
    return chooser.selectedStudyId();
}

// Shows the editor for one list and gives a copy of the entry selected when it closes with Ok. The
// index is checked against the list as it is after the dialog: with three entries, rows 0 to 2 are
// accepted, while -1 or 3 gives none.
std::optional<std::string> editPickList(TMainForm& window, const QString& title,
                                        std::vector<std::string>& list) {
    TFormAuxConfig editor(&window, qtText::toStdString(title), list);
    if (platform::showModal(editor) != platform::ModalResult::Ok) return std::nullopt;
    const int row = editor.selectedIndex();
    if (row < 0 || row >= static_cast<int>(list.size())) return std::nullopt;
    return list[static_cast<std::size_t>(row)];
}

void plugStudyRecords(TMainForm& window, THolterDatabase& database) {
    auto* studyData = new TFormStudyData(database, &window);
    // The creation commands get the same form object as StudyData below, so the chooser and the
    // list editor set next belong to both.
    studyCreationCommands::plugInto(window, *studyData);
    studyData->setStudyChooser([&window] { return chooseStudy(window.chooser()); });
    studyData->setPickListEditor([&window](const QString& title, std::vector<std::string>& list) {
        return editPickList(window, title, list);
    });
    window.setCommand(MainAction::StudyData, [&window, &database, studyData] {
        runStudyDataCommand(database, activeStudy(window), *studyData);
    });
    auto* organizer = new TFormStudyOrganizer(database, &window);
    // Holds the dialog's pointer by value, so copies stay valid after this function returns; the
    // menu command and the chooser thus show the same organizer.
    const auto organize = [organizer] { platform::showModal(*organizer); };
    window.setCommand(MainAction::FileOrganizer, organize);
    window.chooser().setOrganizer(organize);
}

// The active study goes along with the database in all three commands and may be null, so the
// settingsCommands functions have to deal with having no study.
void plugStudySettings(TMainForm& window, THolterDatabase& database) {
    auto* analysis = new TFormAnalysisConfig(database, &window);
    window.setCommand(MainAction::ConfigAnalysis, [&window, &database, analysis] {
        settingsCommands::configAnalysisExecute(database, activeStudy(window), *analysis);
    });
    auto* gain = new TFormGainConfig(database, &window);
    window.setCommand(MainAction::ConfigECGGain, [&window, &database, gain] {
        settingsCommands::configECGGainExecute(database, activeStudy(window), *gain);
    });
    auto* leads = new TFormLeadsConfig(database, &window);
    window.setCommand(MainAction::ConfigECGLeads, [&window, &database, leads] {
        settingsCommands::configECGLeadsExecute(database, activeStudy(window), *leads);
    });
}

// These commands do not look up the active study. The helper takes the concrete database class,
// while the others work through THolterDatabase.
void plugProgramSettings(TMainForm& window, TRawFileHolterDatabase& database) {
    auto* filter = new TFormFilterConfig(database, &window);
    window.setCommand(MainAction::ConfigFilter,
                      [filter] { settingsCommands::configFilterExecute(*filter); });
    auto* language = new TFormLanguageConfig(database, &window);
    window.setCommand(MainAction::ConfigLanguage,
                      [language] { settingsCommands::configLanguageExecute(*language); });
    auto* institution = new TFormInstitutionDataConfig(
        database, [&database] { database.saveHeadingTable(); }, &window);
    window.setCommand(MainAction::ConfigInstitutionData, [institution] {
        settingsCommands::configInstitutionDataExecute(*institution);
    });
    // groupNamesOf runs once, when the commands are plugged in, not at each showing.
    auto* colors =
        new TFormColorCodeConfig(database, TFormColorCodeConfig::groupNamesOf(database), &window);
    window.setCommand(MainAction::ConfigColorCode,
                      [colors] { settingsCommands::configColorCodeExecute(*colors); });
}

void plugRecorderUtilities(TMainForm& window, THolterDatabase& database) {
    auto* source = new TFormSourceConfig(database, &window);
    window.setCommand(MainAction::ConfigRecordingSource,
                      [source] { settingsCommands::configRecordingSourceExecute(*source); });
    auto* clear = new TFormClearRecorder(database, RecorderDevices::standard(), &window);
    window.setCommand(MainAction::UtilClearRecorder,
                      [clear] { settingsCommands::utilClearRecorderExecute(*clear); });
    auto* dump = new TFormDumpRecorderEvents(database, RecorderDevices::standard(), &window);
    window.setCommand(MainAction::UtilDumpRecorderEvents, [&window, dump] {
        THolterStudy* study = activeStudy(window);
        // Without an active study the command ends here and the window gets no result. Otherwise
        // the bool becomes Yes or No for recorderEventsDumped.
        if (study == nullptr) return;
        const bool attempted = settingsCommands::utilDumpRecorderEventsExecute(*study, *dump);
        window.recorderEventsDumped(attempted ? platform::ModalResult::Yes
                                              : platform::ModalResult::No);
    });
}

}  // namespace

void TDialogCommands::plugInto(TMainForm& window, TRawFileHolterDatabase& database) {
    plugStudyRecords(window, database);
    plugStudySettings(window, database);
    plugProgramSettings(window, database);
    plugRecorderUtilities(window, database);
}
