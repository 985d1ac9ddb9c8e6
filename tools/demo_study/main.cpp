// Makes a processed demo study in the study database ($RERIDAVO_DATA_DIR) from
// a raw recording of interleaved signed 8-bit samples (TDemoStudy). A
// development tool for screenshots and manual checks; one that fails leaves
// no study behind. Every argument is checked before anything is made: a bad
// one (a recording it cannot read or that holds not one sample, a channel
// count or rate that is no whole number in range, an empty surname or name,
// a start it cannot read) is told and ends it with 2, with no database folder
// nor database made. It speaks the language of the user's locale, as the
// program does before it reads the database's setting, in what it logs too.
// Ended by SIGTERM, SIGHUP or SIGINT, it lets go of the database at once,
// leaves what it wrote there as it was, and dies of the signal.
//
//   make-demo-study <raw file> <channels> <rate Hz> <surname> <name> <yyyymmddhhnnss>
#include <QCoreApplication>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/TBeatClassification.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/PathNames.h"
#include "platform/door/HeldFolders.h"
#include "platform/end/EndSignals.h"
#include "platform/failures/DriveFull.h"
#include "platform/files/FileReads.h"
#include "platform/files/Folders.h"
#include "platform/hold/TakeDatabaseHold.h"
#include "platform/numbers/DateTime.h"
#include "platform/numbers/Formatting.h"
#include "platform/numbers/NumberText.h"
#include "platform/qtcore/LocaleFormat.h"
#include "platform/qtcore/LocaleLanguage.h"
#include "platform/refusals/FolderLossText.h"
#include "platform/refusals/UnreachableText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"
#include "storage/TRawFileHolterDatabase.h"
#include "tools/demo_study/TDemoStudy.h"
#include "tools/demo_study/TRawSamples.h"
#include "tools/demo_study/TRewordedLog.h"

namespace {

// The name it is told by, in its usage and before each complaint.
constexpr const char* kName = "make-demo-study";

void useSourceLabels() {
    for (int type = 0; type <= 5; ++type)
        TBeatClassification::setBasicTypeLabel(type, typeLabel(type));
}

// The hold and a full drive are told in the user's language and formats;
// the study is made in the source ones, as ever.
template <class Talk>
auto inTheUsersLanguage(Talk talk) {
    const platform::FormatSettings formats = platform::formatSettings();
    platform::applyUserLocale();
    platform::applyLocaleLanguage();
    auto said = talk();
    platform::setFormatSettings(formats);
    platform::setLanguage("");
    return said;
}

std::unique_ptr<platform::DatabaseHold> takeHoldInTheUsersLanguage() {
    return inTheUsersLanguage([] {
        return platform::takeDatabaseHold(platform::databaseFolder(),
                                          TRawFileHolterDatabase::kDatabaseFiles,
                                          platform::HoldTalk::onStandardError());
    });
}

// Storage words a loss, or a folder that does not answer, met while the
// study is made in the source language, and logs it where it cannot clean
// up: the log tells it in the user's.
TRewordedLog::Rewordings refusalsInTheUsersLanguage(const std::filesystem::path& folder) {
    using platform::FolderLoss;
    TRewordedLog::Rewordings rewordings;
    const auto reword = [&rewordings](const auto& text) {
        rewordings.emplace_back(text(), inTheUsersLanguage(text));
    };
    for (const FolderLoss loss :
         {FolderLoss::Gone, FolderLoss::Replaced, FolderLoss::TakenOver, FolderLoss::LetGo})
        reword([&folder, loss] { return platform::folderLossText::whileWriting(folder, loss); });
    reword([&folder] { return platform::folderLossText::unreachable(folder); });
    return rewordings;
}

// The arguments as given.
struct Arguments {
    const char* raw;
    const char* channels;
    const char* rate;
    const char* surname;
    const char* name;
    const char* start;
};

// A name of blanks is no name.
bool blank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// A recording that cannot be opened or read, told in the current language.
std::string unreadable(const char* raw) {
    return fillPrintfTemplate(platform::translate("No se puede leer la grabación '%s'."), {raw});
}

// What is wrong with the arguments (the recording opened already), told in
// the current language: nothing when they can all be used.
std::optional<std::string> badArgument(const Arguments& given, const std::istream& recording) {
    using platform::translate;
    std::error_code error;
    const std::optional<int> channels = platform::parseInt(given.channels);
    const std::optional<int> rate = platform::parseInt(given.rate);
    if (!recording || std::filesystem::is_directory(given.raw, error)) return unreadable(given.raw);
    if (!channels || *channels < 1 || *channels > TSignal::kMaxChannels)
        return fillPrintfTemplate(
            translate(
                "El número de canales '%s' no es válido: escriba un número entero de 1 a %s."),
            {given.channels, platform::formatInt(TSignal::kMaxChannels)});
    if (!rate || *rate < 1)
        return fillPrintfTemplate(
            translate("La frecuencia de muestreo '%s' no es válida: escriba un número entero de "
                      "hercios mayor que cero."),
            {given.rate});
    if (blank(given.surname)) return translate("El apellido no puede quedar vacío.");
    if (blank(given.name)) return translate("El nombre no puede quedar vacío.");
    if (!platform::stampValue(given.start))
        return fillPrintfTemplate(
            translate("La fecha y hora de inicio '%s' no se puede leer: escríbala como "
                      "aaaammddhhmmss, catorce cifras de una fecha y hora que existan."),
            {given.start});
    return std::nullopt;
}

// What is wrong with a recording whose first frame was read, told in the
// current language: nothing when it has one.
std::optional<std::string> badSamples(const TRawSamples& samples, const char* raw) {
    if (samples.unreadable()) return unreadable(raw);
    if (samples.empty())
        return fillPrintfTemplate(
            platform::translate("La grabación '%s' no tiene ninguna muestra."), {raw});
    return std::nullopt;
}

// A folder that did not answer, and what the make left for the next start
// (`left`, the study begun, when it could not take it out).
std::string refusalText(const platform::EFolderUnreachable& refused, const std::vector<int>& left) {
    if (left.empty())
        return platform::folderLossText::unreachable(refused.folder(), refused.inFlight());
    return platform::folderLossText::notAnsweringNow(refused) + "\n\n" +
           fillPrintfTemplate(
               platform::translate("El estudio %s quedó a medias en la base de estudios: se "
                                   "quitará la próxima vez que se inicie el programa."),
               {platform::formatInt(left.front())});
}

// A folder held no more, or that did not answer, was told in the source
// language where it was met.
std::string failureText(const std::exception& error, const std::vector<int>& left) {
    if (const auto* refused = dynamic_cast<const platform::EFolderUnreachable*>(&error))
        return inTheUsersLanguage([refused, &left] { return refusalText(*refused, left); });
    if (const auto* lost = dynamic_cast<const platform::EFolderNotHeld*>(&error))
        return inTheUsersLanguage([lost] {
            return platform::EFolderNotHeld(lost->folder(), lost->loss()).what() +
                   std::string("\n\n") +
                   platform::translate(
                       "Si esa base vuelve a estar disponible, el estudio que se "
                       "estaba haciendo puede estar allí sin terminar.");
        });
    if (!platform::isDriveFull(error)) return error.what();
    return inTheUsersLanguage([&error] {
        return platform::driveFullText(
            error, platform::translate("No quedó ningún estudio nuevo en la base de estudios."));
    });
}

}  // namespace

int main(int argc, char** argv) {
    const platform::EndSignals endSignals;
    const QCoreApplication application(argc, argv);
    // Opened once: a recording that comes through a pipe is read as it comes.
    std::unique_ptr<std::istream> in;
    std::optional<TRawSamples> samples;
    if (argc == 7) in = platform::openInputFile(argv[1]);
    const std::optional<std::string> bad = inTheUsersLanguage([argc, argv, &in, &samples] {
        if (argc != 7)
            return std::optional<std::string>(fillPrintfTemplate(
                platform::translate("uso: %s <grabación> <canales> <frecuencia en Hz> <apellido> "
                                    "<nombre> <inicio aaaammddhhmmss>"),
                {kName}));
        if (auto wrong = badArgument({argv[1], argv[2], argv[3], argv[4], argv[5], argv[6]}, *in))
            return wrong;
        samples.emplace(*in, *platform::parseInt(argv[2]));
        return badSamples(*samples, argv[1]);
    });
    if (bad) {
        std::fprintf(stderr, "%s: %s\n", kName, bad->c_str());
        return 2;
    }
    std::vector<int> left;
    try {
        useSourceLabels();
        const TDemoStudy::Recording recording{*platform::parseInt(argv[2]),
                                              *platform::parseInt(argv[3]), argv[6]};
        // Worded before the hold's thread may word a loss meanwhile.
        const TRewordedLog log(
            refusalsInTheUsersLanguage(platform::comparablePath(platform::databaseFolder())));
        const auto hold = takeHoldInTheUsersLanguage();
        if (!hold) return 1;
        TRawFileHolterDatabase database;
        THolterDatabase::PatientData patient;
        patient.surname = argv[4];
        patient.name = argv[5];
        TDemoStudy::Made made{};
        try {
            made = TDemoStudy::make(database, *samples, recording, patient);
        } catch (...) {
            left = database.takeStudiesLeftForNextStart();
            throw;
        }
        // A hold lost on the way is told even where no write met it.
        platform::heldFolders::checkAllHeld();
        const std::string done = inTheUsersLanguage([&made] {
            return fillPrintfTemplate(
                platform::translate("estudio %s: %s latidos"),
                {platform::formatInt(made.number), platform::formatInt(made.beats)});
        });
        std::printf("%s\n", done.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", kName, failureText(error, left).c_str());
        return 1;
    }
}
