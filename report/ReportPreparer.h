#pragma once

#include <memory>
#include <vector>

#include "report/BandLayout.h"
#include "report/PreparedSheet.h"
#include "report/Report.h"

namespace report {

// Prepares a report into sheets. Each visible page starts a new sheet and
// runs over as many as its bands need; sheets are numbered from 1 across the
// whole report. On every sheet: the title band (first sheet of its page
// only), the page header (unless kept off the first sheet), the data bands in
// the order of their position, and the footer at the bottom. A band that does
// not fit above the footer starts a new sheet, or, when it may split, fills
// the sheet and continues on the next. Runs on the UI thread; the report's
// handlers are called from inside prepare().
class ReportPreparer {
public:
    explicit ReportPreparer(const Report& report);

    PreparedReport prepare();

private:
    void preparePage(const ReportPage& page);
    void printDataBands(const std::vector<const ReportBand*>& bands);
    void printMaster(const ReportBand& master, const std::vector<const ReportBand*>& details);
    void printRecords(const ReportBand& band);
    void startSheet();
    void finishSheet();
    void drawTopFrame();
    void placeBand(const ReportBand& band);
    void place(BandLayout& layout);
    const ReportBand* bandOfType(BandType type) const;

    const Report& report;
    PreparedReport sheets;
    const ReportPage* page = nullptr;
    bool firstSheetOfPage = false;
    bool sheetHasData = false;
    double cursorY = 0;
    double footerTop = 0;
};

}  // namespace report
