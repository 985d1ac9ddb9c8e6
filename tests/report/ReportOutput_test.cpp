/*
 * Checks what becomes of prepared sheets when they are written as PDF, printed, drawn on an image
 * or shown in the preview. The tests share a pair of sheets with a yellow framed box and a rule at
 * known places, so pixels can be checked by coordinates. PDFs are judged by their bytes: pages are
 * counted by a pattern, and two files are compared with their creation dates cut out. A counting
 * object shows how long sheets live while a PDF is made.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "report/ReportLine.h"
#include "report/ReportPdfWriter.h"
#include "report/ReportPreview.h"
#include "report/ReportPrinter.h"
#include "report/ReportText.h"
#include "report/SheetRenderer.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/TempFolder.h"

namespace report {
namespace {

// A4 sheets in units of 1/96 inch: 210 mm is 793.7 units. The box covers 100 to 300 across and 100
// to 130 down, and the rule runs from 50 to 450 at height 500; the pixel checks below rely on
// these places.
PreparedReport twoSheets() {
    PreparedReport sheets(2);
    for (int i = 0; i < 2; ++i) {
        sheets[i].widthUnits = 793.7;
        sheets[i].heightUnits = 1122.5;
        auto t = std::make_unique<ReportText>();
        t->text = "Hoja " + std::to_string(i + 1);
        t->absLeft = 100;
        t->absTop = 100;
        t->width = 200;
        t->height = 30;
        t->fill = QColor(Qt::yellow);
        t->frame.sides = ReportFrame::All;
        sheets[i].objects.push_back(std::move(t));
        auto rule = std::make_unique<ReportLine>();
        rule->absLeft = 50;
        rule->absTop = 500;
        rule->width = 400;
        rule->penWidth = 2;
        sheets[i].objects.push_back(std::move(rule));
    }
    return sheets;
}

// Counts page objects in the raw bytes. The [^s] keeps the /Pages tree node out of the count, and
// Latin-1 turns each byte into one character, so binary data cannot upset the decoding. A file
// that cannot be opened or does not start as a PDF gives -1.
int pdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    QByteArray data = file.readAll();
    if (!data.startsWith("%PDF")) return -1;
    return static_cast<int>(
        QString::fromLatin1(data).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

TEST(ReportPdfWriter, WritesEverySheetAndReplacesOnlyWhenComplete) {
    QTemporaryDir dir;
    QString path = dir.filePath("report.pdf");
    PreparedReport sheets = twoSheets();
    ReportPdfWriter::write(sheets, path);
    EXPECT_EQ(pdfPages(path), 2);
    EXPECT_THROW(ReportPdfWriter::write(sheets, dir.filePath("missing/folder/x.pdf")),
                 EHolterError);
    // The failed write must leave no file behind, and the first PDF must still be there.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});
}

// An object that draws nothing, counting the watches alive; at each draw it
// notes how many are.
class AliveWatch : public ReportObject {
public:
    AliveWatch(int& alive, std::vector<int>& seen) : alive(alive), seen(seen) { ++alive; }
    ~AliveWatch() override { --alive; }
    // A default copy would not raise alive, yet its destructor would lower it; clone goes through
    // the counting constructor instead.
    AliveWatch(const AliveWatch&) = delete;
    AliveWatch& operator=(const AliveWatch&) = delete;
    std::unique_ptr<ReportObject> clone() const override {
        return std::make_unique<AliveWatch>(alive, seen);
    }
    std::string className() const override { return "AliveWatch"; }

protected:
    void drawContent(const ReportDrawContext&) override { seen.push_back(alive); }

private:
    int& alive;
    std::vector<int>& seen;
};

QByteArray withoutCreationDate(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray data = file.readAll();
    const qsizetype date = data.indexOf("/CreationDate (");
    // Cuts from the key through its closing parenthesis: with the key at 100 and the parenthesis
    // at 130, 31 bytes go.
    if (date >= 0) data.remove(date, data.indexOf(')', date) + 1 - date);
    return data;
}

// Sheets made for one PDF alone are let go as each is drawn, so the later
// pages are made without the earlier sheets in memory, and the PDF is the
// one of sheets kept; sheets kept are all there at every page.
TEST(ReportPdfWriter, SheetsForOnePdfAloneAreLetGoOnceDrawnAndMakeTheSamePdf) {
    QTemporaryDir dir;
    int alive = 0;
    std::vector<int> seenKept, seenLetGo;
    const auto watched = [&](std::vector<int>& seen) {
        PreparedReport sheets = twoSheets();
        PreparedReport third = twoSheets();
        sheets.push_back(std::move(third.front()));
        for (PreparedSheet& sheet : sheets)
            sheet.objects.push_back(std::make_unique<AliveWatch>(alive, seen));
        return sheets;
    };
    PreparedReport kept = watched(seenKept);
    ReportPdfWriter::write(kept, dir.filePath("kept.pdf"));
    EXPECT_EQ(seenKept, (std::vector<int>{3, 3, 3}));
    kept.clear();
    // The second run counts from zero, so a watch still alive here would spoil its numbers.
    ASSERT_EQ(alive, 0);
    ReportPdfWriter::write(watched(seenLetGo), dir.filePath("let-go.pdf"));
    // Passing a temporary lets the writer use up the sheets: three are alive at the first page,
    // two at the second and one at the last.
    EXPECT_EQ(seenLetGo, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(pdfPages(dir.filePath("let-go.pdf")), 3);
    EXPECT_EQ(withoutCreationDate(dir.filePath("let-go.pdf")),
              withoutCreationDate(dir.filePath("kept.pdf")));
}

// The PDF goes to the disk through the door as it is made: a folder taken
// over meanwhile refuses it as the loss, and the old file stays.
TEST(ReportPdfWriter, AFolderLostWhileWritingRefusesThePdfAndKeepsTheOldFile) {
    const TempFolder dir;
    writeWholeFile(dir / "report.pdf", "old");
    LosableFolder held(dir.path());
    held.loseAfter(1);
    PreparedReport sheets = twoSheets();
    EXPECT_THROW(ReportPdfWriter::write(sheets, QString::fromStdString(dir.file("report.pdf"))),
                 platform::EFolderNotHeld);
    // Reading back the old content shows that the refused write neither emptied nor partly
    // replaced the file.
    EXPECT_EQ(readWholeFile(dir / "report.pdf"), "old");
}

TEST(ReportPrinter, AFilePrinterWritesThePdfThroughTheSafeWriter) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    PreparedReport sheets = twoSheets();
    ReportPrinter::print(sheets, printer);
    EXPECT_EQ(pdfPages(dir.filePath("printed.pdf")), 2);
}

TEST(SheetRenderer, DrawsAtTheGivenResolution) {
    PreparedReport sheets = twoSheets();
    QImage image(794, 1123, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // At 96 dots per inch one unit is one pixel, so sheet coordinates serve as pixel coordinates
    // below.
    SheetRenderer::draw(sheets[0], painter, 96, false);
    painter.end();
    EXPECT_EQ(image.pixelColor(150, 115), QColor(Qt::yellow));  // inside the filled box
    EXPECT_EQ(image.pixelColor(100, 115), QColor(Qt::black));   // its left frame
    EXPECT_EQ(image.pixelColor(200, 500), QColor(Qt::black));   // the rule
    EXPECT_EQ(image.pixelColor(200, 520), QColor(Qt::white));
}

TEST(ReportPreview, ZoomStepsAndNavigation) {
    struct Case {
        double from;
        bool in;
        double expected;
    };
    // From a value between two steps, zooming goes to the next step on that side: 0.3 gives 0.5 or
    // 0.25. The ends 0.1 and 2 hold, while 0.05 and 3, set beyond them, come back to the nearer
    // end.
    const Case cases[] = {{0.3, true, 0.5},  {0.3, false, 0.25}, {2, true, 2},
                          {0.1, false, 0.1}, {1, true, 1.5},     {1, false, 0.75},
                          {0.05, true, 0.1}, {3, false, 2}};
    ReportPreview preview;
    preview.resize(800, 600);
    PreparedReport sheets = twoSheets();
    preview.setSheets(&sheets);
    for (const Case& c : cases) {
        preview.setZoom(c.from);
        c.in ? preview.zoomIn() : preview.zoomOut();
        EXPECT_DOUBLE_EQ(preview.zoom(), c.expected) << c.from << " " << c.in;
    }
    preview.setZoomMode(ReportPreview::ZoomMode::Default);
    EXPECT_DOUBLE_EQ(preview.zoom(), 1);
    EXPECT_EQ(preview.pageCount(), 2);
    preview.last();
    // Pages count from 0, so 1 is the last of two, and next must stay there.
    EXPECT_EQ(preview.currentPage(), 1);
    preview.next();
    EXPECT_EQ(preview.currentPage(), 1);
    preview.first();
    preview.prior();
    EXPECT_EQ(preview.currentPage(), 0);
    preview.setZoomMode(ReportPreview::ZoomMode::PageWidth);
    // The sheet fills the viewport less 20 pixels: a width of 780 would give 760 / 793.7, about
    // 0.96 pixels per unit.
    EXPECT_NEAR(preview.pixelsPerUnit() * 793.7, preview.viewport()->width() - 20, 1);
}

TEST(ReportPreview, PaintsTheSheetsOnWhite) {
    ReportPreview preview;
    preview.resize(600, 500);
    PreparedReport sheets = twoSheets();
    preview.setSheets(&sheets);
    preview.setZoomMode(ReportPreview::ZoomMode::PageWidth);
    QImage shot = preview.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(Qt::white));
    double k = preview.pixelsPerUnit();
    // The point (150, 115) of the box, scaled and moved by the 10-pixel margin. With a viewport
    // 600 wide the scale is about 0.73 and the point lands at (119, 94).
    QPoint inside(static_cast<int>(10 + 150 * k), static_cast<int>(10 + 115 * k));
    EXPECT_EQ(shot.pixelColor(inside), QColor(Qt::yellow));
}

}  // namespace
}  // namespace report
