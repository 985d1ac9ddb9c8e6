// Writes the Holter report of a study in the study database
// ($RERIDAVO_DATA_DIR) as a PDF file, with every table and graphic, complete
// events and the full disclosure of every channel switched on, for manual
// checks of the printed report. Events may be added, each as start and
// duration in seconds (the study's event list keeps them). The language and
// number formats are chosen as the program chooses them at start-up. Ended
// by SIGTERM, SIGHUP or SIGINT, it lets go of the database at once and dies
// of the signal.
//
//   make-report-pdf <study number> <out.pdf> [<start> <duration>]...
#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <string>

#include "app/shell/TStartup.h"
#include "engine/analyses/TAnalysisSet.h"
#include "engine/detection/IConfigReader.h"
#include "engine/detection/TSettingsReader.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterReportData.h"
#include "model/THolterStudy.h"
#include "platform/EndSignals.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/HeldFolders.h"
#include "platform/NumberText.h"
#include "platform/PrintfTemplate.h"
#include "platform/Translation.h"
#include "platform/hold/HoldTalk.h"
#include "platform/qtcore/LocaleFormat.h"
#include "platform/qtcore/LocaleLanguage.h"
#include "platform/qtcore/QtText.h"
#include "report/TFormHolterReport.h"
#include "storage/TRawFileHolterDatabase.h"

namespace {

// The name it is told by, in its usage and before each complaint.
constexpr const char* kName = "make-report-pdf";

void switchEverythingOn(THolterReportData& data) {
    for (const char* key : {"printCompleteEvent", "printFullDisclosure"})
        data.setOption(key, "true");
    for (int channel = 0; channel < 4; ++channel)
        data.setOption("fullDisclosurePrintChannel(" + std::to_string(channel) + ")", "true");
}

// A PDF needs no display: without one (over ssh, from cron) Qt draws
// offscreen instead of ending the tool; a platform the user chose stays.
void drawOffscreenWithoutDisplay() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void addEvents(THolterEventList& events, int argc, char** argv) {
    for (int i = 3; i + 1 < argc; i += 2) {
        THolterEvent* event = events.addEvent();
        event->start = platform::leadingDouble(argv[i]);
        event->duration = platform::leadingDouble(argv[i + 1]);
        event->inReport = true;
        event->setText("Evento");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const platform::EndSignals endSignals;
    drawOffscreenWithoutDisplay();
    QApplication application(argc, argv);
    platform::applyUserLocale();
    platform::applyLocaleLanguage();
    if (argc < 3) {
        std::fprintf(stderr, "%s: %s\n", kName,
                     fillPrintfTemplate(platform::translate("uso: %s <estudio> <salida.pdf> "
                                                            "[<inicio> <duración>]..."),
                                        {kName})
                         .c_str());
        return 2;
    }
    try {
        const auto hold = platform::takeDatabaseHold(platform::databaseFolder(),
                                                     TRawFileHolterDatabase::kDatabaseFiles,
                                                     platform::HoldTalk::onStandardError());
        if (!hold) return 1;
        TRawFileHolterDatabase database;
        TStartup::chooseLanguage(database, qtText::toStdString(QLocale().name()));
        THolterStudy* study = database.openStudy(platform::leadingInt(argv[1]));
        if (!study)
            throw EHolterError(
                fillPrintfTemplate(platform::translate("No existe el estudio %s."), {argv[1]}));
        TAnalysisSet analyses(*study, database);
        study->analyze(nullptr);
        switchEverythingOn(*study->reportData);
        addEvents(*study->events, argc, argv);
        TSettingsReader settings(&database);
        report::HolterReportHost host;
        host.settings = &settings;
        host.warn = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
        report::TFormHolterReport form(host);
        form.setStudy(study);
        form.writePdf(QString::fromLocal8Bit(argv[2]));
        // A hold lost on the way is told even where no write met it.
        platform::heldFolders::checkAllHeld();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", kName, error.what());
        return 1;
    }
}
