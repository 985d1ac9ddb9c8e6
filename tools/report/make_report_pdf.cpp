// Writes the Holter report of a study in the study database
// ($RERIDAVO_DATA_DIR) as a PDF file, with every table and graphic, complete
// events and the full disclosure of every channel switched on, for manual
// checks of the printed report. Events may be added, each as start and
// duration in seconds, written with the decimal separator of the user's
// locale or with a point: they go into this PDF only, and the study is left
// as it was (nothing of it is saved). Arguments it cannot use (a study that
// is no number from 1 up, a start or duration that is no number of seconds)
// are told with the usage and end it with 2, before the database is touched;
// an event that does not fit in the study's recording ends it with 2 too,
// once the study is read, with no PDF written. The language and number
// formats are chosen as the program chooses them at start-up. Ended by
// SIGTERM, SIGHUP or SIGINT, it lets go of the database at once and dies of
// the signal.
//
//   make-report-pdf <study number> <out.pdf> [<start> <duration>]...
#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/TStartup.h"
#include "engine/analyses/TAnalysisSet.h"
#include "engine/detection/IConfigReader.h"
#include "engine/detection/TSettingsReader.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterReportData.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "platform/end/EndSignals.h"
#include "platform/files/Folders.h"
#include "platform/hold/TakeDatabaseHold.h"
#include "platform/numbers/Formatting.h"
#include "platform/numbers/NumberText.h"
#include "platform/qtcore/LocaleFormat.h"
#include "platform/qtcore/LocaleLanguage.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"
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

// The arguments, read: the study and the events added to its report.
struct Arguments {
    int study = 0;
    std::vector<std::pair<double, double>> events;  // start and duration, seconds
};

std::string usage() {
    return fillPrintfTemplate(
        platform::translate("uso: %s <estudio> <salida.pdf> [<inicio> <duración>]..."), {kName});
}

// A number of seconds as the user writes it, with the decimal separator of
// the locale, or with a point as the tool always took it.
std::optional<double> seconds(const char* text) {
    const std::optional<double> pointed = platform::parseDouble(text);
    return pointed ? pointed : platform::textToFloat(text);
}

// The arguments when every one can be used; otherwise what is wrong with
// them, told in the current language (nothing more than the usage when
// their count is wrong).
std::pair<std::optional<Arguments>, std::string> readArguments(int argc, char** argv) {
    using platform::translate;
    if (argc < 3 || (argc - 3) % 2 != 0) return {std::nullopt, ""};
    Arguments read;
    const std::optional<int> study = platform::parseInt(argv[1]);
    if (!study || *study < 1)
        return {std::nullopt,
                fillPrintfTemplate(translate("El estudio '%s' no es válido: escriba su número."),
                                   {argv[1]})};
    read.study = *study;
    std::vector<double> given;
    for (int i = 3; i < argc; ++i) {
        const std::optional<double> value = seconds(argv[i]);
        if (!value || *value < 0)
            return {std::nullopt,
                    fillPrintfTemplate(
                        translate("El inicio o la duración '%s' no es válido: escriba un número de "
                                  "segundos, cero o mayor, como %s."),
                        {argv[i], platform::formatFloat("0.0", 12.5)})};
        given.push_back(*value);
    }
    for (std::size_t i = 0; i < given.size(); i += 2)
        read.events.emplace_back(given[i], given[i + 1]);
    return {read, ""};
}

// The first event that does not fit in the study's recording of
// `recorded` seconds, told in the current language; nothing when all fit.
std::optional<std::string> eventOutside(const Arguments& arguments, double recorded) {
    for (const auto& [start, duration] : arguments.events)
        if (start >= recorded || start + duration > recorded)
            return fillPrintfTemplate(
                platform::translate("El evento que empieza a los %s s y dura %s s no cabe en la "
                                    "grabación del estudio %s, que dura %s s."),
                {platform::floatToText(start), platform::floatToText(duration),
                 platform::formatInt(arguments.study), platform::floatToText(recorded)});
    return std::nullopt;
}

void addEvents(THolterEventList& events, const Arguments& arguments) {
    for (const auto& [start, duration] : arguments.events) {
        THolterEvent* event = events.addEvent();
        event->start = start;
        event->duration = duration;
        event->inReport = true;
        event->setText("Evento");
    }
}

// What the report added to the study (its events, what the analyses
// changed) is dropped on every way out: the tool only reads the study.
class StudyLeftAsItWas {
public:
    StudyLeftAsItWas(THolterDatabase& database, THolterStudy* study)
        : database(database), study(study) {}
    ~StudyLeftAsItWas() { database.dropChanges(study); }
    StudyLeftAsItWas(const StudyLeftAsItWas&) = delete;
    StudyLeftAsItWas& operator=(const StudyLeftAsItWas&) = delete;

private:
    THolterDatabase& database;
    THolterStudy* study;
};

}  // namespace

int main(int argc, char** argv) {
    const platform::EndSignals endSignals;
    drawOffscreenWithoutDisplay();
    QApplication application(argc, argv);
    platform::applyUserLocale();
    platform::applyLocaleLanguage();
    const auto [arguments, wrong] = readArguments(argc, argv);
    if (!arguments) {
        if (!wrong.empty()) std::fprintf(stderr, "%s: %s\n", kName, wrong.c_str());
        std::fprintf(stderr, "%s: %s\n", kName, usage().c_str());
        return 2;
    }
    try {
        const auto hold = platform::takeDatabaseHold(platform::databaseFolder(),
                                                     TRawFileHolterDatabase::kDatabaseFiles,
                                                     platform::HoldTalk::onStandardError());
        if (!hold) return 1;
        TRawFileHolterDatabase database;
        TStartup::chooseLanguage(database, qtText::toStdString(QLocale().name()));
        THolterStudy* study = database.openStudy(arguments->study);
        if (!study)
            throw EHolterError(fillPrintfTemplate(platform::translate("No existe el estudio %s."),
                                                  {platform::formatInt(arguments->study)}));
        const StudyLeftAsItWas leftAsItWas(database, study);
        if (const auto outside = eventOutside(*arguments, study->signal->getDuration())) {
            std::fprintf(stderr, "%s: %s\n", kName, outside->c_str());
            return 2;
        }
        TAnalysisSet analyses(*study, database);
        study->analyze(nullptr);
        switchEverythingOn(*study->reportData);
        addEvents(*study->events, *arguments);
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
