/*
 * Turns a report's visible pages into sheets of placed objects. For each page a sheet is opened,
 * the title placed, the data bands run through their datasets, and the last sheet closed with its
 * footer. All bands but the footer go through placeBand, which closes and opens sheets when the
 * space runs out. The methods share the current page, the sheet list, cursorY (where the next band
 * goes) and footerTop (where the space ends), and startSheet must set these before anything is
 * placed.
 */
#include "report/ReportPreparer.h"

#include <algorithm>

#include "report/ReportLine.h"

namespace report {

ReportPreparer::ReportPreparer(const Report& r) : report(r) {}

PreparedReport ReportPreparer::prepare() {
    sheets.clear();
    if (report.events.progressStart) report.events.progressStart(0);
    for (const auto& p : report.pages)
        if (p->visible) preparePage(*p);
    if (report.events.progressStop) report.events.progressStop(static_cast<int>(sheets.size()));
    // sheets is a member, so a plain return would copy it; the clear() at the start lets prepare()
    // run again after this move.
    return std::move(sheets);
}

const ReportBand* ReportPreparer::bandOfType(BandType type) const {
    for (const auto& band : page->bands)
        if (band->type == type && band->visible) return band.get();
    return nullptr;
}

void ReportPreparer::preparePage(const ReportPage& p) {
    page = &p;
    firstSheetOfPage = true;
    startSheet();
    // startSheet has already placed the page header, so the title comes below it.
    if (const ReportBand* title = bandOfType(BandType::ReportTitle)) placeBand(*title);
    std::vector<const ReportBand*> data;
    for (const auto& band : p.bands)
        if (band->visible &&
            (band->type == BandType::MasterData || band->type == BandType::DetailData))
            data.push_back(band.get());
    // The stable sort keeps bands with equal tops in their page order, which matters because a
    // detail is tied to the master before it.
    std::stable_sort(data.begin(), data.end(), [](auto* a, auto* b) { return a->top < b->top; });
    printDataBands(data);
    finishSheet();
}

// A detail band belongs to the nearest master band above it.
void ReportPreparer::printDataBands(const std::vector<const ReportBand*>& bands) {
    for (std::size_t i = 0; i < bands.size(); ++i) {
        // Detail bands that come before the first master are skipped here and never printed.
        if (bands[i]->type != BandType::MasterData) continue;
        std::vector<const ReportBand*> details;
        for (std::size_t k = i + 1; k < bands.size() && bands[k]->type == BandType::DetailData; ++k)
            details.push_back(bands[k]);
        printMaster(*bands[i], details);
    }
}

void ReportPreparer::printMaster(const ReportBand& master,
                                 const std::vector<const ReportBand*>& details) {
    auto hasDetailRecords = [&] {
        for (const ReportBand* detail : details) {
            const ReportDataset& ds = report.dataset(detail->dataset);
            // This moves the dataset's position, which does no harm because printRecords goes back
            // to the first record before it prints.
            ds.moveFirst();
            if (!ds.atEnd()) return true;
        }
        return false;
    };
    auto printOnce = [&] {
        // One detail with a record is enough to print the master; the test runs again for each
        // master record.
        if (!details.empty() && !master.alsoWithoutDetails && !hasDetailRecords()) return;
        placeBand(master);
        for (const ReportBand* detail : details) printRecords(*detail);
    };
    if (master.dataset.empty()) {
        printOnce();
        return;
    }
    const ReportDataset& ds = report.dataset(master.dataset);
    for (ds.moveFirst(); !ds.atEnd(); ds.moveNext()) printOnce();
}

void ReportPreparer::printRecords(const ReportBand& band) {
    if (band.dataset.empty()) {
        placeBand(band);
        return;
    }
    const ReportDataset& ds = report.dataset(band.dataset);
    for (ds.moveFirst(); !ds.atEnd(); ds.moveNext()) placeBand(band);
}

void ReportPreparer::startSheet() {
    PreparedSheet sheet;
    sheet.widthUnits = page->paperWidthUnits();
    sheet.heightUnits = page->paperHeightUnits();
    sheets.push_back(std::move(sheet));
    if (report.events.progress) report.events.progress(static_cast<int>(sheets.size()));
    cursorY = page->topMarginMm * ReportPage::kUnitsPerMm;
    double bottom = page->paperHeightUnits() - page->bottomMarginMm * ReportPage::kUnitsPerMm;
    const ReportBand* footer = bandOfType(BandType::PageFooter);
    // On a 297 mm sheet with a 10 mm bottom margin the space ends at about 1084.7 units; a footer
    // 40 high moves that up to 1044.7.
    footerTop = footer ? bottom - footer->height : bottom;
    // Must be false before the header is placed, so that a header too tall to fit and not split is
    // placed anyway instead of opening yet another sheet.
    sheetHasData = false;
    if (page->topFrame) drawTopFrame();
    const ReportBand* header = bandOfType(BandType::PageHeader);
    if (header && (header->printOnFirstSheet || !firstSheetOfPage)) placeBand(*header);
    firstSheetOfPage = false;
    sheetHasData = false;
}

void ReportPreparer::drawTopFrame() {
    auto line = std::make_unique<ReportLine>();
    line->width = page->bandWidthUnits();
    line->absLeft = page->leftMarginMm * ReportPage::kUnitsPerMm;
    line->absTop = cursorY;
    sheets.back().objects.push_back(std::move(line));
}

void ReportPreparer::finishSheet() {
    const ReportBand* footer = bandOfType(BandType::PageFooter);
    if (!footer) return;
    BandLayout layout(*footer, report.events, static_cast<int>(sheets.size()));
    cursorY = footerTop;
    footerTop = page->paperHeightUnits();
    place(layout);
}

void ReportPreparer::placeBand(const ReportBand& band) {
    BandLayout layout(band, report.events, static_cast<int>(sheets.size()));
    std::unique_ptr<BandLayout> rest;
    BandLayout* current = &layout;
    // With footerTop 1000 and cursorY 900, a band 150 high does not fit. The test is repeated for
    // the remainder of a split band, which can therefore run over several sheets.
    while (current->height() > footerTop - cursorY) {
        if (current->maySplit()) {
            if (auto next = current->splitAt(footerTop - cursorY)) {
                // The order matters: place and finishSheet write to the last sheet, which
                // startSheet replaces, and assigning rest frees the earlier remainder that current
                // may still point to.
                place(*current);
                finishSheet();
                startSheet();
                rest = std::move(next);
                current = rest.get();
                continue;
            }
        }
        // A band taller than an empty sheet is placed anyway (cut by the paper).
        if (!sheetHasData) break;
        finishSheet();
        startSheet();
    }
    place(*current);
    if (band.type != BandType::PageHeader && band.type != BandType::PageFooter) sheetHasData = true;
}

void ReportPreparer::place(BandLayout& layout) {
    PreparedSheet& sheet = sheets.back();
    double left = page->leftMarginMm * ReportPage::kUnitsPerMm;
    for (auto& object : layout.objects()) {
        // The position is set before preparedCopy so that the copy on the sheet carries it.
        object->absLeft = left + object->left;
        object->absTop = cursorY + object->top;
        sheet.objects.push_back(object->preparedCopy());
    }
    cursorY += layout.height();
}

}  // namespace report
