// Draws every settings and recorder dialog offscreen in each language, with
// every caption whole and every accelerator taken once.
// With RERIDAVO_DIALOG_PICTURES set to a folder, the pictures are written
// there as PNG for a person to look at.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <list>

#include "ScriptedUserPrompt.h"
#include "app/dialogs/TFormClearRecorder.h"
#include "app/dialogs/TFormConnectRecorder.h"
#include "app/dialogs/TFormCreateBeatSubclass.h"
#include "app/dialogs/TFormDumpRecorderEvents.h"
#include "app/dialogs/TFormEventEditor.h"
#include "app/settings/TFormAnalysisConfig.h"
#include "app/settings/TFormAuxConfig.h"
#include "app/settings/TFormColorCodeConfig.h"
#include "app/settings/TFormFilterConfig.h"
#include "app/settings/TFormGainConfig.h"
#include "app/settings/TFormInstitutionDataConfig.h"
#include "app/settings/TFormLanguageConfig.h"
#include "app/settings/TFormLeadsConfig.h"
#include "app/settings/TFormSourceConfig.h"
#include "app/support/Accelerators.h"
#include "app/support/CutTexts.h"
#include "app/support/SettingsDatabase.h"
#include "components/TLinearEcgDisplay.h"
#include "model/TBeatList.h"
#include "model/TChannel.h"
#include "model/THolterStudy.h"
#include "platform/PathNames.h"
#include "platform/text/Translation.h"
#include "storage/EcgColorData.h"
#include "storage/TRawFileHolterDatabase.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"

namespace {

// Settings plus one colour group and a generated three-channel strip.
class PictureDatabase : public SettingsDatabase {
public:
    // Colours are stored as decimal text, so 0x000080 goes in as "128". The group is filled here
    // once and findColorGroup then hands out this same object.
    PictureDatabase() {
        group.name = "default";
        const std::pair<const char*, int> base[] = {{"Signal", 0x000080},
                                                    {"Background", 0xF0FFFF},
                                                    {"Grid", 0xC0C0FF},
                                                    {"TimeLabel", 0x000000},
                                                    {"NameLabel", 0x800000}};
        for (const auto& [name, color] : base)
            group.colorBase.setValue(name, std::to_string(color));
        group.colorPoint.setValue("RLabel", std::to_string(0x0000FF));
        group.colorClass.setValue("Normal", std::to_string(0x008000));
        headings = {{"Clínica del Sur", "Cardiología", "", "", "1", "Av. Siempre Viva 123",
                     "Tel. 555-1234", "true"}};
    }
    // Answers for the one group by name and gives nullptr for the rest. The pointer is to a
    // member, so the caller must not delete it or use it after the database is gone.
    EcgColorData* findColorGroup(const std::string& name) override {
        return TNameValueList::sameName(name, group.name) ? &group : nullptr;
    }
    // Ignores which recording is asked for and builds the same strip each time: three identical
    // channels of 1000 samples, owned by the caller.
    std::unique_ptr<TSignal> openSignal(const std::string&, const StudyData&) override {
        std::vector<std::vector<int>> channels(3, std::vector<int>(250 * 4));
        for (std::size_t index = 0; index < channels[0].size(); ++index) {
            // The phase runs from 0 to 1 every 200 samples, so the 1000 samples hold five beats.
            double phase = std::fmod(static_cast<double>(index) / 200.0, 1.0);
            // Two bell curves on a flat line: a narrow one of height 90 at phase 0.3 and a wide
            // one of height 15 at phase 0.6. Sample 60 has phase 0.3 and gives 90, sample 120 has
            // phase 0.6 and gives 15, and sample 0 is cut down to 0.
            int beat = static_cast<int>(90 * std::exp(-std::pow((phase - 0.3) / 0.03, 2)) +
                                        15 * std::exp(-std::pow((phase - 0.6) / 0.06, 2)));
            for (auto& channel : channels) channel[index] = beat;
        }
        auto signal = std::make_unique<MemorySignal>(250, channels);
        for (int channel = 0; channel < 3; ++channel) signal->getChannel(channel)->setRange(-4, 4);
        return signal;
    }
    EcgColorData group;
};

// Lays the dialog out as shown, checks that every caption fits and every
// accelerator is taken once, and keeps the picture when asked.
void picture(QWidget& dialog, const std::string& name) {
    // The size is settled before the grab, as the dialog is never shown and the caption check
    // depends on the final layout.
    dialog.adjustSize();
    QImage image = dialog.grab().toImage();
    EXPECT_FALSE(image.isNull()) << name;
    // Compared with an empty list instead of tested with empty(), so that a failure prints the
    // captions that do not fit.
    EXPECT_EQ(cutTexts(dialog), std::vector<std::string>{}) << name;
    EXPECT_EQ(accelerators::windowClashes(dialog), std::vector<std::string>{}) << name;
    // Without the variable the checks above still run and no file is written.
    if (const char* folder = std::getenv("RERIDAVO_DIALOG_PICTURES"))
        image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

// The parameter is the language code; it sets the language in SetUp and ends each picture's name,
// as in "gain-es.png", so one language does not overwrite another's pictures.
class DialogPictures : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        useTestTypeLabels();
        platform::setLanguage(GetParam());
        database.stored["adquisition/source"] = "USB";
    }
    // The language is held outside the fixture, so it is set again here and not left for the tests
    // that follow.
    void TearDown() override { platform::setLanguage(""); }
    std::string suffix() const { return std::string("-") + GetParam(); }

    ScriptedUserPrompt prompt;
    PictureDatabase database;
};

// Each dialog gets its input fields first and then FormShow, called by hand because picture()
// grabs the dialog without showing it.
TEST_P(DialogPictures, SettingsDialogs) {
    TFormEventEditor events;
    events.recordingStart = 45000.4;
    // Later than the recording's start by 0.05, so the event falls after the recording begins.
    events.eventStart = 45000.45;
    events.eventLength = 10;
    events.FormShow();
    picture(events, "event-editor" + suffix());
    std::vector<std::string> plans{"OSDE", "Swiss Medical", "Particular"};
    TFormAuxConfig aux(nullptr, "Convenio:", plans);
    aux.FormShow();
    picture(aux, "list-editor" + suffix());
    TFormCreateBeatSubclass subclass;
    subclass.FormShow();
    picture(subclass, "beat-subclass" + suffix());
    TFormAnalysisConfig analysis(database);
    analysis.studyMode = true;
    analysis.currTachyBPM = "130";
    analysis.FormShow();
    picture(analysis, "analysis" + suffix());
    TFormFilterConfig filter(database);
    filter.FormShow();
    picture(filter, "filter" + suffix());
    TFormGainConfig gain(database);
    // One gain for each of the three channels that openSignal builds.
    gain.studyGains = {4, 4, 2.5};
    gain.FormShow();
    picture(gain, "gain" + suffix());
    TFormLeadsConfig leads(database);
    leads.hasStudy = true;
    leads.studyLeads = {"V1", "V5", "II"};
    leads.FormShow();
    picture(leads, "leads" + suffix());
    TFormLanguageConfig language(database);
    language.FormShow();
    picture(language, "language" + suffix());
    TFormInstitutionDataConfig institution(database, [] {});
    institution.FormShow();
    picture(institution, "institution" + suffix());
    // The callback lists the one name that findColorGroup answers for; another name would get
    // nullptr there.
    TFormColorCodeConfig colors(database, [] { return std::vector<std::string>{"default"}; });
    colors.FormShow();
    picture(colors, "colors" + suffix());
}

// With the longest connection name on their connection line.
TEST_P(DialogPictures, RecorderDialogs) {
    // Replaces the "USB" from SetUp, before the dialogs that take this database are built.
    database.stored["adquisition/source"] = "Memory card";
    TFormSourceConfig source(database);
    source.FormShow();
    picture(source, "source" + suffix());
    TFormConnectRecorder connect(database);
    connect.FormShow();
    picture(connect, "connect" + suffix());
    TFormClearRecorder clear(database);
    clear.FormShow();
    picture(clear, "clear" + suffix());
    // Declared before the dialog that receives its address, so that it is destroyed after it.
    THolterStudy study;
    TFormDumpRecorderEvents dump(database);
    dump.setStudy(&study);
    dump.FormShow();
    picture(dump, "dump-events" + suffix());
}

// Two tests in four languages make eight cases.
INSTANTIATE_TEST_SUITE_P(Languages, DialogPictures, ::testing::Values("es", "en", "it", "pt"));

}  // namespace

namespace {

// The colour dialog on the program's own database and the demonstration
// recording the build made beside the program.
TEST(ColorDemoPicture, StripShowsTheDemoRecording) {
    // Found from the test program's own folder: run from build/tests, it looks in
    // build/app/DemoColores.
    std::filesystem::path demo = platform::executableFolder().parent_path() / "app" / "DemoColores";
    if (!std::filesystem::exists(demo / "demoColores.ecg"))
        GTEST_SKIP() << "no demonstration recording built";
    useTestTypeLabels();
    TempFolder temp;
    // Both variables are set before the database is constructed, so that it works in the temporary
    // folder and not in the user's own data.
    ScopedEnv dataDir{"RERIDAVO_DATA_DIR", madeFolder(temp / "db").string()};
    ScopedEnv configDir{"RERIDAVO_CONFIG_DIR", (temp / "config").string()};
    ScriptedUserPrompt prompt;
    TRawFileHolterDatabase database;
    TFormColorCodeConfig form(database, TFormColorCodeConfig::groupNamesOf(database));
    // Set before FormShow, so that the folder is known by the time the dialog prepares its strip.
    form.demoFolder = demo;
    form.FormShow();
    EXPECT_GT(form.cbGroupName->count(), 0);
    // An ASSERT, so the test stops here when no recording was loaded instead of going on to read
    // its beats.
    ASSERT_NE(form.ecgDisplay->paintParams().signal, nullptr);
    EXPECT_GT(form.ecgDisplay->paintParams().beatList->getCount(), 20);
    picture(form, "colors-demo");
    form.done(2);
    // Once the dialog is done, its display must no longer point to the recording's signal.
    EXPECT_EQ(form.ecgDisplay->paintParams().signal, nullptr);
}

}  // namespace
