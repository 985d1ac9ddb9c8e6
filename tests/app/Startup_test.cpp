#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QProcess>

#include "app/shell/TAboutBox.h"
#include "app/shell/TSingleInstance.h"
#include "app/shell/TStartup.h"
#include "model/TBeatClassification.h"
#include "platform/Translation.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

TEST(StartupLanguage, StoredSettingWinsElseTheLocalesLanguage) {
    const struct {
        const char* stored;
        const char* locale;
        const char* language;
    } cases[] = {
        {"", "es_AR", "es"}, {"", "pt_BR", "pt"},   {"", "de_DE", "en"},   {"", "it_IT", "it"},
        {"", "en_US", "en"}, {"it", "es_AR", "it"}, {"xx", "es_AR", "xx"}, {"", "C", "en"},
        {"", "", "en"},      {"", "es", "es"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TStartup::applicationLanguage(c.stored, c.locale), c.language)
            << c.stored << "/" << c.locale;
}

TEST(StartupLabels, BeatAndRRLabelsAreSetAndMaySetAgain) {
    platform::setLanguage("en");
    TStartup::setBeatLabels();
    TStartup::setBeatLabels();
    EXPECT_EQ(TBeatClassification::getRRSubtypeLabel(TBeatClassification::RR_UNDEFINED),
              "Undetermined RR");
    platform::setLanguage("");
    TStartup::setBeatLabels();
    EXPECT_EQ(TBeatClassification::getRRSubtypeLabel(TBeatClassification::RR_NORMAL), "RR normal");
}

TEST(StartupHelp, ManualLiesUnderTheLocaleFolder) {
    platform::setLanguage("");
    EXPECT_EQ(TStartup::helpFile(), platform::localeFolder() / "Reridavo Zuvoru.pdf");
}

TEST(AboutVersion, VersionTextFillsProductThenFileVersion) {
    platform::setLanguage("");
    EXPECT_EQ(TAboutBox::versionText("4.1.2.0", "4.1.2.0"), "versión 4.1.2.0 (4.1.2.0)");
    EXPECT_EQ(TAboutBox::versionText("", ""), "versión  ()");
    TAboutBox about;
    EXPECT_EQ(about.productVersionLabel()->text(), QString::fromUtf8("versión 4.1.2.0 (4.1.2.0)"));
}

// A second process started while this one holds the lock tells so and ends
// with 0, without making a window or a database folder.
TEST(SingleInstance, SecondProcessEndsAtOnceWithZero) {
    TempFolder temp;
    ScopedEnv runtime("XDG_RUNTIME_DIR", temp.path().string());
    const TSingleInstance first;
    ASSERT_FALSE(first.anotherRunning());
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(temp.path().string()));
    env.insert("RERIDAVO_DATA_DIR", QString::fromStdString((temp / "db").string()));
    env.insert("RERIDAVO_UNATTENDED", "1");
    env.insert("LANG", "es_AR.UTF-8");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(env);
    second.start(RERIDAVO_APP_EXE, {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(
        QString::fromUtf8(second.readAllStandardError())
            .contains(QString::fromUtf8("Reridavo Zuvoru ya se está ejecutando en este equipo.")));
    EXPECT_FALSE(std::filesystem::exists(temp / "db"));
}
