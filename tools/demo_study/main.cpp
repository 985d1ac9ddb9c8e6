// Makes a processed demo study in the study database ($RERIDAVO_DATA_DIR) from
// a raw recording of interleaved signed 8-bit samples (TDemoStudy). A
// development tool for screenshots and manual checks; one that fails leaves
// no study behind, and a start it cannot read makes nothing. It speaks the
// language of the user's locale, as the program does before it reads the
// database's setting, in what it logs too. Ended by SIGTERM,
// SIGHUP or SIGINT, it lets go of the database at once, leaves what it wrote
// there as it was, and dies of the signal.
//
//   make-demo-study <raw file> <channels> <rate Hz> <surname> <name> <yyyymmddhhnnss>
#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "model/TBeatClassification.h"
#include "platform/DateTime.h"
#include "platform/DriveFull.h"
#include "platform/EndSignals.h"
#include "platform/Errors.h"
#include "platform/FileReads.h"
#include "platform/FolderLossText.h"
#include "platform/Folders.h"
#include "platform/Formatting.h"
#include "platform/HeldFolders.h"
#include "platform/NumberText.h"
#include "platform/PrintfTemplate.h"
#include "platform/Translation.h"
#include "platform/hold/HoldTalk.h"
#include "platform/qtcore/LocaleFormat.h"
#include "platform/qtcore/LocaleLanguage.h"
#include "storage/TRawFileHolterDatabase.h"
#include "tools/demo_study/TDemoStudy.h"
#include "tools/demo_study/TRewordedLog.h"

namespace {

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

// Storage words a loss met while the study is made in the source language,
// and logs it where it cannot clean up: the log tells it in the user's.
TRewordedLog::Rewordings lossInTheUsersLanguage(const std::filesystem::path& folder) {
    using platform::FolderLoss;
    TRewordedLog::Rewordings rewordings;
    for (const FolderLoss loss :
         {FolderLoss::Gone, FolderLoss::Replaced, FolderLoss::TakenOver, FolderLoss::LetGo}) {
        const auto text = [&folder, loss] {
            return platform::folderLossText::whileWriting(folder, loss);
        };
        rewordings.emplace_back(text(), inTheUsersLanguage(text));
    }
    return rewordings;
}

std::string unreadableStartText(const char* start) {
    return inTheUsersLanguage([start] {
        return fillPrintfTemplate(
            platform::translate("La fecha y hora de inicio '%s' no se puede leer: escríbala como "
                                "aaaammddhhmmss, catorce cifras de una fecha y hora que existan."),
            {start});
    });
}

// A folder held no more was told in the source language where it was met.
std::string failureText(const std::exception& error) {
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
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s <raw> <channels> <rate> <surname> <name> <start>\n",
                     argv[0]);
        return 2;
    }
    const platform::EndSignals endSignals;
    const QCoreApplication application(argc, argv);
    if (!platform::stampValue(argv[6])) {
        std::fprintf(stderr, "make-demo-study: %s\n", unreadableStartText(argv[6]).c_str());
        return 2;
    }
    try {
        useSourceLabels();
        const auto in = platform::openInputFile(argv[1]);
        if (!*in) throw EHolterError(std::string("cannot read ") + argv[1]);
        const TDemoStudy::Recording recording{platform::parseInt(argv[2]).value_or(0),
                                              platform::parseInt(argv[3]).value_or(0), argv[6]};
        // Worded before the hold's thread may word a loss meanwhile.
        const TRewordedLog log(
            lossInTheUsersLanguage(platform::comparablePath(platform::databaseFolder())));
        const auto hold = takeHoldInTheUsersLanguage();
        if (!hold) return 1;
        TRawFileHolterDatabase database;
        THolterDatabase::PatientData patient;
        patient.surname = argv[4];
        patient.name = argv[5];
        const TDemoStudy::Made made = TDemoStudy::make(database, *in, recording, patient);
        // A hold lost on the way is told even where no write met it.
        platform::heldFolders::checkAllHeld();
        std::printf("study %d: %d beats\n", made.number, made.beats);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-demo-study: %s\n", failureText(error).c_str());
        return 1;
    }
}
