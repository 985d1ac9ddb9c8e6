/*
 * Puts the study organizer through listing, sorting, searching, deleting, archiving and restoring,
 * over a database kept in files. A test adds studies, refills the list, selects rows, scripts the
 * answers to the prompts, calls the handler, and then reads the rows shown and the boxes that came
 * up. Rows are selected by position in the current order, and as the list starts with the highest
 * number, a study just added is row 0. The failure tests disturb the file system only inside a
 * block, so the disturbance ends with it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>

#include "app/dialogs/StudyListRow.h"
#include "app/dialogs/TFormStudyOrganizer.h"
#include "model/THolterStudy.h"
#include "platform/BusyWindow.h"
#include "platform/refusals/FolderLossText.h"
#include "platform/sharing/ProcessStamp.h"
#include "platform/text/Translation.h"
#include "storage/TStudyArchive.h"
#include "storage/TZipFile.h"
#include "tests/app/support/RecordsDatabase.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/qt/ScriptedUserPrompt.h"

namespace {

// Keeps the order on screen, so comparing the result with a vector checks which studies are listed
// and how they are sorted in one go.
std::vector<int> numbersOf(const TFormStudyOrganizer& form) {
    std::vector<int> numbers;
    for (const StudyListRow& row : form.shownRows()) numbers.push_back(row.id);
    return numbers;
}

void selectRows(TFormStudyOrganizer& form, std::initializer_list<int> indexes) {
    // Dropped first, so rows selected by an earlier step do not join the new ones. An index must
    // lie within the rows now shown, since topLevelItem gives null beyond them.
    form.listStudies->clearSelection();
    for (int index : indexes) form.listStudies->topLevelItem(index)->setSelected(true);
}

TEST(StudyListOrder, ComparisonsAreThreeWayAndTheArchiveNameIsBuiltFromTheRows) {
    StudyListRow a{2, "lopez", "Ana", 100.0, {}, {}};
    StudyListRow b{10, "LOPEZ", "Bea", 100.0, {}, {}};
    // The lowest int there is: ordering the numbers by subtracting one from the other would
    // overflow with it. The check on this row expects a plain 1, as for any lower number sorted
    // after a higher one.
    StudyListRow c{std::numeric_limits<int>::min(), "Z", "", std::nullopt, {}, {}};
    EXPECT_GT(compareStudyRows(a, b, 0), 0) << "highest number first";
    EXPECT_EQ(compareStudyRows(c, b, 0), 1) << "no overflow";
    // The surnames differ only in letter case and so tie. The different first names are not used
    // to break the tie.
    EXPECT_EQ(compareStudyRows(a, b, 1), 0);
    EXPECT_EQ(compareStudyRows(a, b, 3), 0) << "equal dates compare equal";
    EXPECT_EQ(compareStudyRows(a, c, 3), 0);

    // Seven rows, more than a file name spells out: five names are written and the rest become one
    // [etc]. The slash in the surname turns into an underscore, as it would otherwise split the
    // path.
    std::vector<StudyListRow> rows(7, StudyListRow{1, "Pérez/Gil", "Ana", {}, {}, {}});
    std::vector<const StudyListRow*> pointers;
    for (const auto& row : rows) pointers.push_back(&row);
    EXPECT_EQ(archiveFileName(pointers).toStdString(),
              "Archivo Ravovu_[Ana Pérez_Gil]_[Ana Pérez_Gil]_[Ana Pérez_Gil]_[Ana Pérez_Gil]"
              "_[Ana Pérez_Gil]_[etc].zip");
    pointers.resize(1);
    EXPECT_EQ(archiveFileName(pointers).toStdString(), "Archivo Ravovu_[Ana Pérez_Gil].zip");
}

class StudyOrganizerTest : public ::testing::Test {
protected:
    // The studies get the numbers 1 to 4 in this order. "lop" occurs in a surname, in a first name
    // and in the middle of a surname, and the surnames sort differently from the numbers, so a
    // sort by the wrong column shows.
    void SetUp() override {
        records.addStudy("LOPEZ", "Juan", "20240101080000", 1);
        records.addStudy("Zapata", "Lopresti", "20240102080000", 2);
        records.addStudy("Galopín", "Rosa", "20240103080000", 2);
        records.addStudy("Abad", "Eva", "20240104080000", 0);
        form.formShow();
    }

    // Must come before the form, which is built on this database and is destroyed first.
    RecordsDatabase records;
    TFormStudyOrganizer form{records.db()};
    ScriptedUserPrompt prompt;
};

TEST_F(StudyOrganizerTest, FirstShowIsHighestFirstAndClicksFlipAndKeepTheDirection) {
    EXPECT_EQ(numbersOf(form), (std::vector<int>{4, 3, 2, 1}));
    // The last row is study 1, added with state 1, while the first row is study 4, added with
    // state 0, whose state column stays empty.
    EXPECT_EQ(form.listStudies->topLevelItem(3)->text(4).toStdString(), "Adquirido");
    EXPECT_EQ(form.listStudies->topLevelItem(0)->text(4).toStdString(), "");
    EXPECT_EQ(form.listStudies->topLevelItem(0)->text(3).toStdString(), "04/01/2024 08:00:00");
    // The list is already sorted by this column, so the click reverses it.
    form.listStudiesColumnClick(0);
    EXPECT_EQ(numbersOf(form), (std::vector<int>{1, 2, 3, 4}));
    // A click on another column changes only the column. The reversed direction carries over,
    // which is why surnames come out from Z to A at the first click.
    form.listStudiesColumnClick(1);
    EXPECT_EQ(numbersOf(form), (std::vector<int>{2, 1, 3, 4})) << "surname Z to A";

    form.formShow();
    EXPECT_EQ(numbersOf(form), (std::vector<int>{2, 1, 3, 4})) << "the last sort stays";
    // Again a change of column, so the direction stays reversed and the lowest number comes first.
    // Had the click flipped it, 4 would lead.
    form.listStudiesColumnClick(0);
    EXPECT_EQ(numbersOf(form), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(StudyOrganizerTest, SearchFoldsAToZAndOneHitIsSelected) {
    // The blanks around the text are ignored. The hits are LOPEZ, the first name Lopresti and the
    // middle of Galopín, so both names are searched and at any position.
    form.edSearchFilter->setText("  lop ");
    form.searchFilterChanged();
    EXPECT_EQ(numbersOf(form), (std::vector<int>{3, 2, 1}));
    form.edSearchFilter->setText("abad");
    form.searchFilterChanged();
    // A single hit is selected without a click, and that selection is what enables the delete and
    // archive actions.
    EXPECT_EQ(form.selectedStudies(), std::vector<int>{4});
    EXPECT_TRUE(form.ActionDelete->isEnabled());
    EXPECT_TRUE(form.ActionArchiveSave->isEnabled());
    // The two sides are folded differently. The typed text loses its capitals throughout and
    // becomes "peña", while the stored name keeps its capital Ñ, so they do not meet. "GALOPÍN"
    // does find its study, because the í there is stored in lower case.
    records.addStudy("PEÑA", "Luz");
    form.edSearchFilter->setText("PEÑA");
    form.searchFilterChanged();
    EXPECT_TRUE(numbersOf(form).empty()) << "letters beyond A to Z keep their case in names";
    form.edSearchFilter->setText("GALOPÍN");
    form.searchFilterChanged();
    EXPECT_EQ(numbersOf(form), std::vector<int>{3});
    form.searchClear();
    EXPECT_EQ(numbersOf(form).size(), 5u);

    // Sent to the search box, where the user's keyboard focus would be, and it has to reach the
    // list from there.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(form.edSearchFilter, &down);
    EXPECT_EQ(form.selectedStudies(), std::vector<int>{5}) << "Down selects the first row";
}

TEST_F(StudyOrganizerTest, DeletingWithAnOpenStudyDeletesNoneAndNoKeepsAll) {
    // Gets number 5, the highest, and so becomes row 0 of the selection below, next to two studies
    // that are not open.
    const int open = records.createStudyWithFiles("Abierto", "Uno");
    THolterStudy* study = records.db().openStudy(open);
    ASSERT_NE(study, nullptr);
    form.fillStudyList({});
    selectRows(form, {0, 1, 2});
    form.deleteSelected();
    EXPECT_EQ(numbersOf(form).size(), 5u);
    // The only box is the refusal. The open study is looked for before the user is asked to
    // confirm, and one open study holds back the other two as well.
    ASSERT_EQ(prompt.texts().size(), 1u);
    EXPECT_EQ(prompt.texts()[0],
              "El estudio seleccionado se encuentra abierto en edición.\n"
              "Antes de eliminarlo debe cerrar la ventana correspondiente.");
    records.db().closeStudy(study);

    // Rows 1 and 2 are studies 4 and 3, so after the confirmed deletion 5, 2 and 1 remain.
    selectRows(form, {1, 2});
    prompt.answer(platform::PromptAnswer::No);
    form.deleteSelected();
    EXPECT_EQ(numbersOf(form).size(), 5u);
    // The rows are not selected again: answering No must have left the selection in place for this
    // second try to delete them.
    prompt.answer(platform::PromptAnswer::Yes);
    form.deleteSelected();
    EXPECT_EQ(numbersOf(form), (std::vector<int>{5, 2, 1}));
}

// A deletion that has removed its study's record is done, and so told: one
// box after it, naming what it could not tidy (the patient table, whose
// rewrite failed) and when that goes; the study leaves the list.
TEST_F(StudyOrganizerTest, ADeletionDoneTellsWhatItCouldNotTidy) {
    const int number = records.createStudyWithFiles("Pérez", "Ana");
    form.fillStudyList({});
    selectRows(form, {0});
    ASSERT_EQ(form.selectedStudies(), std::vector<int>{number});
    prompt.answer(platform::PromptAnswer::Yes);
    {
        // From here to the end of the block, changes to PATIENTS fail with EIO. The study itself
        // can still be removed, which is what makes this a finished deletion with something left
        // over.
        FileSystemRules failing;
        failing.failingChanges = {{}, {"PATIENTS"}, EIO};
        const ScopedFileSystemRules rules(failing);
        form.deleteSelected();
    }
    // The confirming question and then a single box, of the information kind and not an error.
    ASSERT_EQ(prompt.messages().size(), 2u) << prompt.texts().back();
    EXPECT_EQ(prompt.messages()[1].kind, ScriptedUserPrompt::Kind::Information);
    EXPECT_EQ(prompt.texts()[1], "El estudio " + std::to_string(number) +
                                     " se borró, pero no se pudo quitar todo lo que tenía "
                                     "(PATIENTS): se quitará la próxima vez que se inicie el "
                                     "programa.");
    EXPECT_EQ(numbersOf(form), (std::vector<int>{4, 3, 2, 1}));
}

// A study a start could not judge, left marked by a program that ended
// (its store noted whole, its document no longer XML), is the user's to
// delete: asked as for any study, it goes with its files and its mark, and
// the other studies stay. While its mark cannot be read the deletion is
// refused in the user's words, naming the study, and changes nothing.
TEST_F(StudyOrganizerTest, AStudyInDoubtIsDeletedWithItsMarkAsAnyStudy) {
    const int kept = records.createStudyWithFiles("Pérez", "Ana");
    const int doubt = records.createStudyWithFiles("Duda", "Ana");
    const std::filesystem::path folder = records.db().databaseFolder();
    const std::filesystem::path staging = folder / TStudyArchive::kStagingFolder;
    std::filesystem::create_directories(staging);
    // The mark notes this size as stored, so it agrees with the recording really in the folder.
    const auto recordingBytes =
        std::filesystem::file_size(folder / TStudyArchive::fileName(doubt, "ecg"));
    std::ofstream(staging / TStudyArchive::fileName(doubt, "pending"))
        << platform::currentProcessStamp() << "\nstored " << recordingBytes;
    // The mark was written with this running process's stamp. It has to be turned into that of an
    // ended one, or the study would look as if a live program were still working on it.
    endThisProcessesMarks(staging);
    // Opening the document for writing empties it first, so nothing of the valid study remains
    // before these bytes.
    std::ofstream(folder / TStudyArchive::fileName(doubt, "study")) << "\x01\x02 no XML";
    // Collects the files that share the study's stem, the first eight characters of its file
    // names. They are sorted because a directory is walked in no fixed order, which would make two
    // equal sets compare unequal.
    const auto filesOf = [&](int number) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().stem() == TStudyArchive::fileName(number, "").substr(0, 8))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> keptFiles = filesOf(kept);
    // Taken after the document was damaged, so the later comparison is with the state right before
    // the deletion.
    const std::vector<std::string> doubtFiles = filesOf(doubt);
    form.fillStudyList({});
    const auto deleteFirstRow = [&] {
        selectRows(form, {0});
        // Inside a lambda a failing ASSERT leaves only the lambda, so a wrong selection is never
        // deleted although the test goes on.
        ASSERT_EQ(form.selectedStudies(), std::vector<int>{doubt});
        prompt.answer(platform::PromptAnswer::Yes);
        form.deleteSelected();
    };
    {
        FileSystemRules unreadMark;
        // Every attempt to open the mark fails in this block, while the mark itself stays in the
        // staging folder. The deletion must then refuse, because it cannot tell whose mark it is.
        unreadMark.failingOpens = {TStudyArchive::fileName(doubt, "pending"), EIO, 1000};
        const ScopedFileSystemRules rules(unreadMark);
        deleteFirstRow();
    }
    ASSERT_EQ(prompt.messages().size(), 2u);
    EXPECT_EQ(prompt.texts()[1], "El estudio " + std::to_string(doubt) +
                                     " no se puede borrar ahora: no se puede saber si otro "
                                     "programa lo está cambiando. Vuelva a intentarlo más "
                                     "tarde.");
    // A refusal has to come before the first removal: neither the study's files nor its mark may
    // have gone.
    EXPECT_EQ(filesOf(doubt), doubtFiles);
    EXPECT_TRUE(std::filesystem::exists(staging / TStudyArchive::fileName(doubt, "pending")));

    deleteFirstRow();

    // Only the question was added this time. A deletion with nothing left over ends without a
    // further box.
    ASSERT_EQ(prompt.messages().size(), 3u) << prompt.texts().back();
    EXPECT_EQ(prompt.messages()[2].kind, ScriptedUserPrompt::Kind::Question);
    EXPECT_EQ(numbersOf(form), (std::vector<int>{kept, 4, 3, 2, 1}));
    EXPECT_TRUE(filesOf(doubt).empty());
    // The mark was the only thing in the staging folder, and the folder goes along with it.
    EXPECT_FALSE(std::filesystem::exists(staging));
    EXPECT_EQ(filesOf(kept), keptFiles);
}

// Each restore brings the archived study in anew, the study it was made of
// still there, and names the number it got.
TEST_F(StudyOrganizerTest, ASavedStudyIsRestoredUnderANewNumberEachTime) {
    const int number = records.createStudyWithFiles("Pérez", "Ana");
    form.fillStudyList({});
    selectRows(form, {0});
    const std::string archive = (records.folder().path() / "archivo.zip").string();
    // The answer is lined up before the call, because archiveSave asks for the path while it runs.
    prompt.choosePath(archive);
    form.archiveSave();
    EXPECT_EQ(prompt.lastRequest().fileName, "Archivo Ravovu_[Ana Pérez].zip");
    EXPECT_EQ(prompt.lastRequest().defaultExtension, "zip");
    EXPECT_EQ(prompt.texts().back(), "El estudio se guardó en el archivo " + archive);
    // A finished save clears the selection, and the archive action is disabled with it.
    EXPECT_TRUE(form.selectedStudies().empty());
    EXPECT_FALSE(form.ActionArchiveSave->isEnabled());

    // Restoring the same file twice must give two studies, each with the next free number, not
    // overwrite the first one.
    for (const int restored : {number + 1, number + 2}) {
        prompt.choosePath(archive);
        form.archiveLoad();
        EXPECT_EQ(prompt.texts().back(),
                  "Estudio recuperado con el número " + std::to_string(restored));
        EXPECT_EQ(numbersOf(form).front(), restored);
        EXPECT_EQ(form.shownRows().front().surname, "Pérez");
    }
    EXPECT_EQ(numbersOf(form), (std::vector<int>{number + 2, number + 1, number, 4, 3, 2, 1}));
}

// Counts the paints of the object it filters.
class PaintCount : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // Returns false so that the event still reaches the object; the filter only watches.
        return false;
    }
};

// An archive's save and restore show their progress inside the organizer,
// in percents that grow to 100, while the windows are kept painted (the
// painter asked while the panel shows, libzip at work); a new percent is
// painted by the windows' painter, not by the panel at once (the painter
// here paints nothing); the panel is gone once the work ends.
TEST_F(StudyOrganizerTest, AnArchiveSaveAndRestoreShowTheirProgressWhileTheWindowsArePainted) {
    form.show();
    // The window must really be on screen. Otherwise no paint event would come at all, and the
    // count of 0 paints below would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const int number = records.createStudyWithFiles("Pérez", "Ana");
    {
        // One mebibyte (1 << 20 = 1048576 bytes) of noise. Such bytes hardly compress, which gives
        // the archive enough work for the progress to be seen on its way.
        std::vector<char> noise(1 << 20);
        // The seed is fixed, so each run uses the same bytes. The upper bits are taken because the
        // low bits of such a generator repeat after a few steps; the unsigned product wraps around
        // by definition.
        std::generate(noise.begin(), noise.end(), [n = 7u]() mutable {
            n = n * 1103515245u + 12345u;
            return static_cast<char>(n >> 16);
        });
        // Opened for appending, so the recording the study already had stays in front of the
        // noise.
        std::ofstream(records.db().databaseFolder() / TStudyArchive::fileName(number, "ecg"),
                      std::ios::binary | std::ios::app)
            .write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    form.fillStudyList({});
    const std::string archive = (records.folder().path() / "archivo.zip").string();
    // Looked up anew at each call, since the panel exists only while an archive is being worked
    // on. Null means that no panel is there.
    const auto panelBar = [this]() -> QProgressBar* {
        const auto* panel = form.findChild<QFrame*>("panelArchiveProgress");
        return panel == nullptr ? nullptr : panel->findChild<QProgressBar*>();
    };
    // The save comes first because the restore reads the file it made.
    for (const bool saving : {true, false}) {
        SCOPED_TRACE(saving ? "save" : "restore");
        std::vector<int> shown;
        int paintsWithPanel = 0;
        PaintCount barPaints;
        platform::busyWindow::setPainter([&] {
            QProgressBar* bar = panelBar();
            if (bar == nullptr) return;
            // The watchers are attached once, at the first call that finds the panel. Connecting
            // at each call would record every percent several times. The value already reached is
            // noted here, as the signal reports only later changes.
            if (paintsWithPanel++ == 0) {
                bar->installEventFilter(&barPaints);
                shown.push_back(bar->value());
                QObject::connect(bar, &QProgressBar::valueChanged,
                                 [&shown](int percent) { shown.push_back(percent); });
            }
        });
        prompt.choosePath(archive);
        if (saving) {
            selectRows(form, {0});
            form.archiveSave();
        } else {
            form.archiveLoad();
        }
        // The painter refers to variables of this pass of the loop, so it has to be removed before
        // they go out of scope.
        platform::busyWindow::setPainter({});
        // More than one call with the panel present shows that painting went on during the work
        // and did not happen just once.
        EXPECT_GT(paintsWithPanel, 1);
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
        EXPECT_EQ(shown.back(), 100);
        EXPECT_EQ(barPaints.paints, 0);
        EXPECT_EQ(panelBar(), nullptr);
    }
    EXPECT_EQ(prompt.texts().back(),
              "Estudio recuperado con el número " + std::to_string(number + 1));
}

TEST_F(StudyOrganizerTest, ACancelledArchiveSaveClearsTheSelection) {
    selectRows(form, {0, 1});
    // No path stands for a file dialog the user cancelled. The selection is given up as after a
    // finished save, unlike after a save that failed.
    prompt.choosePath(std::nullopt);
    form.archiveSave();
    EXPECT_TRUE(form.selectedStudies().empty());
    EXPECT_FALSE(form.ActionDelete->isEnabled());
    EXPECT_EQ(prompt.lastRequest().filter, "Estudios archivados (*.zip)");
}

TEST_F(StudyOrganizerTest, ArchiveErrorsAreShownAndTheListIsRefilled) {
    // The block closes the file, so its text is on disk before the restore opens it.
    const std::filesystem::path bad = records.folder().path() / "vacio.zip";
    {
        std::ofstream file(bad);
        file << "no zip";
    }
    prompt.choosePath(bad.string());
    form.archiveLoad();
    EXPECT_TRUE(prompt.texts().back().starts_with("Error al cargar estudio de archivo: "));
    EXPECT_EQ(numbersOf(form).size(), 4u);

    selectRows(form, {0});
    // The target's folder does not exist, so the save fails once the path is chosen. It must not
    // create the folder to get round that.
    prompt.choosePath((records.folder().path() / "no-such-folder" / "a.zip").string());
    form.archiveSave();
    EXPECT_TRUE(prompt.texts().back().starts_with("Error al guardar estudio en archivo: "));
    EXPECT_FALSE(std::filesystem::exists(records.folder().path() / "no-such-folder" / "a.zip"));
    // Kept for the user to try again.
    EXPECT_EQ(form.selectedStudies(), std::vector<int>{numbersOf(form).front()});
    EXPECT_TRUE(form.ActionArchiveSave->isEnabled());
}

// Restores that fail end in an error in the interface's language, never in
// the success box: a ZIP without the archive comment is not one of ours; a
// listed ".study" that parses but is no study is named with its archive.
TEST_F(StudyOrganizerTest, AFailedRestoreSaysWhyAndIsNeverShownAsRestored) {
    const int number = records.createStudyWithFiles("Pérez", "Ana");
    const std::filesystem::path folder = records.db().databaseFolder();
    const std::filesystem::path notAStudy = records.folder().path() / "other.xml";
    // Well-formed XML with a holterStudy root but no study inside, so it passes a mere parse and
    // has to be refused for its contents.
    writeWholeFile(notAStudy, "<holterStudy id=\"1\"><x/></holterStudy>");
    const std::string studyEntry = TStudyArchive::fileName(number, "study");
    const std::string comment = "[holterArchive]\nStudyID=" + std::to_string(number) + "\n";
    struct Case {
        const char* name;
        std::string comment;
        std::filesystem::path study;
        std::string error;
    };
    const auto archiveOf = [&](const char* name) {
        return (records.folder().path() / name).string();
    };
    // Each archive is wrong in one point only. The first holds the real document and recording but
    // has no comment; the second has comment and recording but the foreign document. The error can
    // thus be traced to that one point.
    const Case cases[] = {
        {"no-comment.zip", "", folder / studyEntry,
         "Error loading study from file: The file is not valid."},
        {"foreign.zip", comment, notAStudy,
         "Error loading study from file: The archive " + archiveOf("foreign.zip") +
             " is not valid: the entry " + studyEntry + " is damaged or is not part of a study."},
    };
    platform::setLanguage("en");
    for (const Case& c : cases) {
        TZipFile zip(archiveOf(c.name), TZipFile::Mode::Write);
        zip.addFile(studyEntry, c.study);
        zip.addFile(TStudyArchive::fileName(number, "ecg"),
                    folder / TStudyArchive::fileName(number, "ecg"));
        if (!c.comment.empty()) zip.setComment(c.comment);
        // Finished and closed here, so the restore reads a complete ZIP.
        zip.close();
        prompt.choosePath(archiveOf(c.name));
        form.archiveLoad();
        EXPECT_EQ(prompt.texts().back(), c.error);
        // The four studies of the fixture and the one made above: the refused restore added no
        // row.
        EXPECT_EQ(numbersOf(form).size(), 5u) << c.name;
    }
    platform::setLanguage("");
}

// A restore that the folder stops answering in the middle of: one box says
// that the folder does not answer, that no study was restored and which
// study it began waits for the next start, which takes it out whole; the
// organizer does not list it meanwhile.
TEST_F(StudyOrganizerTest, ARestoreRefusedOnItsWayNamesWhatItLeftForTheNextStart) {
    const int number = records.createStudyWithFiles("Pérez", "Ana");
    const std::filesystem::path folder = records.db().databaseFolder();
    form.fillStudyList({});
    selectRows(form, {0});
    const std::string archive = (records.folder().path() / "archivo.zip").string();
    prompt.choosePath(archive);
    form.archiveSave();
    // How many confirmations a whole restore needs is counted in a trial run instead of being
    // written down, so the test does not depend on a fixed figure.
    long confirmations = 0;
    {
        // A restore that goes through, to know what one asks.
        LosableFolder held(folder);
        prompt.choosePath(archive);
        // This trial restore succeeds and keeps its study, number + 1. The interrupted one below
        // therefore gets number + 2.
        form.archiveLoad();
        confirmations = held.confirmations();
    }
    // The prompt keeps the messages of the save and the trial too, so only what is added from here
    // on is checked.
    const std::size_t told = prompt.messages().size();
    {
        LosableFolder held(folder);
        // Half the counted confirmations puts the silence inside the restore: it has already begun
        // to write its study but has not finished it.
        held.fallSilentAfter(confirmations / 2, std::chrono::milliseconds(30));
        prompt.choosePath(archive);
        form.archiveLoad();
    }
    // The file dialog, then one box.
    ASSERT_EQ(prompt.messages().size(), told + 2);
    EXPECT_EQ(prompt.messages().back().kind, ScriptedUserPrompt::Kind::Error);
    EXPECT_EQ(prompt.texts().back(),
              platform::folderLossText::notAnsweringNow(folder) +
                  "\n\nNo se recuperó ningún estudio: los archivos de origen no se "
                  "modificaron.\n\nEl estudio " +
                  std::to_string(number + 2) +
                  " quedó a medias en la base de estudios: se quitará en cuanto la carpeta vuelva "
                  "a responder, o si no la próxima vez que se inicie el programa.");
    // Until then it is offered as no study.
    const std::vector<int> listed = numbersOf(form);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), number + 2), 0);
    // The study of the trial restore stays listed, and once, so the interrupted one is left out by
    // itself.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), number + 1), 1);
    // The half-made study carries the mark of this process, which is still running. The mark must
    // look like that of an ended program before a new start may take the study away.
    endThisProcessesMarks(folder / TStudyArchive::kStagingFolder);
    // A second database object plays the next start of the program, and its clearing up is what
    // the checks below look for.
    TRawFileHolterDatabase next;
    THolterDatabase::StudyData record;
    for (bool more = next.getFirstStudy(record); more; more = next.getNextStudy(record))
        EXPECT_NE(record.id, number + 2);
    // Being absent from the list is not enough: the recording and the document must be gone from
    // the folder as well.
    EXPECT_FALSE(std::filesystem::exists(folder / TStudyArchive::fileName(number + 2, "ecg")));
    EXPECT_FALSE(std::filesystem::exists(folder / TStudyArchive::fileName(number + 2, "study")));
}

}  // namespace
