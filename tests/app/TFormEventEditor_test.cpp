/*
 * Tests the event editor: the checks on start and length, the file of earlier descriptions it
 * offers, and the size of its real window. A test sets the recording and the event, FormShow loads
 * the history, and accept types the three fields and presses OK. Result 1 means the event was
 * taken and a new description added to the file; 0 means a refusal, which leaves the file alone.
 * The last test covers the date and time reader by itself.
 */
#include "app/dialogs/TFormEventEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <optional>

#include "ScriptedUserPrompt.h"
#include "platform/numbers/DateTime.h"
#include "platform/numbers/DateTimeText.h"
#include "platform/numbers/Formatting.h"
#include "platform/qt/windows/ModalDialogs.h"
#include "platform/text/Translation.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string lengthMessage =
    "La duración del evento debe ser una cantidad entera y positiva en segundos.";

class EventEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Format settings are global. They are put back to their defaults so that the dates typed
        // as dd/mm/yyyy are read the same whatever ran before.
        platform::setFormatSettings(platform::FormatSettings{});
        form.historyFolder = folder.path();
        // The recording runs from 10:00:00 to 11:00:00 on 10 March 2024. These fields are filled
        // before FormShow, which takes the form's starting contents from them.
        form.recordingStart = *platform::encodeDateTime({2024, 3, 10, 10, 0, 0, 0});
        form.recordingLength = 3600;
        form.eventStart = form.recordingStart;
        form.eventLength = 10;
        form.showInReport = true;
        form.FormShow();
    }
    // Types all three fields anew and clears the result, so consecutive calls on one form do not
    // depend on each other's text or outcome.
    int accept(const QString& start, const QString& length, const QString& text = "Dolor") {
        form.comboHistorial->setEditText(text);
        form.edStartTime->setText(start);
        form.edLength->setText(length);
        form.setResult(0);
        form.btOKClick();
        return form.result();
    }
    std::filesystem::path historyFile() const { return folder / "EVENTDESCRIPTIONS.AC"; }

    TempFolder folder;
    ScriptedUserPrompt prompt;
    TFormEventEditor form;
};

// The recording ends at 11:00:00, so 11:00:01 is brought back to 10:59:59, one second before the
// end, and 09:59:59 is moved up to the start.
TEST_F(EventEditorTest, StartOutsideRecordingIsRefusedAndCorrected) {
    struct Case {
        const char* typed;
        const char* shown;
        const char* message;
    } cases[] = {
        {"10/03/2024 11:00:01", "10/03/2024 10:59:59",
         "La fecha/hora de inicio del evento debe ser anterior al final de la grabación."},
        {"10/03/2024 09:59:59", "10/03/2024 10:00:00",
         "La fecha/hora de inicio del evento debe ser posterior al inicio de la grabación."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(accept(c.typed, "10"), 0) << c.typed;
        EXPECT_EQ(form.edStartTime->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(prompt.texts().back(), c.message);
        // The corrected text is left fully selected, so typing replaces it.
        EXPECT_EQ(form.edStartTime->selectedText(), form.edStartTime->text());
    }
}

TEST_F(EventEditorTest, AcceptedEventMayReachPastTheEnd) {
    // The event starts at 10:30 and lasts an hour, ending at 11:30, half an hour after the
    // recording: the start is limited, the end is not.
    EXPECT_EQ(accept("10/03/2024 10:30:00", "3600"), 1);
    EXPECT_EQ(form.eventLength, 3600);
    // Times count in days, so the difference is multiplied by 86400 to give seconds; half an hour
    // is 1800. The tolerance absorbs the rounding of the fraction.
    EXPECT_NEAR((form.eventStart - form.recordingStart) * 86400, 1800, 1e-3);
    EXPECT_EQ(form.eventText, "Dolor");
    EXPECT_TRUE(form.showInReport);
    EXPECT_EQ(accept("10/03/2024 11:00:00", "5"), 1);  // exactly the end
}

TEST_F(EventEditorTest, UnreadableStartNamesTheFormats) {
    EXPECT_EQ(accept("mañana", "10"), 0);
    EXPECT_EQ(prompt.texts().back(),
              "La fecha/hora de inicio no es válida.\nDebe ingresar una fecha/hora en formato << "
              "dd/mm/yyyy hh:nn:ss >>");
    // With no date to correct, the text stays as typed.
    EXPECT_EQ(form.edStartTime->text(), QString::fromUtf8("mañana"));
}

TEST_F(EventEditorTest, LengthMustBeAPositiveWholeNumber) {
    for (const char* typed : {"0", "-5", "10.5", "abc", ""}) {
        EXPECT_EQ(accept("10/03/2024 10:10:00", typed), 0) << typed;
        EXPECT_EQ(prompt.texts().back(), lengthMessage);
    }
    // The description "Dolor" was typed in all of these rounds, so a file here would mean that a
    // refused event had still written to the history.
    EXPECT_FALSE(std::filesystem::exists(historyFile()));
}

TEST_F(EventEditorTest, NewDescriptionTakesItsSortedPlaceWithCrLf) {
    // The histories are plain ASCII, UTF-8 with a byte order mark, and text with a single byte F3,
    // which is not valid UTF-8; the existing bytes must come back unchanged in all three. The mark
    // is a literal of its own because the D of "Dolor" is a hex digit and would be read as part of
    // the escape before it.
    struct Case {
        std::string before, after;
    } cases[] = {
        {"Dolor\r\nPalpitaciones\r\n", "Dolor\r\nMareo\r\nPalpitaciones\r\n"},
        {"\xEF\xBB\xBF"
         "Dolor\r\nPalpitaciones\r\n",
         "\xEF\xBB\xBF"
         "Dolor\r\nMareo\r\nPalpitaciones\r\n"},
        {"D\xF3lor\r\nPalpitaciones\r\n", "D\xF3lor\r\nMareo\r\nPalpitaciones\r\n"},
    };
    for (const Case& c : cases) {
        writeWholeFile(historyFile(), c.before);
        // Loads the history again, since the file was replaced after the form had read it.
        form.FormShow();
        EXPECT_EQ(form.comboHistorial->count(), 2);
        EXPECT_EQ(accept("10/03/2024 10:10:00", "10", "Mareo"), 1);
        EXPECT_EQ(readWholeFile(historyFile()), c.after);
    }
}

TEST_F(EventEditorTest, Utf16HistoryKeepsItsMark) {
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end: 2 bytes of mark and 3 characters of 2 bytes make 8. The added line "M" brings 6 more,
    // hence 14 below.
    writeWholeFile(historyFile(), std::string("\xFF\xFE"
                                              "D\0\r\0\n\0",
                                              8));
    form.FormShow();
    EXPECT_EQ(accept("10/03/2024 10:10:00", "10", "M"), 1);
    EXPECT_EQ(readWholeFile(historyFile()), std::string("\xFF\xFE"
                                                        "D\0\r\0\n\0M\0\r\0\n\0",
                                                        14));
}

TEST_F(EventEditorTest, DescriptionDifferingInCaseAddsNothing) {
    writeWholeFile(historyFile(), "Dolor\r\n");
    form.FormShow();
    EXPECT_EQ(accept("10/03/2024 10:10:00", "10", "DOLOR"), 1);
    // The event keeps the user's spelling, although the history goes on with the one it had.
    EXPECT_EQ(form.eventText, "DOLOR");
    EXPECT_EQ(readWholeFile(historyFile()), "Dolor\r\n");
}

TEST_F(EventEditorTest, EmptyDescriptionIsOneEmptyLineOnce) {
    // An empty description counts as an entry like another: the first call writes it as a bare
    // line end, and the second finds it there and adds nothing.
    EXPECT_EQ(accept("10/03/2024 10:10:00", "10", ""), 1);
    EXPECT_EQ(accept("10/03/2024 10:10:00", "10", ""), 1);
    EXPECT_EQ(readWholeFile(historyFile()), "\r\n");
}

TEST_F(EventEditorTest, UnwritableHistoryWarnsAndStillAccepts) {
    form.historyFolder = folder / "file-not-folder";
    // The history folder is made a regular file, so no file can be created inside it and the write
    // must fail.
    writeWholeFile(form.historyFolder, "x");
    EXPECT_EQ(accept("10/03/2024 10:10:00", "10", "Nuevo"), 1);
    ASSERT_FALSE(prompt.messages().empty());
    EXPECT_EQ(prompt.messages().back().kind, ScriptedUserPrompt::Kind::Warning);
}

// A history that is there and cannot be read right now (its reads or its
// opens failing) is kept as it is, byte for byte: the editor tells once, in
// the user's language and by the file's name, that it cannot be read now,
// and accepts the event without writing its description over the history.
// Once the history reads again, the next description is added to it.
TEST_F(EventEditorTest, AHistoryThatCannotBeReadIsToldOnceAndKeptUntouched) {
    writeWholeFile(historyFile(), "Dolor\r\n");
    const std::pair<const char*, std::string> languages[] = {
        {"es",
         "No se puede leer ahora el archivo EVENTDESCRIPTIONS.AC: no se cambió nada en "
         "él.\n\nCompruebe que la unidad o la carpeta de red que lo contiene esté "
         "conectada y vuelva a intentarlo."},
        {"en",
         "The file EVENTDESCRIPTIONS.AC cannot be read right now: nothing in it was "
         "changed.\n\nCheck that the drive or network folder that holds it is connected "
         "and try again."},
    };
    // The history fails in two ways, on reading and on opening, and both must lead to the same
    // message. With two languages that makes four rounds.
    const FileSystemRules failures[] = {
        {.failingReads = {"EVENTDESCRIPTIONS.AC", EIO, 0}},
        {.failingOpens = {"EVENTDESCRIPTIONS.AC", EIO, 1000}},
    };
    for (const FileSystemRules& failure : failures)
        for (const auto& [language, told] : languages) {
            SCOPED_TRACE(language);
            platform::setLanguage(language);
            const std::size_t toldBefore = prompt.messages().size();
            {
                // The failure covers both loading and accepting, yet only one message may result.
                // It has to end with this block, because the check below reads the same file.
                const ScopedFileSystemRules disk(failure);
                form.FormShow();
                EXPECT_EQ(accept("10/03/2024 10:10:00", "10", "Mareo"), 1);
            }
            EXPECT_EQ(readWholeFile(historyFile()), "Dolor\r\n");
            ASSERT_EQ(prompt.messages().size(), toldBefore + 1) << "told once";
            EXPECT_EQ(prompt.messages().back().kind, ScriptedUserPrompt::Kind::Warning);
            EXPECT_EQ(prompt.messages().back().text, told);
        }
    platform::setLanguage("");
    // Reads the history again now that the disk answers, so the next accept adds to the real
    // contents.
    form.FormShow();
    EXPECT_EQ(accept("10/03/2024 10:10:00", "10", "Mareo"), 1);
    EXPECT_EQ(readWholeFile(historyFile()), "Dolor\r\nMareo\r\n");
}

TEST_F(EventEditorTest, CancelAfterRefusalGivesTwoAndWritesNothing) {
    EXPECT_EQ(accept("10/03/2024 10:10:00", "0", "Nuevo"), 0);
    form.reject();
    EXPECT_EQ(form.result(), 2);
    EXPECT_FALSE(std::filesystem::exists(historyFile()));
}

// The editor opens over the main window at the size its parts need, the
// same after the box saying that the history cannot be read (a real box,
// closed as soon as it shows): under an X server without a window manager,
// the box's loop ran before the editor's window was mapped.
TEST(EventEditorOpening, TheEditorOpensAtItsSizeAfterTheBox) {
    const TempFolder folder;
    writeWholeFile(folder / "EVENTDESCRIPTIONS.AC", "Dolor\r\n");
    QWidget main;
    main.resize(800, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.activateWindow();
    // Indexed by the flag of the loop: 0 holds the size without the box, 1 the size after it.
    // Optional, so a round in which the editor was not seen open is noticed.
    std::optional<QSize> opened[2];
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "after the box" : "no box");
        TFormEventEditor form(&main);
        form.historyFolder = folder.path();
        int boxes = 0;
        // Closes the box once it is up, then the editor once it is.
        QTimer closer;
        // The timer goes on firing inside the modal loops, which is how the test acts while
        // showModal blocks. A box on top is closed first, and the editor is measured only when it
        // is itself the active modal widget and visible. The timer is declared after the form and
        // so is destroyed before it.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* up = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(up)) {
                ++boxes;
                box->accept();
            } else if (up == &form && form.isVisible()) {
                opened[unreadable] = form.size();
                form.reject();
            }
        });
        closer.start(10);
        // Stays empty in the first round. In the second it holds the failing opens until the round
        // ends, past the return of showModal.
        std::optional<ScopedFileSystemRules> history;
        if (unreadable)
            history.emplace(FileSystemRules{.failingOpens = {"EVENTDESCRIPTIONS.AC", EIO, 1000}});
        platform::showModal(form);
        EXPECT_EQ(boxes, unreadable ? 1 : 0);
        ASSERT_TRUE(opened[unreadable]);
    }
    EXPECT_EQ(*opened[true], *opened[false]);
    EXPECT_GE(opened[true]->width(), 320) << "its description alone is this wide";
}

TEST(DateTimeTextTest, ReadsTheUserPattern) {
    // The pattern follows the user's settings, here day.month.year. The refused texts are a day
    // that does not exist, hour 24, the wrong separator and a trailing letter: the whole text has
    // to match, not just its start.
    platform::FormatSettings dotted;
    dotted.dateSeparator = ".";
    dotted.shortDateFormat = "d/m/yy";
    struct Case {
        const char* text;
        bool readable;
    } cases[] = {{"1.2.24 7:05:09", true},    {"31.12.99 23:59:59", true},
                 {"31.2.24 10:00:00", false}, {"1.2.24 24:00:00", false},
                 {"1/2/24 7:05:09", false},   {"1.2.24 7:05:09x", false}};
    for (const Case& c : cases) {
        auto value =
            dateTimeText::parseDateTime(c.text, dateTimeText::dateTimePattern(dotted), dotted);
        EXPECT_EQ(value.has_value(), c.readable) << c.text;
    }
    // One digit is enough where the pattern says hh, and the year 24 is read as 2024.
    auto value = dateTimeText::parseDateTime("1.2.24 7:05:09", "d/m/yy hh:nn:ss", dotted);
    EXPECT_EQ(platform::formatDateTime("yyyy-mm-dd hh:nn:ss", *value), "2024-02-01 07:05:09");
}

}  // namespace
