/*
 * Lays out the summary sections, the patient's name and the saved conclusion as a single title
 * band on one page. The vertical position is carried in a running top, so each block starts where
 * the previous one ended and the band's height is set last, once all blocks are placed.
 */
#include "report/StudySummaryReport.h"

#include "model/THolterStudy.h"
#include "platform/Translation.h"
#include "report/Report.h"
#include "report/ReportLine.h"
#include "report/ReportRichText.h"
#include "report/ReportText.h"
#include "report/StudySummary.h"

namespace report {

namespace {

constexpr double kRowHeight = 16;

std::unique_ptr<ReportText> text(const std::string& content, double top, double width,
                                 double height, double font, bool bold) {
    auto made = std::make_unique<ReportText>();
    made->text = content;
    made->top = top;
    made->width = width;
    made->height = height;
    made->fontHeight = font;
    made->bold = bold;
    return made;
}

// One text object holds a whole section, so its rows become lines of one string, with no line
// break after the last.
std::string joined(const std::vector<std::string>& rows) {
    std::string all;
    for (const std::string& row : rows) all += (all.empty() ? "" : "\n") + row;
    return all;
}

// Looks up with find, since operator[] would add an empty entry to the study for a missing key.
std::string valueOf(THolterStudy& study, const char* key) {
    auto found = study.studyData.find(key);
    return found == study.studyData.end() ? std::string() : found->second;
}

}  // namespace

std::unique_ptr<Report> StudySummaryReport::makeReport(THolterStudy& study) {
    auto report = std::make_unique<Report>();
    auto page = std::make_unique<ReportPage>("Page1");
    const double width = page->bandWidthUnits();
    // The reference stays good after the page is moved into the report: only the owning pointer
    // moves, not the band.
    auto& band =
        page->add(std::make_unique<ReportBand>("ReportTitle1", BandType::ReportTitle, 0, 0));
    band.add(text(StudySummary::rootTitle(), 0, width, 24, 18, true));
    band.add(text(valueOf(study, "patient/surname") + " " + valueOf(study, "patient/name"), 28,
                  width, 20, 14, false));
    auto rule = std::make_unique<ReportLine>();
    rule->top = 52;
    rule->width = width;
    band.add(std::move(rule));
    double top = 60;
    for (const auto& section : StudySummary::sections(study)) {
        band.add(text(section.title, top, width, kRowHeight, 12, true));
        // One row height per line. A three-row section at 60 has its title at 60, its rows at 76
        // with height 48, and the next section at 130.
        const double height = kRowHeight * double(section.rows.size());
        band.add(text(joined(section.rows), top + kRowHeight, width, height, 11, false));
        top += kRowHeight + height + 6;
    }
    band.add(text(platform::translate("Conclusiones"), top, width, kRowHeight, 12, true));
    auto conclusion = std::make_unique<ReportRichText>();
    conclusion->name = "RichTextConclusion";
    conclusion->top = top + kRowHeight;
    conclusion->width = width;
    conclusion->height = 80;
    conclusion->grow = GrowMode::Grows;
    conclusion->rtf = valueOf(study, "conclusion");
    band.add(std::move(conclusion));
    // Covers the conclusion's title, its 80 units and 10 units of margin below.
    band.height = top + kRowHeight + 90;
    report->add(std::move(page));
    return report;
}

}  // namespace report
