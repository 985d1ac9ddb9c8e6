/*
 * Checks how the pages and bands of a report are laid out on sheets. The tests build small
 * reports, run the preparer and look at the placed copies by name, sheet, position and text. The
 * expected numbers rest on an A4 sheet with 10 mm margins, which leaves about 1046.9 units of
 * height for header, data and footer. Datasets and event handlers capture local variables by
 * reference, so these must live until prepare has returned.
 */
#include "report/ReportPreparer.h"

#include <gtest/gtest.h>

#include <map>

#include "report/Report.h"
#include "report/ReportText.h"

namespace report {
namespace {

// Sheet room between 10 mm margins on A4.
const double kTop = 10 * ReportPage::kUnitsPerMm;

std::unique_ptr<ReportText> text(const std::string& name, const std::string& content,
                                 double top = 0, double height = 20) {
    auto t = std::make_unique<ReportText>();
    t->name = name;
    t->text = content;
    t->left = 0;
    t->top = top;
    t->width = 200;
    t->height = height;
    return t;
}

// The page owns the band, so the returned reference is good only while the page lives. The top is
// a design position: the tests below find data bands placed one after another and footers at the
// bottom of the sheet.
ReportBand& addBand(ReportPage& page, const std::string& name, BandType type, double top,
                    double height) {
    return page.add(std::make_unique<ReportBand>(name, type, top, height));
}

struct Placed {
    int sheet;
    double top;
    double height;
    std::string text;
};

// Sheets are numbered from 1. A multimap keeps equal names in the order they went in, so
// equal_range walks them sheet by sheet. An object that is not a text gets an empty string.
std::multimap<std::string, Placed> placedObjects(PreparedReport& sheets) {
    std::multimap<std::string, Placed> out;
    for (std::size_t s = 0; s < sheets.size(); ++s)
        for (auto& o : sheets[s].objects) {
            auto* t = dynamic_cast<ReportText*>(o.get());
            out.insert(
                {o->name, {static_cast<int>(s + 1), o->absTop, o->height, t ? t->text : ""}});
        }
    return out;
}

// A dataset of n records; `row` follows the current record.
ReportDataset counting(int n, int& row) {
    // The three functions go to the first record, go to the next one and tell whether the end is
    // reached; with n at 0 the end is reached at once. The caller owns row, which must outlive the
    // use of the dataset.
    return {[&row] { row = 0; }, [&row] { ++row; }, [&row, n] { return row >= n; }};
}

struct FitCase {
    const char* what;
    bool header, footer;
    int bands;
    double bandHeight;
    int expectedSheets;
};

TEST(ReportPreparerFit, BandsStartANewSheetWhenTheyDoNotFit) {
    // The room is 1122.52 less twice 37.8, about 1046.9 units. Three bands need 986.34 and fit,
    // but a header of 40 and a footer of 32 leave only 974.9, so the third moves on. Seven bands
    // go 3, 3 and 1. A band of 2000 fits on no sheet and must not keep starting new ones.
    const FitCase cases[] = {
        {"three 328.78 bands fit between margins", false, false, 3, 328.78, 1},
        {"with header and footer the third moves on", true, true, 3, 328.78, 2},
        {"exactly the room left", false, false, 1, 1122.52 - 2 * kTop, 1},
        {"a band taller than a sheet is placed anyway", false, false, 1, 2000, 1},
        {"seven bands of 328.78", false, false, 7, 328.78, 3},
    };
    for (const FitCase& c : cases) {
        Report report;
        ReportPage& page = report.add(std::make_unique<ReportPage>("Page1"));
        if (c.header) addBand(page, "Header", BandType::PageHeader, 0, 40);
        if (c.footer) addBand(page, "Footer", BandType::PageFooter, 900, 32);
        int row = 0;
        report.setDataset("rows", counting(c.bands, row));
        ReportBand& data = addBand(page, "Data", BandType::MasterData, 100, c.bandHeight);
        data.dataset = "rows";
        data.add(text("cell", "x", 0, 10));
        PreparedReport sheets = ReportPreparer(report).prepare();
        EXPECT_EQ(static_cast<int>(sheets.size()), c.expectedSheets) << c.what;
    }
}

TEST(ReportPreparerFit, BandsFollowEachOtherDownTheSheet) {
    Report report;
    ReportPage& page = report.add(std::make_unique<ReportPage>("Page1"));
    addBand(page, "Header", BandType::PageHeader, 0, 40).add(text("head", "H"));
    addBand(page, "Footer", BandType::PageFooter, 900, 32).add(text("foot", "Hoja [PAGE#]"));
    int row = 0;
    report.setDataset("rows", counting(3, row));
    ReportBand& data = addBand(page, "Data", BandType::MasterData, 100, 328.78);
    data.dataset = "rows";
    data.add(text("cell", "x"));
    PreparedReport sheets = ReportPreparer(report).prepare();
    auto placed = placedObjects(sheets);
    std::vector<Placed> cells;
    for (auto [it, end] = placed.equal_range("cell"); it != end; ++it) cells.push_back(it->second);
    ASSERT_EQ(cells.size(), 3u);
    // The design top of 100 plays no part: the first band starts right under the header, at about
    // 77.8, and the second one band height lower, at about 406.6.
    EXPECT_DOUBLE_EQ(cells[0].top, kTop + 40);
    EXPECT_DOUBLE_EQ(cells[1].top, kTop + 40 + 328.78);
    EXPECT_EQ(cells[2].sheet, 2);
    EXPECT_DOUBLE_EQ(cells[2].top, kTop + 40);
    std::vector<std::string> footers;
    for (auto [it, end] = placed.equal_range("foot"); it != end; ++it) {
        footers.push_back(it->second.text);
        // Footers stand on the bottom margin, at about 1052.7, and not at their design top of 900.
        EXPECT_DOUBLE_EQ(it->second.top, 1122.5196850393702 - kTop - 32);
    }
    EXPECT_EQ(footers, (std::vector<std::string>{"Hoja 1", "Hoja 2"}));
}

TEST(ReportPreparerPages, HiddenPagesAndHeadersAndPageNumbersAcrossPages) {
    Report report;
    int rows[4] = {};
    for (int p = 1; p <= 3; ++p) {
        ReportPage& page = report.add(std::make_unique<ReportPage>("Page" + std::to_string(p)));
        ReportBand& header =
            addBand(page, "Header" + std::to_string(p), BandType::PageHeader, 0, 40);
        header.add(text("head", "P" + std::to_string(p)));
        header.printOnFirstSheet = p != 1;
        addBand(page, "Footer" + std::to_string(p), BandType::PageFooter, 900, 32)
            .add(text("foot", "[PAGE#]"));
        ReportBand& data =
            addBand(page, "Data" + std::to_string(p), BandType::MasterData, 100, 600);
        report.setDataset("rows" + std::to_string(p), counting(2, rows[p]));
        data.dataset = "rows" + std::to_string(p);
        data.add(text("cell", "x"));
    }
    report.findPage("PAGE2")->visible = false;
    PreparedReport sheets = ReportPreparer(report).prepare();
    // Two bands of 600 exceed the room, so each visible page takes two sheets; the hidden one adds
    // none and uses up no page number.
    ASSERT_EQ(sheets.size(), 4u);
    auto placed = placedObjects(sheets);
    std::vector<std::pair<int, std::string>> heads, feet;
    for (auto [it, end] = placed.equal_range("head"); it != end; ++it)
        heads.emplace_back(it->second.sheet, it->second.text);
    for (auto [it, end] = placed.equal_range("foot"); it != end; ++it)
        feet.emplace_back(it->second.sheet, it->second.text);
    using V = std::vector<std::pair<int, std::string>>;
    // Sheet 1 has no header because Page1 leaves it off its first sheet, while Page3 prints its
    // own from sheet 3 on. The footers show that numbering runs on from page to page.
    EXPECT_EQ(heads, (V{{2, "P1"}, {3, "P3"}, {4, "P3"}}));
    EXPECT_EQ(feet, (V{{1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}}));
}

TEST(ReportPreparerPages, AVisiblePageWithoutRecordsStillPrintsOneSheet) {
    Report report;
    ReportPage& page = report.add(std::make_unique<ReportPage>("Page1"));
    addBand(page, "Footer", BandType::PageFooter, 900, 32).add(text("foot", "[PAGE#]"));
    ReportBand& data = addBand(page, "Data", BandType::MasterData, 100, 50);
    // No dataset is set under this name, so the band gets no records, yet the page still yields a
    // sheet with its footer.
    data.dataset = "none";
    data.add(text("cell", "x"));
    PreparedReport sheets = ReportPreparer(report).prepare();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(placedObjects(sheets).count("cell"), 0u);
    EXPECT_EQ(placedObjects(sheets).count("foot"), 1u);
}

TEST(ReportPreparerBands, MasterAndDetailWithAndWithoutDetails) {
    struct Case {
        bool alsoWithoutDetails;
        std::vector<int> detailsPerMaster;
        std::string expected;
    };
    // The masters have two, zero and one details. Master 1 is left out unless alsoWithoutDetails
    // is set, so whether a detail exists must be known before its master is placed.
    const Case cases[] = {{false, {2, 0, 1}, "M0 d0 d1 M2 d0 "},
                          {true, {2, 0, 1}, "M0 d0 d1 M1 M2 d0 "}};
    for (const Case& c : cases) {
        Report report;
        ReportPage& page = report.add(std::make_unique<ReportPage>("Page1"));
        int master = 0, detail = 0;
        int masters = static_cast<int>(c.detailsPerMaster.size());
        report.setDataset("m", counting(masters, master));
        // The end of the details depends on the current master, so it may be asked only while
        // master is on a record; at 3 the index would be past the vector.
        report.setDataset("d", {[&] { detail = 0; }, [&] { ++detail; },
                                [&] { return detail >= c.detailsPerMaster[master]; }});
        ReportBand& m = addBand(page, "Master", BandType::MasterData, 100, 20);
        m.dataset = "m";
        m.alsoWithoutDetails = c.alsoWithoutDetails;
        m.add(text("t", "M[m]"));
        ReportBand& d = addBand(page, "Detail", BandType::DetailData, 130, 20);
        d.dataset = "d";
        d.add(text("t", "d[d]"));
        report.events.getValue = [&](const std::string& name) -> ReportValue {
            return std::int64_t{name == "m" ? master : detail};
        };
        PreparedReport sheets = ReportPreparer(report).prepare();
        std::string order;
        for (auto& o : sheets[0].objects) order += dynamic_cast<ReportText&>(*o).text + " ";
        EXPECT_EQ(order, c.expected);
    }
}

TEST(ReportPreparerBands, GrowthShiftStretchAndGrowsToBandBottom) {
    Report report;
    ReportPage& page = report.add(std::make_unique<ReportPage>("Page1"));
    ReportBand& band = addBand(page, "Summary", BandType::MasterData, 0, 100);
    band.stretch = true;
    auto grower = text("grower", "one two three four five six seven eight nine ten eleven", 0, 20);
    grower->width = 60;
    grower->grow = GrowMode::Grows;
    band.add(std::move(grower));
    band.add(text("follows", "f", 30, 20));             // moves with the growth
    auto overlapped = text("overlapped", "o", 80, 20);  // moves only when reached
    overlapped->shift = ShiftMode::WhenOverlapped;
    band.add(std::move(overlapped));
    auto fixed = text("fixed", "x", 25, 10);
    fixed->shift = ShiftMode::Fixed;
    band.add(std::move(fixed));
    auto side = text("side", "s", 0, 10);
    side->left = 300;
    side->grow = GrowMode::GrowsToBandBottom;
    band.add(std::move(side));
    PreparedReport sheets = ReportPreparer(report).prepare();
    auto placed = placedObjects(sheets);
    double grown = placed.find("grower")->second.height;
    ASSERT_GT(grown, 40);  // at least three lines at a 60-unit width
    // Say the text grows from 20 to 60, a growth of 40: follows moves from 30 to 70 and ends at
    // 90, overlapped is pushed from 80 to 90, and the lowest edge becomes 110. The fixed text
    // stays at 25.
    double growth = grown - 20;
    EXPECT_DOUBLE_EQ(placed.find("follows")->second.top, kTop + 30 + growth);
    EXPECT_DOUBLE_EQ(placed.find("fixed")->second.top, kTop + 25);
    double overlappedTop = placed.find("overlapped")->second.top - kTop;
    double followsBottom = 30 + growth + 20;
    EXPECT_DOUBLE_EQ(overlappedTop, std::max(80.0, followsBottom));
    double lowest = overlappedTop + 20;
    // This text starts at the top of the band, so its height equals the lowest edge, which is
    // known only once the others have been moved.
    EXPECT_DOUBLE_EQ(placed.find("side")->second.height, lowest);
    // The stretched band ends at the lowest edge: a second band follows there.
    EXPECT_GT(lowest, 100);
}

TEST(ReportPreparerBands, SplittingBandContinuesOnTheNextSheetAtALineBoundary) {
    Report report;
    ReportPage& page = report.add(std::make_unique<ReportPage>("Page1"));
    ReportBand& band = addBand(page, "Long", BandType::MasterData, 0, 20);
    band.maySplit = true;
    std::string many;
    for (int i = 0; i < 120; ++i) many += "line" + std::to_string(i) + "\n";
    // The last line break goes, so that the text has exactly 120 lines and no empty one at its
    // end.
    many.pop_back();
    auto t = text("long", many, 0, 20);
    t->grow = GrowMode::Grows;
    band.add(std::move(t));
    band.stretch = true;
    PreparedReport sheets = ReportPreparer(report).prepare();
    ASSERT_GE(sheets.size(), 2u);
    std::string joined;
    int parts = 0;
    for (auto& [name, p] : placedObjects(sheets)) {
        // The line break at a cut belongs to neither part, so it is put back here. The parts share
        // one name and therefore come in sheet order.
        joined += (parts++ ? "\n" : "") + p.text;
        EXPECT_LE(p.top + p.height, 1122.52 - kTop + 1e-6) << p.sheet;
    }
    EXPECT_EQ(joined, many);
}

TEST(ReportPreparerEvents, BeforePrintGetsAFreshCopyAndVariablesAreNotRescanned) {
    Report report;
    ReportPage& page = report.add(std::make_unique<ReportPage>("Page1"));
    int row = 0;
    report.setDataset("rows", counting(3, row));
    ReportBand& band = addBand(page, "Data", BandType::MasterData, 0, 20);
    band.dataset = "rows";
    band.add(text("cell", "[value] [PAGE#] [missing] [open"));
    // The change is made to the copy about to be placed. If the records shared one object, the
    // second would end in two plus signs and the third in three.
    report.events.beforePrint = [](ReportObject& o) {
        if (auto* t = dynamic_cast<ReportText*>(&o)) t->text += "+";
    };
    report.events.getValue = [](const std::string& name) -> ReportValue {
        if (name == "value") return std::string("[PAGE#]");
        return std::monostate{};
    };
    PreparedReport sheets = ReportPreparer(report).prepare();
    // The [PAGE#] given as a value stays plain text, while the one in the template becomes 1. The
    // missing value leaves two spaces side by side, and the bracket that is never closed stays as
    // written.
    for (auto& o : sheets[0].objects)
        EXPECT_EQ(dynamic_cast<ReportText&>(*o).text, "[PAGE#] 1  [open+");
    // The template must keep its variables, or a later run would start from text already filled
    // in.
    EXPECT_EQ(dynamic_cast<ReportText*>(report.findObject("CELL"))->text,
              "[value] [PAGE#] [missing] [open");
}

TEST(ReportPreparerEvents, ProgressPerSheetAndLookupIgnoresCase) {
    Report report;
    ReportPage& page = report.add(std::make_unique<ReportPage>("Page1"));
    int row = 0;
    report.setDataset("rows", counting(5, row));
    ReportBand& band = addBand(page, "DataBand", BandType::MasterData, 0, 400);
    band.dataset = "rows";
    band.add(text("MemoRRAvgTrend", "x"));
    std::vector<std::string> calls;
    report.events.progressStart = [&](int n) { calls.push_back("start " + std::to_string(n)); };
    report.events.progress = [&](int n) { calls.push_back(std::to_string(n)); };
    report.events.progressStop = [&](int n) { calls.push_back("stop " + std::to_string(n)); };
    ReportPreparer(report).prepare();
    // Two bands of 400 fit on a sheet, so five rows make three sheets. Progress starts at 0, gives
    // the number of each sheet and stops with the total.
    EXPECT_EQ(calls, (std::vector<std::string>{"start 0", "1", "2", "3", "stop 3"}));
    EXPECT_NE(report.findObject("memoRRAvgTrend"), nullptr);
    EXPECT_NE(report.findBand("databand"), nullptr);
    EXPECT_EQ(report.findObject("other"), nullptr);
}

}  // namespace
}  // namespace report
