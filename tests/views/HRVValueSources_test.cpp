/*
 * Tests the classes that present HRV results as points for the plots, and the functions that turn
 * single HRV values into text and risk bands. The plot sources read a trend or array through a
 * pointer, and the tests cover what they answer for a null source, an empty one and indexes
 * outside it. The text tests change the process-wide format settings, so they save them first and
 * put them back at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/TTrend.h"
#include "model/TValueArray.h"
#include "platform/numbers/Formatting.h"
#include "views/HRVText.h"
#include "views/TLorenzPlotGraphicValues.h"
#include "views/TPSDPlot3DGraphicValues.h"
#include "views/TPSDPlotGraphicValues.h"

namespace {

// Consecutive values make each element tell its own position: with first at 0, element n holds n.
TValueArray arrayOf(int count, double first = 1.0) {
    TValueArray array(0, "");
    for (int i = 0; i < count; ++i) array.values.push_back(first + i);
    return array;
}

}  // namespace

// Point i has interval i as X and interval i - 1 as Y; the first has none before it, so its Y is
// 0. The source is built once, before any interval is added, and its count follows the trend.
TEST(LorenzPlotGraphicValuesTest, PairsEachIntervalWithTheOneBefore) {
    TTrend trend(0, "");
    TLorenzPlotGraphicValues single(&trend);
    EXPECT_EQ(single.getCount(), 0);
    trend.add(0.0, 0.8);
    EXPECT_EQ(single.getCount(), 1);
    EXPECT_EQ(single.getX(0), 0.8);
    EXPECT_EQ(single.getY(0), 0.0);
    trend.add(1.0, 0.9);
    trend.add(2.0, 1.1);
    EXPECT_EQ(single.getCount(), 3);
    EXPECT_EQ(single.getX(2), 1.1);
    EXPECT_EQ(single.getY(2), 0.9);
    EXPECT_EQ(single.getY(1), 0.8);
    TLorenzPlotGraphicValues none(nullptr);
    EXPECT_EQ(none.getCount(), 0);
    EXPECT_EQ(none.getX(0), 0.0);
}

TEST(PSDPlotGraphicValuesTest, SpreadsTheBinsUpToHalfAHertz) {
    const TValueArray spectrum = arrayOf(256);
    TPSDPlotGraphicValues values(&spectrum);
    EXPECT_EQ(values.getCount(), 256);
    // Bin i lies at i * 0.5 / 256 Hz. The last one, 255, therefore stays just below half a hertz.
    EXPECT_DOUBLE_EQ(values.getX(1), 1.0 / 512);
    EXPECT_DOUBLE_EQ(values.getX(255), 255 * 0.5 / 256);
    EXPECT_EQ(values.getY(255), 256.0);
    // Indexes run from 0 to 255; one step outside on either side gives 0 instead of reading past
    // the array.
    EXPECT_EQ(values.getY(256), 0.0);
    EXPECT_EQ(values.getY(-1), 0.0);
    const TValueArray empty = arrayOf(0);
    EXPECT_EQ(TPSDPlotGraphicValues(&empty).getCount(), 0);
    EXPECT_EQ(TPSDPlotGraphicValues(nullptr).getCount(), 0);
    EXPECT_EQ(TPSDPlotGraphicValues(nullptr).getY(0), 0.0);
}

TEST(PSDPlot3DGraphicValuesTest, ReadsHourRowsOfTheFlatArray) {
    const double start = 45296.25;
    // 522 values: two full rows of 256 and 10 values of a third. The array starts at 0, so each
    // value equals its flat index.
    const TValueArray spectra = arrayOf(256 * 2 + 10, 0.0);  // two hours and a bit
    TPSDPlot3DGraphicValues values(&spectra, 256, start, 3);
    EXPECT_EQ(values.getXCount(), 256);
    EXPECT_EQ(values.getYCount(), 3);
    EXPECT_DOUBLE_EQ(values.getX(128), 0.25);
    // Rows are an hour apart on an axis counted in days, so row 24 is one day after the start. The
    // row count of 3 doesn't limit this.
    EXPECT_EQ(values.getY(24), start + 1.0);
    // Row 1, column 5 is flat index 1 * 256 + 5 = 261.
    EXPECT_EQ(values.getZ(5, 1), 256.0 + 5);
    EXPECT_EQ(values.getZ(9, 2), 512.0 + 9);
    EXPECT_EQ(values.getZ(10, 2), 0.0);  // past the array
    // One step beyond each edge of the grid. Column 256 of row 0 matters most: its flat index
    // exists and would return the first value of row 1.
    for (auto [i, j] : {std::pair{-1, 0}, {256, 0}, {0, -1}, {0, 3}}) {
        EXPECT_EQ(values.getZ(i, j), 0.0);
    }
    EXPECT_EQ(TPSDPlot3DGraphicValues(&spectra, 256, start, 0).getYCount(), 0);
    EXPECT_EQ(TPSDPlot3DGraphicValues(nullptr, 256, start, 3).getZ(0, 0), 0.0);
}

TEST(HRVTextTest, SummaryRoundsWithoutSeparator) {
    const platform::FormatSettings previous = platform::formatSettings();
    platform::FormatSettings comma;
    comma.decimalSeparator = ",";
    // A thousands separator is set so that 12345 would show it if the summary used one.
    comma.thousandSeparator = ".";
    platform::setFormatSettings(comma);
    struct Case {
        std::optional<double> value;
        const char* pattern;
        const char* text;
    };
    // Zero and negative values are written as numbers here, and only a missing value becomes a
    // dash.
    for (const Case& c :
         {Case{137.4, "0 ms.", "137 ms"}, Case{137.6, "0 ms.", "138 ms"},
          Case{-3.0, "0 ms.", "-3 ms"}, Case{0.0, "0 ms.", "0 ms"}, Case{4.2, "0 %", "4 %"},
          Case{17.8, "0", "18"}, Case{12345.0, "0", "12345"}, Case{std::nullopt, "0 ms.", "-"}}) {
        EXPECT_EQ(hrvSummaryText(c.value, c.pattern), c.text) << c.text;
    }
    platform::setFormatSettings(previous);
}

// The value is tested before it is rounded: 0.4 is positive and shows as "0", while 0.0 itself
// shows as a dash. Negative, NaN and missing values get the dash too.
TEST(HRVTextTest, CellsShowPositiveValuesOnly) {
    const platform::FormatSettings previous = platform::formatSettings();
    struct Case {
        std::optional<double> value;
        const char* pattern;
        const char* decimal;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c :
         {Case{812.6, "0", ".", "813"}, Case{0.4, "0", ".", "0"}, Case{0.0, "0", ".", "-"},
          Case{-2.0, "0", ".", "-"}, Case{nan, "0", ".", "-"}, Case{std::nullopt, "0", ".", "-"},
          Case{1.234, "0.00", ".", "1.23"}, Case{1.234, "0.00", ",", "1,23"},
          Case{0.004, "0.00", ".", "0.00"}, Case{12345.0, "0", ".", "12345"}}) {
        platform::FormatSettings settings;
        settings.decimalSeparator = c.decimal;
        platform::setFormatSettings(settings);
        EXPECT_EQ(hrvCellText(c.value, c.pattern), c.text) << c.text;
    }
    platform::setFormatSettings(previous);
}

// Each band includes its lower limit: 100 is still low risk and 50 still medium. NaN ends up in
// the high band, as negative values do.
TEST(HRVTextTest, RiskBandsBySDNN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double sdnn;
        HRVRisk risk;
    };
    for (const Case& c :
         {Case{200, HRVRisk::low}, Case{150, HRVRisk::low}, Case{100, HRVRisk::low},
          Case{99.9, HRVRisk::medium}, Case{50, HRVRisk::medium}, Case{49.9, HRVRisk::high},
          Case{0, HRVRisk::high}, Case{-5, HRVRisk::high}, Case{nan, HRVRisk::high}}) {
        EXPECT_EQ(hrvRisk(c.sdnn), c.risk) << c.sdnn;
    }
}
