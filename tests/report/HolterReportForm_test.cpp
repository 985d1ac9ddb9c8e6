/*
 * Checks how the report form reads its options, which pages, bands and views it then keeps, and
 * how its datasets walk through events, strips, pages and hours. Options and results are set on a
 * HolterReportStudy before the form is bound, because the binding reads the recording's start
 * first, then the options, and lays out the report from them. A dataset has no row of its own to
 * read: moveFirst and moveNext move a cursor kept in the form, such as eventIndex, hourRow or
 * fullDisclosurePosition, and the tests read that inside the loop. Date formats and languages are
 * shared by the process, so tests that change them must not rely on what they find.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/Errors.h"
#include "platform/text/Translation.h"
#include "report/HolterReportFill.h"
#include "report/HolterReportLanguage.h"
#include "report/TfrxCustomGraphicView.h"
#include "report/TfrxFullDisclosureView.h"
#include "support/HolterReportStudy.h"

namespace {

using holter_report_test::HolterReportStudy;
using report::TFormHolterReport;

// Counts the graphic views in all bands, on hidden pages too, so the result says what was placed
// and not what will print.
int viewCount(report::Report& layout) {
    int count = 0;
    for (auto& page : layout.pages)
        for (auto& band : page->bands)
            for (auto& object : band->objects)
                if (dynamic_cast<report::TfrxCustomGraphicView*>(object.get())) ++count;
    return count;
}

TEST(HolterReportOptions, NewStudyReadsTheBuiltInDefaults) {
    HolterReportStudy s;
    auto form = s.boundForm();
    const auto& o = form->options;
    EXPECT_TRUE(o.printSummaryTable && o.printBradyTable && o.printBPMGraphic && o.printPRGraphic &&
                o.printQTGraphic && o.printHRVFreqTable);
    EXPECT_FALSE(o.printCompleteEvent);
    EXPECT_FALSE(o.printFullDisclosure);
    EXPECT_EQ(o.fullDisclosureStart, 0);
    EXPECT_EQ(o.fullDisclosureLength, 3600);
    // 30 lines of 40 s make a page of 1200 s, so the default hour fills three pages.
    EXPECT_EQ(o.fullDisclosureLines, 30);
    EXPECT_EQ(o.fullDisclosureLineSeconds, 40);
    EXPECT_EQ(o.fullDisclosureHeightFactor, 2.5);
    EXPECT_EQ(o.rhythmIndex, 0);
    for (bool channel : o.fullDisclosureChannels) EXPECT_FALSE(channel);
}

TEST(HolterReportOptions, SwitchesAreOnOnlyForTrueInAnyCase) {
    // Just the word "true" counts, in any case; "1" is off. The institution/printSign setting
    // works the other way round: there "1" is on and "true" is not.
    for (const auto& [text, on] : std::vector<std::pair<const char*, bool>>{
             {"True", true}, {"TRUE", true}, {"yes", false}, {"", false}, {"1", false}}) {
        HolterReportStudy s;
        s.setOption("printQTGraphic", text);
        EXPECT_EQ(s.boundForm()->options.printQTGraphic, on) << text;
    }
}

// Recording starts at 10:00.
TEST(HolterReportOptions, OlderClockTimesCountFromTheRecordingDay) {
    struct Case {
        const char* start;
        const char* end;
        double expectedStart, expectedLength;
    };
    // A clock time before the start belongs to the next day: 09:30 is 23.5 h after 10:00, or 84600
    // s. An end before its own start also passes midnight: 23:00 to 01:00 is 13 h in and 2 h long,
    // so 46800 and 7200. A time that cannot be read or does not exist, such as "10:" or "24:00",
    // gives start 0, and a missing or unreadable end gives one hour.
    for (const Case& c : std::vector<Case>{{"09:30", "", 84600, 3600},
                                           {"11:15", "11:45", 4500, 1800},
                                           {"23:00", "01:00", 46800, 7200},
                                           {"24:00", "x", 0, 3600},
                                           {"10:", "", 0, 3600}}) {
        HolterReportStudy s;
        s.study.recordingDateTime = "20150314100000";
        s.setOption("fullDisclosureStartTime", c.start);
        s.setOption("fullDisclosureEndTime", c.end);
        auto form = s.boundForm();
        EXPECT_DOUBLE_EQ(form->options.fullDisclosureStart, c.expectedStart) << c.start;
        EXPECT_NEAR(form->options.fullDisclosureLength, c.expectedLength, 1e-6) << c.end;
    }
}

TEST(HolterReportOptions, DateTimeSpanIsKeptInsideTheRecording) {
    // The formats are shared by the process and the dates below are day first, so the defaults are
    // set outright instead of relying on what an earlier test left.
    platform::FormatSettings settings;
    platform::setFormatSettings(settings);
    HolterReportStudy s(24);
    s.setOption("fullDisclosureStartDateTime", "14/03/2015 08:30:05");
    s.setOption("fullDisclosureEndDateTime", "20/03/2015 00:00:00");
    auto form = s.boundForm();
    // 08:30:05 is an hour before the recording starts and is moved up to 0; the end, days too
    // late, is pulled back to the end of the 24 hours, 86400 s.
    EXPECT_EQ(form->options.fullDisclosureStart, 0);
    EXPECT_NEAR(form->options.fullDisclosureLength, 86400, 1e-3);

    HolterReportStudy unreadable;
    unreadable.setOption("fullDisclosureStartDateTime", "mañana");
    unreadable.setOption("fullDisclosureStartTime", "12:00");
    // An unreadable date-time does not fall back on the clock time beside it: 12:00 would give
    // 8995 s, and the start is 0.
    EXPECT_EQ(unreadable.boundForm()->options.fullDisclosureStart, 0);
}

// The dialog stores the window as "yyyymmddhhnnss", which reads the same
// under any regional settings; a text an earlier version wrote in the
// user's formats still reads under those formats.
TEST(HolterReportOptions, TheStoredWindowReadsTheSameUnderAnyRegionalSettings) {
    const platform::FormatSettings saved = platform::formatSettings();
    // Left at its defaults, which put the day first.
    platform::FormatSettings dayFirst;
    platform::FormatSettings monthFirst;
    monthFirst.shortDateFormat = "m/d/yyyy";
    monthFirst.shortTimeFormat = "h:nn";
    monthFirst.longTimeFormat = "h:nn:ss";
    // The first two rows read one stored text under both settings; the last two read a text in the
    // formats of its own settings. Their ends have no seconds, so the short time has to be read as
    // well as the long one.
    const struct {
        const platform::FormatSettings* settings;
        const char* start;
        const char* end;
    } cases[] = {
        {&dayFirst, "20150314120000", "20150314130000"},
        {&monthFirst, "20150314120000", "20150314130000"},
        {&dayFirst, "14/03/2015 12:00:00", "14/03/2015 13:00"},
        {&monthFirst, "3/14/2015 12:00:00", "3/14/2015 13:00"},
    };
    for (const auto& c : cases) {
        platform::setFormatSettings(*c.settings);
        HolterReportStudy s(24);
        s.study.recordingDateTime = "20150314100000";
        s.setOption("fullDisclosureStartDateTime", c.start);
        s.setOption("fullDisclosureEndDateTime", c.end);
        auto form = s.boundForm();
        // Every row means 12:00 to 13:00 on a recording that starts at 10:00: 7200 s in and 3600 s
        // long.
        EXPECT_NEAR(form->options.fullDisclosureStart, 7200, 1e-3) << c.start;
        EXPECT_NEAR(form->options.fullDisclosureLength, 3600, 1e-3) << c.end;
    }
    // Puts back the formats the test found, since later tests share them.
    platform::setFormatSettings(saved);
}

TEST(HolterReportOptions, GeometryFactorAndRhythmChannel) {
    struct Case {
        const char* minutes;
        int lines;
        double seconds;
    };
    // Lines times seconds give the page: 30 * 40 = 1200 s, 40 * 45 = 1800, 60 * 60 = 3600 and 80 *
    // 90 = 7200. 45 minutes is not one of the four sizes and falls back to the 20-minute layout.
    for (const Case& c : std::vector<Case>{
             {"20", 30, 40}, {"30", 40, 45}, {"60", 60, 60}, {"120", 80, 90}, {"45", 30, 40}}) {
        HolterReportStudy s;
        s.setOption("fullDisclosureMinutesPerPage", c.minutes);
        auto form = s.boundForm();
        EXPECT_EQ(form->options.fullDisclosureLines, c.lines) << c.minutes;
        EXPECT_EQ(form->options.fullDisclosureLineSeconds, c.seconds) << c.minutes;
    }
    // Zero, a negative number and plain text give the default of 2.5. "2,5" does not: reading
    // stops at the comma and the 2 before it is kept.
    for (const auto& [text, factor] : std::vector<std::pair<const char*, double>>{
             {"0", 2.5}, {"-1", 2.5}, {"abc", 2.5}, {"3.5", 3.5}, {"2,5", 2}}) {
        HolterReportStudy s;
        s.setOption("fullDisclosureHeightFactor", text);
        EXPECT_EQ(s.boundForm()->options.fullDisclosureHeightFactor, factor) << text;
    }
    // The default study has three channels, so 2 is the last valid index; anything outside 0 to 2,
    // or unreadable, selects channel 0.
    for (const auto& [text, channel] : std::vector<std::pair<const char*, int>>{
             {"2", 2}, {"-1", 0}, {"abc", 0}, {"3", 0}, {"7", 0}}) {
        HolterReportStudy s;
        s.setOption("rhythmIndex", text);
        EXPECT_EQ(s.boundForm()->options.rhythmIndex, channel) << text;
    }
}

TEST(HolterReportOptions, OnlyTheSignalsChannelsAreRead) {
    // The signal has two channels, but the options are switched on for four: the flags past the
    // signal's own channels must stay off.
    HolterReportStudy s(23, 2);
    for (int i = 0; i < 4; ++i)
        s.setOption("fullDisclosurePrintChannel(" + std::to_string(i) + ")", "true");
    const auto channels = s.boundForm()->options.fullDisclosureChannels;
    EXPECT_TRUE(channels[0] && channels[1]);
    EXPECT_FALSE(channels[2] || channels[3]);
}

TEST(HolterReportBinding, InvalidStartStopsTheBindingBeforeTheOptions) {
    HolterReportStudy s;
    s.study.recordingDateTime = "20151314100000";
    // Built directly and not through boundForm, because the form has to outlive the exception to
    // be looked at afterwards.
    TFormHolterReport form;
    EXPECT_THROW(form.setStudy(&s.study), EHolterError);
    EXPECT_EQ(form.options.fullDisclosureLines, 30);
    // The BPM graphic is on by default once options are read, so false here shows that the binding
    // stopped before reaching them.
    EXPECT_FALSE(form.options.printBPMGraphic);
}

TEST(HolterReportBinding, ReportLanguageFromTheSettingElseTheUserInterface) {
    using report::HolterReportLanguage;
    // The setting wins when there is one. Otherwise the part of the interface language before "_"
    // or "-" decides, and a language the report does not have, such as French, becomes English.
    EXPECT_EQ(HolterReportLanguage::choose("", "es_MX"), "es");
    EXPECT_EQ(HolterReportLanguage::choose("", "fr-FR"), "en");
    EXPECT_EQ(HolterReportLanguage::choose("", "pt_BR"), "pt");
    EXPECT_EQ(HolterReportLanguage::choose("it", "en"), "it");
    HolterReportStudy s;
    s.settings.values["language/report"] = "it";
    // Set to something other than the report's language, so the check below can tell that the form
    // keeps its choice to itself and leaves the shared domain language as it was.
    platform::setDomainLanguage("HolterReport", "pt");
    EXPECT_EQ(s.boundForm()->reportLanguage(), "it");
    EXPECT_EQ(platform::domainLanguage("HolterReport"), "pt");
    platform::setDomainLanguage("HolterReport", "");
}

TEST(HolterReportPages, DefaultsOnADayWithEventsPrintPagesOneToEleven) {
    // 23 hours stay within the first day, so the bands for the second day, those ending in 48,
    // must be hidden. The event is needed for page 11, which is hidden without one.
    HolterReportStudy s(23);
    s.addEvent(60, 5);
    auto form = s.boundForm();
    report::Report& r = form->report();
    // Page n stands at index n; index 0 is left out of the check.
    for (int page = 1; page <= 11; ++page) EXPECT_TRUE(r.pages[page]->visible) << page;
    EXPECT_FALSE(r.findPage("Page12")->visible);
    for (const char* band :
         {"bandSummaryTableDetail48", "bandBradyTableDetail48", "bandSTTableDetail48",
          "bandHRVTimeTableDetail48", "bandHRVFreqTableDetail48"}) {
        EXPECT_FALSE(r.findBand(band)->visible) << band;
        // Cuts the "48" off to get the first day's band: "bandSTTableDetail48" gives
        // "bandSTTableDetail", which must be visible.
        EXPECT_TRUE(r.findBand(std::string(band).substr(0, std::string(band).size() - 2))->visible);
    }
    // A view whose option is off is not placed at all, so looking it up gives null rather than a
    // hidden object.
    EXPECT_EQ(r.findObject("EventStripGraphicExtra"), nullptr);
    EXPECT_EQ(r.findObject("FullDisclosureGraphic"), nullptr);
    EXPECT_NE(r.findObject("ReferenceStripGraphicExtra"), nullptr);
}

TEST(HolterReportPages, EveryOptionOnPlaces49ViewsAndShowsTheSecondDay) {
    // 30 hours run into a second day, which is what brings out the bands ending in 48.
    HolterReportStudy s(30);
    s.addEvent(60, 5);
    s.switchEverythingOn();
    auto form = s.boundForm();
    EXPECT_EQ(viewCount(form->report()), 49);
    EXPECT_TRUE(form->report().findBand("bandSTTableDetail48")->visible);
    // Only the page named "Data" may be hidden.
    for (auto& page : form->report().pages)
        EXPECT_TRUE(page->visible || page->name == "Data") << page->name;
}

TEST(HolterReportPages, SwitchesHideTheirBandsAndEmptyPages) {
    HolterReportStudy s;
    s.setOption("printSummaryTable", "false");
    s.setOption("printHRVTimeTable", "false");
    auto form = s.boundForm();
    report::Report& r = form->report();
    EXPECT_FALSE(r.findBand("bandSummaryTableHeader")->visible);
    EXPECT_FALSE(r.findBand("bandSummaryTableDetail")->visible);
    // Page2 stays although its summary table is off, while Page6 goes together with the HRV time
    // table.
    EXPECT_TRUE(r.findPage("Page2")->visible);
    EXPECT_FALSE(r.findBand("bandHRVTimeTableFooter")->visible);
    EXPECT_FALSE(r.findPage("Page6")->visible);
    EXPECT_FALSE(r.findPage("Page11")->visible);  // no events
}

TEST(HolterReportPages, PlacedViewTakesThePlaceholdersBoxWhichGrowsAUnit) {
    HolterReportStudy s;
    // With every option off the binding places no views, so the placeholder is still free for the
    // call under test.
    s.switchEverythingOff();
    auto form = s.boundForm();
    report::ReportObject* holder = form->report().findObject("MemoRRAvgTrend");
    ASSERT_NE(holder, nullptr);
    // An easy box to follow: the view must take exactly this one, while the placeholder grows by
    // one unit on each side, left 180 to 179 and width 500 to 502. The view therefore has to copy
    // the box before it grows.
    holder->left = 180, holder->top = 27, holder->width = 500, holder->height = 168;
    holder->frame.sides = report::ReportFrame::All;
    // The placeholder is found whatever the case of its name: "memo" here, "Memo" in the layout.
    // The before-print handler, by contrast, tells upper from lower case.
    form->placeView("memoRRAvgTrend", "TfrxTrendView", "RRAvgTrendGraphic");
    const report::ReportObject* view = form->report().findObject("RRAvgTrendGraphic");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->className(), "TfrxTrendView");
    EXPECT_EQ(view->frame.sides, report::ReportFrame::All);
    EXPECT_EQ(std::tuple(view->left, view->top, view->width, view->height),
              std::tuple(180.0, 27.0, 500.0, 168.0));
    EXPECT_EQ(std::tuple(holder->left, holder->top, holder->width, holder->height),
              std::tuple(179.0, 26.0, 502.0, 170.0));
}

TEST(HolterReportDatasets, EventStripsVisitTheReportEventsInOrder) {
    HolterReportStudy s;
    // Five events, of which only those at index 1 and 4 are in the report. The dataset has to skip
    // the others, including the one before the first match.
    for (bool inReport : {false, true, false, false, true}) s.addEvent(60, 20, inReport);
    auto form = s.boundForm();
    const report::ReportDataset& strips = form->report().dataset("dataEventStrips");
    std::vector<int> visited;
    // eventIndex is an index into all the events, not a count of the ones visited, hence 1 and 4
    // and not 0 and 1.
    for (strips.moveFirst(); !strips.atEnd(); strips.moveNext())
        visited.push_back(form->eventIndex);
    EXPECT_EQ(visited, (std::vector<int>{1, 4}));
    EXPECT_NEAR(form->stripLength, 710 / 3.6 / 25, 1e-9);
}

TEST(HolterReportDatasets, FurtherStripsCoverTheRestOfTheEvent) {
    struct Case {
        double duration;
        bool complete;
        int strips;
    };
    // A strip holds 710 / 3.6 / 25, about 7.89 s, and the first one is not counted here. 20 s
    // leave 12.1 s, which take two more strips. An event of exactly two strips needs one more and
    // no empty third. Events that fit the first strip, or the option being off, give none.
    for (const Case& c : std::vector<Case>{{20, true, 2},
                                           {2 * 710 / 3.6 / 25, true, 1},
                                           {5, true, 0},
                                           {0, true, 0},
                                           {20, false, 0}}) {
        HolterReportStudy s;
        s.addEvent(60, c.duration);
        s.setOption("printCompleteEvent", c.complete ? "true" : "false");
        auto form = s.boundForm();
        // The segments are those of the current event, so the events have to be moved to the first
        // one before the segments are walked.
        form->report().dataset("dataEventStrips").moveFirst();
        const report::ReportDataset& segments = form->report().dataset("dataEventStripSegments");
        int count = 0;
        for (segments.moveFirst(); !segments.atEnd(); segments.moveNext()) ++count;
        EXPECT_EQ(count, c.strips) << c.duration;
    }
}

TEST(HolterReportDatasets, FullDisclosurePagesAndHourRows) {
    // At 1200 s a page, 3600 s fill three pages and 3000 s need a third one that is half full. An
    // end equal to the start is an empty window without pages; it does not mean the next day.
    for (const auto& [length, pages] :
         std::vector<std::pair<const char*, int>>{{"01:00", 3}, {"00:50", 3}, {"00:00", 0}}) {
        HolterReportStudy s;
        s.study.recordingDateTime = "20150314000000";
        s.setOption("fullDisclosureStartTime", "00:00");
        s.setOption("fullDisclosureEndTime", length);
        auto form = s.boundForm();
        const report::ReportDataset& fd = form->report().dataset("dataFullDisclosureSegments");
        std::vector<double> starts;
        for (fd.moveFirst(); !fd.atEnd(); fd.moveNext())
            starts.push_back(form->fullDisclosurePosition);
        EXPECT_EQ(static_cast<int>(starts.size()), pages) << length;
        if (pages == 3) {
            EXPECT_EQ(starts, (std::vector<double>{0, 1200, 2400}));
        }
    }
    HolterReportStudy s;
    auto form = s.boundForm();
    const report::ReportDataset& day2 = form->report().dataset("data48hourTable");
    int rows = 0;
    // `rows` goes up inside the check, which evaluates it once. The table holds hours 24 to 47, 24
    // rows in all, with hourRow counting on from the first day.
    for (day2.moveFirst(); !day2.atEnd(); day2.moveNext()) EXPECT_EQ(form->hourRow, 24 + rows++);
    EXPECT_EQ(rows, 24);
}

// Counts sheets and not graphics: a sheet with several full disclosure objects still counts once.
int fullDisclosureSheets(const report::PreparedReport& sheets) {
    return static_cast<int>(std::count_if(sheets.begin(), sheets.end(), [](const auto& sheet) {
        return std::any_of(sheet.objects.begin(), sheet.objects.end(), [](const auto& object) {
            return object->className() == report::TfrxFullDisclosureView::kClassName;
        });
    }));
}

// A 30-minute recording, 09:30:05 to 10:00:05, in sheets of 20 minutes: the
// full disclosure ends with it whatever window the options hold, and the
// options keep that window. A window from the end on prints no sheet at all.
TEST(HolterReportDatasets, FullDisclosureSheetsEndWithTheRecording) {
    struct Case {
        const char* startKey;
        const char* start;
        const char* endKey;
        const char* end;
        double length;  // as the options read it
        std::vector<double> starts;
    };
    const char* const startClock = "fullDisclosureStartTime";
    const char* const endClock = "fullDisclosureEndTime";
    const char* const startDate = "fullDisclosureStartDateTime";
    const char* const endDate = "fullDisclosureEndDateTime";
    // The recording ends at 1800 s. The default hour would have a third page at 2400, which is
    // dropped. 09:40 is 595 s in, so pages start at 595 and 1795, the last with 5 s left. 09:40:05
    // is 600, and the next page would start at 1800, the very end, so there is one. 10:10 lies
    // past the end and 10:00:05 exactly on it: no pages.
    const Case cases[] = {
        {"", "", "", "", 3600, {0, 1200}},
        {startClock, "09:40", endClock, "11:00", 4800, {595, 1795}},
        {startDate, "20150314094005", endDate, "20150314120000", 1200, {600}},
        {startClock, "10:10", endClock, "11:00", 3000, {}},
        {startDate, "20150314100005", "", "", 3600, {}},
    };
    // The same recording without full disclosure: its sheet count is what the report prints
    // anyway, so below each page has to add exactly one sheet to it.
    HolterReportStudy plain(1, 3, 1800);
    plain.switchEverythingOff();
    const std::size_t otherSheets = plain.boundForm()->prepare().size();
    for (const Case& c : cases) {
        HolterReportStudy s(1, 3, 1800);
        s.switchEverythingOff();
        s.setOption("printFullDisclosure", "true");
        s.setOption("fullDisclosurePrintChannel(0)", "true");
        // An empty key means the row leaves that option unset and the default applies.
        if (*c.startKey) s.setOption(c.startKey, c.start);
        if (*c.endKey) s.setOption(c.endKey, c.end);
        auto form = s.boundForm();
        const report::ReportDataset& fd = form->report().dataset("dataFullDisclosureSegments");
        std::vector<double> starts;
        for (fd.moveFirst(); !fd.atEnd(); fd.moveNext())
            starts.push_back(form->fullDisclosurePosition);
        EXPECT_EQ(starts, c.starts) << c.start;
        // The dataset was just walked to its end; preparing has to start it again and print as
        // many sheets as the walk found.
        const report::PreparedReport sheets = form->prepare();
        EXPECT_EQ(fullDisclosureSheets(sheets), static_cast<int>(c.starts.size())) << c.start;
        EXPECT_EQ(sheets.size(), otherSheets + c.starts.size()) << c.start;
        // The length is the option as read, not what prints: 09:40 to 11:00 stays 4800 s although
        // the recording ends earlier. A stored end date is cut at the end of the recording, hence
        // 1200 for the third row.
        EXPECT_NEAR(form->options.fullDisclosureLength, c.length, 1e-3) << c.start;
        if (*c.endKey) {
            // The stored text itself is left as it was, even where the length read from it was
            // cut.
            EXPECT_EQ(s.reportData.getOption(c.endKey), c.end);
        }
    }
}

TEST(HolterReportHourValues, EditedValuesReplaceTheComputedOnes) {
    HolterReportStudy s;
    s.setGroup("HEART_RATE", "MIN_BPM_PER_HOUR", 5, 48);
    s.setGroup("HEART_RATE", "MIN_BPM_PER_HOUR", 6, 47);
    s.editedResults.setGroupValue("HEART_RATE/MIN_BPM_PER_HOUR", 5, 52);
    // An edited 0 is a value like any other: it has to replace the computed 14 and not be taken
    // for "not edited".
    s.editedResults.setGroupValue("PVC/TOTAL_COUNT_PER_HOUR", 2, 0);
    s.setGroup("PVC", "TOTAL_COUNT_PER_HOUR", 2, 14);
    // Here the channel comes before the hour, channel 1 and hour 3; getChannelHourValue below
    // takes the hour first and the channel last.
    s.editedResults.setChannelGroupValue("ST/STLEVEL_PER_HOUR", 1, 3, -1.5);
    auto form = s.boundForm();
    EXPECT_EQ(form->getHourValue(5, "HEART_RATE", "MIN_BPM_PER_HOUR"), 52);
    EXPECT_EQ(form->getHourValue(6, "HEART_RATE", "MIN_BPM_PER_HOUR"), 47);
    // Nothing was set or edited for this hour, and that reads as 0, as does a result that does not
    // exist at all, like "NOPE" below.
    EXPECT_EQ(form->getHourValue(30, "HEART_RATE", "MAX_BPM_PER_HOUR"), 0);
    EXPECT_EQ(form->getHourValue(2, "PVC", "TOTAL_COUNT_PER_HOUR"), 0);
    EXPECT_EQ(form->getChannelHourValue(3, "ST", "STLEVEL_PER_HOUR", 1), -1.5);
    EXPECT_EQ(form->getChannelHourValue(3, "ST", "STLEVEL_PER_HOUR", 0), 0);
    EXPECT_EQ(form->getHourValue(1, "NOPE", "X"), 0);
}

TEST(HolterReportRisk, ScaleOffsetAndMarkedBox) {
    using report::HolterReportFill;
    struct Case {
        double sdnn;
        int offset, box;
    };
    // The offset is 96 * (150 - sdnn) / 150, cut to a whole number and not below 0: 75 gives 48,
    // and 99.99 gives 32.006, so 32. The boxes split at 50, 100 and 150, each limit belonging to
    // the range above it: 100 is box 2 and 99.99 box 1, while 150 and more mark none.
    for (const Case& c : std::vector<Case>{{200, 0, -1},
                                           {150, 0, -1},
                                           {149.9, 0, 2},
                                           {100, 32, 2},
                                           {99.99, 32, 1},
                                           {75, 48, 1},
                                           {50, 64, 1},
                                           {49.9, 64, 0},
                                           {0, 96, 0}}) {
        EXPECT_EQ(HolterReportFill::riskOffset(c.sdnn, 96), c.offset) << c.sdnn;
        EXPECT_EQ(HolterReportFill::riskClass(c.sdnn), c.box) << c.sdnn;
    }
    // Comparisons with NaN are false, so a missing value could slip through the limits into some
    // box; it has to mark none.
    EXPECT_EQ(HolterReportFill::riskClass(std::nan("")), -1);
}

}  // namespace
