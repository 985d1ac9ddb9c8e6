/*
 * Checks the dialogs that edit a report's values, print options and predefined phrases, and the
 * window that shows printing progress. The value and option dialogs work on a report file in a
 * temporary folder: data is handed over, FormShow fills the controls, and OK checks them and then
 * stores. Accepted options are also copied to the database as defaults. The phrase dialog keeps
 * its formatting in a settings file, which the tests move to a temporary folder. Format settings
 * and language are process-wide, so tests that change them set them again at their end.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimeEdit>

#include "app/dialogs/TFormPhraseEdit.h"
#include "app/dialogs/TFormReportDataEditor.h"
#include "app/dialogs/TFormReportOptions.h"
#include "app/dialogs/TFormReportProgress.h"
#include "platform/Errors.h"
#include "platform/files/IniFile.h"
#include "platform/numbers/DateTime.h"
#include "platform/numbers/DateTimeText.h"
#include "platform/numbers/Formatting.h"
#include "platform/qtcore/LocaleFormat.h"
#include "platform/text/MoCatalogue.h"
#include "platform/text/Translation.h"
#include "report/ReportKeys.h"
#include "report/TFrameRichEdit.h"
#include "storage/TXmlFileHolterReportData.h"
#include "tests/support/InertDatabase.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/qt/ScriptedUserPrompt.h"

namespace {

// Keeps the defaults it is given in a map, so a test can tell which keys an accepted dialog copied
// and that a refused one copied none.
class DefaultsDatabase : public InertDatabase {
public:
    void setDefaultReportOption(const std::string& key, const std::string& value) override {
        defaults[key] = value;
    }
    std::map<std::string, std::string> defaults;
};

// A report file of its own for each test. The folder comes first because the report's path lies
// inside it, and it is therefore removed last.
struct ReportDataFixture {
    TempFolder folder;
    ScriptedUserPrompt prompt;
    TXmlFileHolterReportData data{folder / "1.report", true};
};

TEST(ReportValueEditor, ShowsSixtySixRowsTrimsRemovesBlanksAndSaves) {
    ReportDataFixture fixture;
    fixture.data.setUserData("HEART_RATE/minBPMvalue", "40");
    // A key without a row in the grid; OK must leave it as it is.
    fixture.data.setUserData("OTHER/key", "kept");
    TFormReportDataEditor editor;
    // Showing the editor before it has report data throws, so setReportData has to come first.
    EXPECT_THROW(editor.FormShow(), EFormError);
    editor.setReportData(&fixture.data);
    editor.FormShow();
    // A second showing must refill the grid and not append to it: the count stays at 66.
    editor.FormShow();
    ASSERT_EQ(editor.dataGrid->rowCount(), 66);
    EXPECT_EQ(editor.dataGrid->item(0, 0)->text(), QString("Frecuencia cardíaca promedio 24 hs."));
    EXPECT_EQ(editor.dataGrid->item(1, 1)->text(), QString("40"));
    editor.dataGrid->item(0, 1)->setText("  90 ");
    // A value of blanks only removes the key instead of storing an empty text, so the "40" set
    // above is gone after OK.
    editor.dataGrid->item(1, 1)->setText("   ");
    editor.dataGrid->item(2, 1)->setText(" 10:00 hs ");
    editor.btOKClick();
    EXPECT_EQ(fixture.data.getUserData("HEART_RATE/avgBPMvalue"), "90");
    EXPECT_FALSE(fixture.data.hasUserData("HEART_RATE/minBPMvalue"));
    EXPECT_EQ(fixture.data.getUserData("HEART_RATE/minBPMtimestamp"), "10:00 hs");
    EXPECT_EQ(fixture.data.getUserData("OTHER/key"), "kept");
    // Opens the file afresh to prove that OK saved it to disk and did not just change the data in
    // memory.
    TXmlFileHolterReportData reread(fixture.folder / "1.report", false);
    EXPECT_EQ(reread.getUserData("HEART_RATE/avgBPMvalue"), "90");
}

TEST(ReportOptionsDialog, BuiltInDefaultsAreShown) {
    ReportDataFixture fixture;
    DefaultsDatabase database;
    TFormReportOptions options(database);
    options.setReportData(&fixture.data, 42077.5);  // 14/03/2015 12:00
    options.FormShow();
    // A report without stored options shows these flags as on.
    for (const auto& entry : options.flagBoxes) EXPECT_TRUE(entry.box->isChecked()) << entry.key;
    EXPECT_EQ(options.flagBoxes.size(), 14u);
    EXPECT_TRUE(options.rbPrintCompleteEventFalse->isChecked());
    EXPECT_FALSE(options.checkPrintFullDisclosure->isChecked());
    // The window's start cannot be edited while full disclosure is off.
    EXPECT_FALSE(options.dtpDateStart->isEnabled());
    EXPECT_EQ(options.comboFullDisclosureMinPerPage->currentText(), QString("20"));
    EXPECT_EQ(options.comboFullDisclosureHeightFactor->currentText(), QString("2.5"));
    EXPECT_EQ(options.comboRhythmIndex->currentIndex(), 0);
    EXPECT_EQ(options.dtpTimeStart->time(), QTime(12, 0));
    // Without a stored window the end is one hour after the start, here 12:00 to 13:00.
    EXPECT_EQ(options.dtpTimeEnd->time(), QTime(13, 0));
    for (QCheckBox* box : options.channelBoxes) EXPECT_FALSE(box->isChecked());
}

// The checks run in the order channel, window, amplitude factor. Each step below mends one fault
// and brings up the next message, and nothing may be stored until the last check has passed.
TEST(ReportOptionsDialog, RefusalsWriteNothing) {
    ReportDataFixture fixture;
    DefaultsDatabase database;
    TFormReportOptions options(database);
    options.setReportData(&fixture.data, 42077.5);
    options.FormShow();
    // A changed flag that has nothing to do with the refusals; if OK stored anything early,
    // printSummaryTable would read "false" below.
    options.flagBoxes[0].box->setChecked(false);
    options.checkPrintFullDisclosure->setChecked(true);
    EXPECT_FALSE(options.btOKClick());
    EXPECT_EQ(fixture.prompt.texts().back(), "Debe seleccionar al menos un canal para imprimir");
    options.channelBoxes[1]->setChecked(true);
    // The start is 12:00 as well: an end equal to the start is refused, not only an earlier one.
    options.dtpTimeEnd->setTime(QTime(12, 0));
    EXPECT_FALSE(options.btOKClick());
    EXPECT_EQ(fixture.prompt.texts().back(), "La fecha/hora final debe ser posterior a la inicial");
    options.dtpTimeEnd->setTime(QTime(14, 0));
    options.comboFullDisclosureHeightFactor->setCurrentText("cero");
    EXPECT_FALSE(options.btOKClick());
    EXPECT_EQ(fixture.prompt.texts().back(),
              "Debe ingresar un número positivo para el factor de amplitud");
    // These are still the values of an untouched report, and the start of the window has no text
    // because none was stored.
    EXPECT_EQ(fixture.data.getOption("printSummaryTable"), "true");
    EXPECT_EQ(fixture.data.getOption("printFullDisclosure"), "false");
    EXPECT_EQ(fixture.data.getOption("fullDisclosureStartDateTime"), "");
    EXPECT_TRUE(database.defaults.empty());
}

TEST(ReportOptionsDialog, AcceptStoresSavesAndCopiesTheTwentyFourDefaults) {
    ReportDataFixture fixture;
    DefaultsDatabase database;
    TFormReportOptions options(database);
    options.setReportData(&fixture.data, 42077.5);
    options.FormShow();
    options.flagBoxes[0].box->setChecked(false);
    options.rbPrintCompleteEventTrue->setChecked(true);
    options.checkPrintFullDisclosure->setChecked(true);
    options.channelBoxes[0]->setChecked(true);
    // A decimal comma is accepted, and the text is stored as typed, not turned into "1.5".
    options.comboFullDisclosureHeightFactor->setCurrentText("1,5");
    options.comboRhythmIndex->setCurrentIndex(2);
    EXPECT_TRUE(options.btOKClick());
    EXPECT_EQ(fixture.data.getOption("printSummaryTable"), "false");
    EXPECT_EQ(fixture.data.getOption("printCompleteEvent"), "true");
    EXPECT_EQ(fixture.data.getOption("fullDisclosurePrintChannel(0)"), "true");
    EXPECT_EQ(fixture.data.getOption("fullDisclosureHeightFactor"), "1,5");
    EXPECT_EQ(fixture.data.getOption("rhythmIndex"), "2");
    // The map counts distinct keys, so storing one key twice would not make up for a missing one.
    EXPECT_EQ(database.defaults.size(), 24u);
    EXPECT_EQ(database.defaults["printSummaryTable"], "false");
    // The rhythm choice belongs to this report only: it is stored there as "2" but not passed on
    // as a default.
    EXPECT_FALSE(database.defaults.contains("rhythmIndex"));

    // A second dialog on the same data shows that the stored options win over the built-in ones:
    // full disclosure is now on and the rhythm index is 2.
    TFormReportOptions again(database);
    again.setReportData(&fixture.data, 42077.5);
    again.FormShow();
    EXPECT_TRUE(again.checkPrintFullDisclosure->isChecked());
    EXPECT_EQ(again.dtpTimeEnd->time(), QTime(13, 0));
    EXPECT_EQ(again.comboRhythmIndex->currentIndex(), 2);
}

// The window is stored free of the regional settings: written under es_ES it
// shows the same under en_US, and back.
TEST(ReportOptionsDialog, TheWindowReadsTheSameUnderOtherRegionalSettings) {
    const platform::FormatSettings saved = platform::formatSettings();
    // Goes both ways, since a fault in reading one country's format could stay hidden in the other
    // direction.
    for (const auto& [writer, reader] :
         {std::pair{"es_ES", "en_US"}, std::pair{"en_US", "es_ES"}}) {
        ReportDataFixture fixture;
        DefaultsDatabase database;
        platform::setFormatSettings(platform::formatSettingsFor(QLocale(writer)));
        TFormReportOptions options(database);
        options.setReportData(&fixture.data, 42077.5);  // 14/03/2015 12:00
        options.FormShow();
        options.checkPrintFullDisclosure->setChecked(true);
        options.channelBoxes[0]->setChecked(true);
        options.dtpDateStart->setDate(QDate(2015, 3, 3));
        // The odd seconds show that the window is kept to the second, not just to the minute.
        options.dtpTimeStart->setTime(QTime(12, 30, 5));
        // A day that could also be a month: 11/3 read month first would give 3 November without
        // any error.
        options.dtpDateEnd->setDate(QDate(2015, 3, 11));
        options.dtpTimeEnd->setTime(QTime(8, 0));
        ASSERT_TRUE(options.btOKClick()) << writer;
        // Year, month, day, hour, minute and second run together in fixed widths, so 3 March 2015
        // 12:30:05 gives 20150303123005 under either locale.
        EXPECT_EQ(fixture.data.getOption("fullDisclosureStartDateTime"), "20150303123005");
        EXPECT_EQ(fixture.data.getOption("fullDisclosureEndDateTime"), "20150311080000");

        // The settings change between storing and reading, as when the report is opened on a
        // differently set up computer.
        platform::setFormatSettings(platform::formatSettingsFor(QLocale(reader)));
        TFormReportOptions again(database);
        again.setReportData(&fixture.data, 42077.5);
        again.FormShow();
        EXPECT_EQ(again.dtpDateStart->date(), QDate(2015, 3, 3)) << reader;
        EXPECT_EQ(again.dtpTimeStart->time(), QTime(12, 30, 5)) << reader;
        EXPECT_EQ(again.dtpDateEnd->date(), QDate(2015, 3, 11)) << reader;
        EXPECT_EQ(again.dtpTimeEnd->time(), QTime(8, 0)) << reader;
    }
    platform::setFormatSettings(saved);
}

// A window an earlier version wrote in the user's formats (short date, a
// blank, long time) still shows under those formats.
TEST(ReportOptionsDialog, AWindowWrittenInTheUsersFormatsStillReads) {
    const platform::FormatSettings saved = platform::formatSettings();
    for (const char* locale : {"es_ES", "en_US"}) {
        const platform::FormatSettings settings = platform::formatSettingsFor(QLocale(locale));
        platform::setFormatSettings(settings);
        ReportDataFixture fixture;
        DefaultsDatabase database;
        // 3 November is written day first in Spain and month first in the United States, and both
        // readings are valid dates, so only the matching format gives the right one.
        const double written = *platform::encodeDateTime({2026, 11, 3, 10, 0, 0, 0});
        // Puts the older text straight into the option, since the dialog itself now stores the
        // fixed digits.
        fixture.data.setOption(
            "fullDisclosureStartDateTime",
            platform::formatDateTime(dateTimeText::dateTimePattern(settings), written, settings));
        TFormReportOptions options(database);
        options.setReportData(&fixture.data, 42077.5);
        options.FormShow();
        EXPECT_EQ(options.dtpDateStart->date(), QDate(2026, 11, 3)) << locale;
        EXPECT_EQ(options.dtpTimeStart->time(), QTime(10, 0)) << locale;
    }
    platform::setFormatSettings(saved);
}

TEST(ReportOptionsDialog, OlderClockTimesResolveToTheFirstAfterTheRecordingStart) {
    ReportDataFixture fixture;
    DefaultsDatabase database;
    // Only a clock time is stored, without a date, so the day must be worked out from the start of
    // the recording.
    fixture.data.setOption("fullDisclosureStartTime", "08:30");
    TFormReportOptions options(database);
    options.setReportData(&fixture.data, 42077.0 + 10.0 / 24);  // 10:00
    options.FormShow();
    // 08:30 has already passed when the recording starts at 10:00 on the 14th, so it means the
    // 15th.
    EXPECT_EQ(options.dtpDateStart->date(), QDate(2015, 3, 15));
    EXPECT_EQ(options.dtpTimeStart->time(), QTime(8, 30));
    // With a start at 08:00 the same 08:30 still lies ahead on the 14th, so the day does not move
    // on.
    options.setReportData(&fixture.data, 42077.0 + 8.0 / 24);
    options.FormShow();
    EXPECT_EQ(options.dtpDateStart->date(), QDate(2015, 3, 14));
}

TEST(ReportProgressWindow, ShowsThePageText) {
    TFormReportProgress progress;
    EXPECT_EQ(progress.windowTitle(), QString(" Preparando Informe"));
    EXPECT_EQ(progress.lbProcesando->text(), QString("Procesando página:"));
    progress.setPageText("3");
    // Returns with the window still open, unlike a modal run, so the work can go on behind it.
    progress.showProgress();
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.lbPage->text(), QString("3"));
    progress.hideProgress();
    EXPECT_FALSE(progress.isVisible());
}

// The phrase dialog and the progress window speak the program's language:
// each text through the catalogues, which hold it in every language, and in
// English no Spanish left.
TEST(ReportEditDialogTexts, FollowTheProgramLanguage) {
    TempFolder folder;
    // Points the settings folder at the temporary one, so the phrase dialog neither reads nor
    // changes the user's own settings.
    ScopedEnv config("RERIDAVO_CONFIG_DIR", folder.path().string());
    for (const char* language : {"en", "es", "it", "pt"}) {
        SCOPED_TRACE(language);
        platform::setLanguage(language);
        // Both windows are built anew after the language is set, so their texts belong to the
        // language of this round.
        TFormPhraseEdit phrase;
        TFormReportProgress progress;
        // Limited to direct children so that a label inside the embedded text editor is not taken
        // for the title label.
        const QLabel* titleLabel = phrase.findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(titleLabel, nullptr);
        // Pairs each visible text with its catalogue key. The keys are Spanish apart from the font
        // size tip, which is English.
        const std::pair<QString, const char*> shown[] = {
            {phrase.windowTitle(), "Frase predefinida"},
            {titleLabel->text(), "Título"},
            {phrase.btOk->text(), "Aceptar"},
            {phrase.btCancel->text(), "Cancelar"},
            {phrase.frmEdit->pnTitle->text(), "Frase"},
            {phrase.frmEdit->edFontSize->toolTip(), "Font Size"},
            {progress.windowTitle(), " Preparando Informe"},
            {progress.lbProcesando->text(), "Procesando página:"},
        };
        const auto catalogue = platform::MoCatalogue::fromFile(platform::localeFolder() / language /
                                                               "LC_MESSAGES" / "default.mo");
        for (const auto& [text, msgid] : shown) {
            // Looks in the catalogue file itself, because agreeing with translate() does not prove
            // that the language has an entry.
            EXPECT_TRUE(catalogue.find(msgid).has_value()) << msgid;
            EXPECT_EQ(text.toStdString(), platform::translate(msgid)) << msgid;
            if (std::string(language) == "en") {
                // Holds for the English key too: its English entry has to be worded differently
                // from the key.
                EXPECT_NE(text.toStdString(), msgid);
            }
        }
    }
    // Without this the last language of the loop, "pt", would stay set for the tests that run
    // after it.
    platform::setLanguage("");
}

TEST(PhraseEditorDialog, ChecksTitleThenTextAndRecordsTheFormattingOnEveryOk) {
    TempFolder folder;
    ScopedEnv config("RERIDAVO_CONFIG_DIR", folder.path().string());
    ScriptedUserPrompt prompt;
    TFormPhraseEdit dialog;
    dialog.load({"", "", true});
    // Title and text are both empty here, and only the missing title is reported.
    EXPECT_FALSE(dialog.btOkClick());
    EXPECT_EQ(prompt.texts().back(), "Debe ingresar un título a la frase.");
    const platform::IniFile registry(platform::iniPathForKey(TFormPhraseEdit::kRegistryKey));
    // The OK was refused, yet the font size has been recorded: the formatting is written before or
    // regardless of the checks.
    EXPECT_EQ(registry.readString("FormPhraseEdit", "Size"), "8");
    dialog.edPhraseTitle->setText("Título");
    EXPECT_FALSE(dialog.btOkClick());
    EXPECT_EQ(prompt.texts().back(), "Debe ingresar un texto a la frase.");
    dialog.frmEdit->richEditText->insertPlainText("Texto");
    // Sets the alignment through the editor's action, so the next OK has a changed format to
    // record.
    dialog.frmEdit->ActionRightAlign->trigger();
    EXPECT_TRUE(dialog.btOkClick());
    // The three alignments are separate entries, and the two not in use are written as "0" rather
    // than left out.
    EXPECT_EQ(registry.readString("FormPhraseEdit", "Right"), "1");
    EXPECT_EQ(registry.readString("FormPhraseEdit", "Center"), "0");
    EXPECT_EQ(registry.readString("FormPhraseEdit", "Left"), "0");
    EXPECT_EQ(registry.readString("FormPhraseEdit", "Color"), "0");
    // Just the two refusals spoke; the accepted OK shows no message.
    EXPECT_EQ(prompt.messages().size(), 2u);
}

TEST(PhraseEditorDialog, ARecordedColourWithoutAFontIsPresetOnlyWhenAsked) {
    TempFolder folder;
    ScopedEnv config("RERIDAVO_CONFIG_DIR", folder.path().string());
    platform::IniFile registry(platform::iniPathForKey(TFormPhraseEdit::kRegistryKey));
    // Written before the dialog exists. The font entry says "0" while a colour is there, so the
    // colour has to be applied without depending on a font.
    registry.writeString("FormPhraseEdit", "Font", "0");
    registry.writeString("FormPhraseEdit", "Color", "255");
    TFormPhraseEdit dialog;
    // The same dialog is loaded twice, with the preset asked for first, so the second load must
    // also drop the red that the first one left.
    for (const bool first : {true, false}) {
        dialog.load({"", "", true, first});
        const QColor colour =
            dialog.frmEdit->richEditText->currentCharFormat().foreground().color();
        // The recorded 255 stands for pure red: red is in the lowest byte, whereas in the usual
        // RGB order 255 would be blue.
        EXPECT_EQ(colour == QColor(Qt::red), first);
    }
}

}  // namespace
