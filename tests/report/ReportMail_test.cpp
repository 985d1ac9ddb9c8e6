/*
 * Checks how a report is sent by e-mail without starting a real mail program. A fixture points
 * XDG_DATA_HOME at a temporary folder and replaces the runner with a lambda that records the call
 * and answers whether the program started. Sending then clears older PDFs, writes the new one
 * under the patient's name, and calls the program or reports that it did not start.
 */
#include "report/ReportMail.h"

#include <gtest/gtest.h>

#include <QFile>
#include <fstream>

#include "model/THolterStudy.h"
#include "report/Report.h"
#include "report/ReportPreparer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/qt/ScriptedUserPrompt.h"

namespace {

using report::ReportMail;

// The time is set last, since writing the content would move it to now. ReadWrite opens the file
// without emptying it.
void touch(const std::filesystem::path& path, const QDateTime& written) {
    std::ofstream(path) << "x";
    QFile file(QString::fromStdString(path.string()));
    file.open(QIODevice::ReadWrite);
    file.setFileTime(written, QFileDevice::FileModificationTime);
}

TEST(ReportMailRoad, FileNamesAreNumberSurnameNameMadeSafe) {
    EXPECT_EQ(ReportMail::mailFileName(17, "Pérez", "Ana"), "17 Pérez Ana.pdf");
    // Empty names keep their separators, so the 3 is followed by two spaces.
    EXPECT_EQ(ReportMail::mailFileName(3, "", ""), "3  .pdf");
    EXPECT_EQ(ReportMail::mailFileName(4, "a/b\\c", "d\ne"), "4 a_b_c d_e.pdf");
}

TEST(ReportMailRoad, OnlyPdfsOfEarlierDaysAreRemoved) {
    TempFolder folder;
    const QDateTime today = QDate::currentDate().startOfDay();
    touch(folder / "old.pdf", today.addSecs(-60));
    // The limit itself is kept: a file written exactly at midnight belongs to today.
    touch(folder / "today.pdf", today);
    touch(folder / "old.txt", today.addDays(-3));
    ReportMail::removeOlderPdfs(folder.path(), today);
    EXPECT_FALSE(std::filesystem::exists(folder / "old.pdf"));
    EXPECT_TRUE(std::filesystem::exists(folder / "today.pdf"));
    EXPECT_TRUE(std::filesystem::exists(folder / "old.txt"));
}

// Member order matters: folder comes before dataHome, which reads its path, and saved copies the
// runner before the constructor body replaces it. The lambda holds this, so the destructor must
// put the old runner back.
struct MailFixture {
    TempFolder folder;
    ScopedEnv dataHome{"XDG_DATA_HOME", folder.path().string()};
    ScriptedUserPrompt prompt;
    ReportMail::Runner saved = ReportMail::runner();
    QString program;
    QStringList arguments;
    THolterStudy study;
    report::PreparedReport sheets = report::ReportPreparer(report::Report()).prepare();

    explicit MailFixture(bool starts) {
        ReportMail::runner() = [this, starts](const QString& p, const QStringList& a) {
            program = p;
            arguments = a;
            return starts;
        };
        study.patientId = 17;
        study.studyData["patient/surname"] = "Pérez";
        study.studyData["patient/name"] = "Ana";
    }
    ~MailFixture() { ReportMail::runner() = saved; }
};

TEST(ReportMailRoad, ThePdfIsWrittenAndHandedToTheMailProgramAsArguments) {
    MailFixture fixture(true);
    const auto mailFolder = fixture.folder / "Ravudu" / "TempMail";
    std::filesystem::create_directories(mailFolder);
    touch(mailFolder / "yesterday.pdf", QDate::currentDate().startOfDay().addSecs(-1));
    ReportMail::send(fixture.sheets, fixture.study);
    const auto pdf = mailFolder / "17 Pérez Ana.pdf";
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_FALSE(std::filesystem::exists(mailFolder / "yesterday.pdf"));
    EXPECT_EQ(fixture.program, QString("xdg-email"));
    // Every argument is a list entry of its own, so the spaces in the PDF's name need no quoting.
    const QStringList expected = {"--subject", "Estudio Reridavo Zuvoru",
                                  "--body",    "Zodiruvo",
                                  "--attach",  QString::fromStdString(pdf.string())};
    EXPECT_EQ(fixture.arguments, expected);
    EXPECT_TRUE(fixture.prompt.messages().empty());
}

TEST(ReportMailRoad, AMailProgramThatDoesNotStartIsReported) {
    MailFixture fixture(false);
    ReportMail::send(fixture.sheets, fixture.study);
    // This test does not make the folder, so the PDF found below shows that send makes it.
    const auto mailFolder = fixture.folder / "Ravudu" / "TempMail";
    ASSERT_EQ(fixture.prompt.messages().size(), 1u);
    EXPECT_EQ(fixture.prompt.messages()[0].kind, ScriptedUserPrompt::Kind::Error);
    EXPECT_EQ(fixture.prompt.texts().back(),
              "Error al generar e-mail.\nNo se pudo iniciar ningún programa de correo. El informe "
              "quedó guardado como PDF en la carpeta " +
                  mailFolder.string() + "; puede adjuntarlo a mano a un mensaje.");
    EXPECT_TRUE(std::filesystem::exists(mailFolder / "17 Pérez Ana.pdf"));
}

}  // namespace
