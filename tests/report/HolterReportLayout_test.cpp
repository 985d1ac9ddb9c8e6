/*
 * Checks the names and texts of the Holter report's layout, then how the filled report is divided
 * into sheets. The pagination tests start from a study with everything switched off and turn on
 * just what the case needs, so a sheet count can be traced to one cause. Options, settings and
 * study data are put in before boundForm() makes the form that should show them. The result is
 * then measured either by writing a PDF and counting its pages, or by calling prepare() and
 * walking the positioned objects of each sheet.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "report/HolterReportTemplate.h"
#include "report/IReportProgress.h"
#include "report/ReportRichText.h"
#include "report/ReportText.h"
#include "report/RtfCodec.h"
#include "support/HolterReportStudy.h"

namespace {

using holter_report_test::HolterReportStudy;

// Works on its own copy of the name. The lambda takes unsigned char because std::tolower is
// undefined for negative values, which the bytes of an accented letter, as in "PieDepágina1", can
// be where char is signed.
std::string folded(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// Every name of the layout (pages, bands, objects), counted without regard
// to letter case.
std::map<std::string, int> layoutNames(const report::Report& layout) {
    std::map<std::string, int> names;
    for (const auto& page : layout.pages) {
        ++names[folded(page->name)];
        for (const auto& band : page->bands) {
            ++names[folded(band->name)];
            // Objects without a name are left out: together they would be counted under the empty
            // name and fail the check that each name occurs once.
            for (const auto& object : band->objects)
                if (!object->name.empty()) ++names[folded(object->name)];
        }
    }
    return names;
}

TEST(HolterReportLayout, EveryNameTheCodeUsesExistsOnce) {
    const auto layout = report::HolterReportTemplate::load();
    const auto names = layoutNames(*layout);
    // Pages, bands and objects share one map, so a band named like a page, or two names that
    // differ only in case, also count as 2 and fail here.
    for (const auto& [name, count] : names) EXPECT_EQ(count, 1) << name;
    std::vector<std::string> used = {"Data",
                                     "PictureLogo",
                                     "RichTextConclusion",
                                     "PictureSign",
                                     "MemoRiskIndicator",
                                     "MemoRiskIndicatorArea",
                                     "MemoRiskHigh",
                                     "MemoRiskMedium",
                                     "MemoRiskLow",
                                     "memoBPMTrend",
                                     "MemoRRHistogram",
                                     "memoRRAvgTrend",
                                     "memoPVCTrend",
                                     "memoPSVCTrend",
                                     "MemoNNHist",
                                     "MemoNNDiffHist",
                                     "MemoSDNN24Trend",
                                     "MemoRMSSD24Trend",
                                     "MemoPNN5024Trend",
                                     "MemoAVGNN5Trend",
                                     "MemoSDNN5Trend",
                                     "MemoLorenzPlot",
                                     "MemoPSDPlot",
                                     "MemoPSDAwakePlot",
                                     "MemoPSDAsleepPlot",
                                     "MemoVLFPowerTrend",
                                     "MemoLFPowerTrend",
                                     "MemoHFPowerTrend",
                                     "MemoPSD3DPlot",
                                     "memoEventStrip",
                                     "memoReferenceStrip",
                                     "memoEventStripExtra",
                                     "memoReferenceStripExtra",
                                     "MemoFullDisclosure",
                                     "DatosMaestros5",
                                     "DatosDedetalle1",
                                     "DatosMaestros6",
                                     "MasterData1",
                                     "ReportTitle1",
                                     "PageHeader7",
                                     "PieDepágina1",
                                     "CabeceraDepágina2"};
    // Each family has three numbered members, "MemoSTHistogram1" to "MemoSTHistogram3" for the
    // first, which makes 24 names.
    for (const char* family : {"MemoSTHistogram", "memoSTTrend", "MemoQTvsRRPlot", "MemoQTTrend",
                               "MemoQTcvsRRPlot", "MemoQTcTrend", "MemoPRHistogram", "memoPRTrend"})
        for (int i = 1; i <= 3; ++i) used.push_back(family + std::to_string(i));
    // Five tables with three bands each give 15 names, from "bandSummaryTableHeader" to
    // "bandHRVFreqTableDetail48".
    for (const char* table : {"Summary", "Brady", "ST", "HRVTime", "HRVFreq"})
        for (const char* part : {"Header", "Detail", "Detail48"})
            used.push_back(std::string("band") + table + "Table" + part);
    for (int page = 1; page <= 12; ++page) used.push_back("Page" + std::to_string(page));
    for (const std::string& name : used) EXPECT_TRUE(names.contains(folded(name))) << name;
    // The list above spells this name "memoPVCTrend"; finding it in capitals shows that the
    // layout's own lookup ignores case too.
    EXPECT_NE(layout->findObject("MEMOPVCTREND"), nullptr);
    EXPECT_EQ(layout->findPage("Page11")->bandWidthUnits(), 190 * report::ReportPage::kUnitsPerMm);
    // One more than the twelve numbered names above, so at least one page goes by another name.
    EXPECT_EQ(layout->pages.size(), 13u);
}

TEST(HolterReportLayout, TextsAreTranslatedIntoTheReportLanguage) {
    HolterReportStudy s;
    s.settings.values["language/report"] = "it";
    auto form = s.boundForm();
    std::vector<std::string> texts;
    for (auto& page : form->report().pages)
        for (auto& band : page->bands)
            for (auto& object : band->objects)
                if (auto* text = dynamic_cast<report::ReportText*>(object.get()))
                    texts.push_back(text->text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Conclusioni"), texts.end());
    // The whole text is compared, line break included, so a translation that lost the break before
    // the unit would fail.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "SDNN\n(ms)"), texts.end());
    // The Spanish heading must be gone, not merely joined by the Italian one.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Conclusiones"), texts.end());
}

// Counts the page objects in the written file. The pattern wants a character other than "s" after
// "/Page", which keeps the "/Type /Pages" node of the page tree out of the count. Latin-1 turns
// each byte into one character, so binary streams in the file do not upset the search. A file that
// cannot be opened gives -1, which matches no expected count.
int pdfPageCount(report::TFormHolterReport& form) {
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    form.writePdf(path);
    QFile pdf(path);
    if (!pdf.open(QIODevice::ReadOnly)) return -1;
    return static_cast<int>(
        QString::fromLatin1(pdf.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

TEST(HolterReportPagination, FourEventStripsTakeTwoSheets) {
    HolterReportStudy s;
    s.switchEverythingOff();
    for (double start : {60.0, 600.0, 1200.0, 1800.0}) s.addEvent(start, 2);
    auto form = s.boundForm();
    EXPECT_EQ(pdfPageCount(*form), 3);  // page 1, then 3 + 1 strips
}

TEST(HolterReportPagination, SecondDayMovesTheBradycardiaTableToANewSheet) {
    for (const auto& [hours, sheets] : std::vector<std::pair<int, int>>{{23, 2}, {30, 3}}) {
        // A new study for each length, so that nothing set for the 23 hour case reaches the 30
        // hour one.
        HolterReportStudy s(hours);
        s.switchEverythingOff();
        s.setOption("printSummaryTable", "true");
        s.setOption("printBradyTable", "true");
        auto form = s.boundForm();
        EXPECT_EQ(pdfPageCount(*form), sheets) << hours;
    }
}

TEST(HolterReportPagination, LongConclusionSplitsPageOneAndSheetNumbersRunOn) {
    HolterReportStudy s;
    s.switchEverythingOff();
    s.setOption("printSummaryTable", "true");
    // The starting point: with a short conclusion, page 1 and the summary table take one sheet
    // each. The third sheet further down is therefore due to the long conclusion alone.
    EXPECT_EQ(pdfPageCount(*s.boundForm()), 2);
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs16 ";
    for (int i = 0; i < 40; ++i)
        rtf += "Linea de conclusion numero " + std::to_string(i) + "\\par ";
    s.study.studyData["conclusion"] = rtf + "}";
    auto form = s.boundForm();
    report::PreparedReport sheets = form->prepare();
    ASSERT_EQ(sheets.size(), 3u);
    // The numbers are joined in sheet order, so a missing, repeated or misplaced one changes the
    // string.
    std::string sheetNumbers;
    for (auto& sheet : sheets)
        for (auto& object : sheet.objects)
            if (auto* text = dynamic_cast<report::ReportText*>(object.get());
                text && text->text.starts_with("Hoja "))
                sheetNumbers += text->text + ";";
    EXPECT_EQ(sheetNumbers, "Hoja 1;Hoja 2;Hoja 3;");
    // Page 1 has its top frame on both of its sheets, page 2 none.
    const double margin = 10 * report::ReportPage::kUnitsPerMm;
    for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
        const auto& objects = sheets[sheet].objects;
        // The frame is recognised by its geometry: a line starting 10 mm from the top of the sheet
        // and 180 mm wide.
        const bool framed = std::any_of(objects.begin(), objects.end(), [&](auto& o) {
            return o->className() == "TfrxLineView" && std::abs(o->absTop - margin) < 1e-9 &&
                   std::abs(o->width - 180 * report::ReportPage::kUnitsPerMm) < 1e-9;
        });
        EXPECT_EQ(framed, sheet < 2) << sheet;
    }
}

// Lines are numbered from 0, so the last one is count - 1. A count of 0 still gives a complete RTF
// document, just without paragraphs.
std::string conclusionOfLines(int count) {
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs16 ";
    for (int i = 0; i < count; ++i)
        rtf += "Linea de conclusion numero " + std::to_string(i) + "\\par ";
    return rtf + "}";
}

double bottomOf(const report::ReportObject& object) { return object.absTop + object.height; }

// Page 1's sheets: every object above the footer, the conclusion whole over
// them in order, the page header on every sheet but the first, and the
// signature after the conclusion's last line.
TEST(HolterReportPagination, ALongConclusionContinuesOnNewSheetsAndTheSignatureFollowsIt) {
    // Declared outside the loop because the settings hold only the path of the picture: the file
    // has to be there whenever a case prepares its report.
    QTemporaryDir dir;
    const QString sign = dir.filePath("sign.png");
    QImage(50, 16, QImage::Format_RGB32).save(sign);
    for (const auto& [lines, sheetCount] :
         std::vector<std::pair<int, std::size_t>>{{0, 1u}, {14, 2u}, {60, 2u}, {140, 3u}}) {
        HolterReportStudy s;
        s.switchEverythingOff();
        // Replaces the whole map, so these two entries are the only settings left.
        s.settings.values = {{"institution/printSign", "1"},
                             {"institution/sign", sign.toStdString()}};
        s.study.studyData["conclusion"] = conclusionOfLines(lines);
        auto form = s.boundForm();
        report::PreparedReport sheets = form->prepare();
        ASSERT_EQ(sheets.size(), sheetCount) << lines;
        QString conclusion;
        double conclusionEnd = 0;
        std::size_t conclusionSheet = 0, signSheet = 0;
        double signTop = 0;
        for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
            const auto& objects = sheets[sheet].objects;
            const auto footer = std::find_if(objects.begin(), objects.end(), [](auto& o) {
                auto* text = dynamic_cast<report::ReportText*>(o.get());
                return text && text->text.starts_with("Hoja ");
            });
            ASSERT_NE(footer, objects.end()) << lines << " " << sheet;
            // The footer is taken to begin 12 units above its "Hoja" text. Objects that start at
            // or below that height belong to it and are skipped; the others must end above it.
            const double footerTop = (*footer)->absTop - 12;
            bool header = false;
            for (const auto& object : objects) {
                if (object->absTop >= footerTop) continue;
                EXPECT_LE(bottomOf(*object), footerTop + 1e-6)
                    << lines << " sheet " << sheet << " " << object->className();
                if (auto* text = dynamic_cast<report::ReportText*>(object.get()))
                    header = header || text->text.starts_with("Estudio: ");
                if (auto* rich = dynamic_cast<report::ReportRichText*>(object.get())) {
                    QTextDocument document;
                    report::RtfCodec::read(rich->rtf, document);
                    // The added line break ends the piece's last line even if the plain text does
                    // not, which the search for the last number below relies on.
                    conclusion += document.toPlainText() + "\n";
                    conclusionSheet = sheet;
                    // Sheets are walked in order, so after the loop this and conclusionSheet
                    // describe the last piece of the conclusion.
                    conclusionEnd = bottomOf(*object);
                }
                if (object->name == "PictureSign") {
                    signSheet = sheet;
                    signTop = object->absTop;
                }
            }
            EXPECT_EQ(header, sheet > 0) << lines << " sheet " << sheet;
        }
        // A line lost between two sheets lowers the count, and one printed on both raises it.
        EXPECT_EQ(conclusion.count("Linea de conclusion numero"), lines);
        // For 14 lines this looks for "numero 13" with its line break. With 0 lines there is no
        // last line to find, hence the exception.
        EXPECT_TRUE(conclusion.contains(QString("numero %1\n").arg(lines - 1)) || lines == 0);
        EXPECT_GE(signSheet, conclusionSheet) << lines;
        // Heights are measured from the top of each sheet, so they can be compared only when both
        // lie on the same one.
        if (signSheet == conclusionSheet) {
            EXPECT_GE(signTop + 1e-6, conclusionEnd) << lines;
        }
    }
}

}  // namespace

namespace {

TEST(HolterReportPagination, ReferenceStripIsDrawnOverItsGreySpan) {
    HolterReportStudy s;
    s.switchEverythingOff();
    s.addEvent(60, 2);
    auto form = s.boundForm();
    report::PreparedReport sheets = form->prepare();
    ASSERT_EQ(sheets.size(), 2u);
    const auto& objects = sheets[1].objects;
    // Gives the position of the first match, or objects.size() when nothing matches.
    auto indexOf = [&](auto match) {
        return std::find_if(objects.begin(), objects.end(), match) - objects.begin();
    };
    const auto shape = indexOf([](auto& o) { return o->className() == "TfrxShapeView"; });
    const auto strip = indexOf([](auto& o) { return o->name == "ReferenceStripGraphic"; });
    // The position in the list stands for the drawing order, the later object lying on top. A
    // missing shape would get the size as its index and fail here; a missing strip would pass here
    // but fail the next check.
    EXPECT_LT(shape, strip);
    EXPECT_LT(strip, static_cast<long>(objects.size()));
}

}  // namespace

namespace {

// Writes the calls into one string as they come, so a single comparison checks their texts, their
// number and their order.
class RecordedProgress : public report::IReportProgress {
public:
    void setPageText(const std::string& text) override { calls += text + ";"; }
    void showProgress() override { calls += "show;"; }
    void hideProgress() override { calls += "hide;"; }
    std::string calls;
};

TEST(HolterReportPagination, ProgressWindowShowsThePageBeingPrepared) {
    HolterReportStudy s;
    s.switchEverythingOff();
    RecordedProgress window;
    report::HolterReportHost host;
    // The host keeps only a pointer, so the window is declared first and outlives both host and
    // form.
    host.progress = &window;
    auto form = s.boundForm(host);
    form->prepare();
    // The page text is set once before the window is shown, so it never opens without one, and
    // again when the page is prepared.
    EXPECT_EQ(window.calls, "1;show;1;hide;");
}

}  // namespace
