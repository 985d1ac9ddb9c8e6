// The hourly tables page's refill after an analysis run: the general,
// bradycardia and ST tables of a 48-hour study, every cell looked up by name
// with the physician's overrides searched (target: under 20 ms for the three).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>
#include <filesystem>

#include "storage/TXmlFileHolterEditedResults.h"
#include "views/HourlyColumns.h"
#include "views/TFrameTables.h"
#include "views/support/HourlyStudy.h"

namespace {

constexpr int kHours = 48;

// Every hourly value set, and one override per hour in each table.
void fillResults(HourlyStudy& hourly, THolterEditedResults& edited) {
    for (auto table : {THourlyTable::General, THourlyTable::Brady, THourlyTable::ST}) {
        for (const THourlyColumn& column : hourlyColumns(table)) {
            for (int hour = 0; hour < kHours; ++hour)
                hourly.set(column.analysis, column.result, hour, 10.0 + hour * 0.37,
                           column.channel);
        }
    }
    for (int hour = 0; hour < kHours; ++hour) {
        edited.setGroupValue("HEART_RATE/MIN_BPM_PER_HOUR", hour, 50.0);
        edited.setGroupValue("PAUSE/PAUSE_COUNT_PER_HOUR", hour, 2.0);
        edited.setChannelGroupValue("ST/STLEVEL_PER_HOUR", 1, hour, -0.5);
    }
}

void BM_RefillThreeHourlyTables(benchmark::State& state) {
    HourlyStudy hourly("20240105103720", kHours);
    const auto path = std::filesystem::temp_directory_path() / "hourly-tables-bench.results";
    TXmlFileHolterEditedResults edited(path, false);
    hourly.fixture.study.editedResults = &edited;
    fillResults(hourly, edited);
    TFrameTables frame;
    frame.resize(1200, 700);
    frame.show();
    frame.setStudy(&hourly.fixture.study);
    for (auto _ : state) {
        frame.updateTables();
        QApplication::processEvents();  // the one repaint of the visible table
    }
    state.counters["rows"] = frame.table->rowCount();
}
BENCHMARK(BM_RefillThreeHourlyTables)->Unit(benchmark::kMillisecond);

}  // namespace
