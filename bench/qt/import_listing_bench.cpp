// The import dialog's listing of a folder of 1,000 current-format recordings
// (each header read and parsed, patient and date formatted), offscreen.
#include <benchmark/benchmark.h>

#include <QTreeWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/TFormImport.h"
#include "app/roads/IStudyRunDialogs.h"
#include "app/roads/TImportRoad.h"
#include "app/roads/TStudyRoads.h"
#include "tests/support/InertDatabase.h"
#include "tests/support/TempFolder.h"
#include "tools/recordings/TRecordingFiles.h"

namespace {

// A folder of recordings is written once, and then the import form lists that same folder in each
// timed pass. The form needs a road, the road needs the study roads, and those need a run. This
// class fills that last place by cancelling both processing steps and declining the ST
// measurement. The objects are built in that order of need and destroyed in reverse, so the folder
// goes last.
class NoRun : public IStudyRunDialogs {
public:
    platform::ModalResult preProcess(THolterStudy&, TSignal&) override {
        return platform::ModalResult::Cancel;
    }
    platform::ModalResult process(THolterStudy&) override { return platform::ModalResult::Cancel; }
    bool measureST(THolterStudy&) override { return false; }
};

void BM_ListFolderOfRecordings(benchmark::State& state) {
    TempFolder folder;
    const TRecordingFiles files(std::vector<std::int8_t>(3 * 250, 0), 3, 250);
    // Arg(1000) gives rec0.ecg to rec999.ecg. They all carry the same 750 zero bytes of signal,
    // which keeps the files small next to the headers being listed.
    for (int i = 0; i < state.range(0); ++i)
        files.writeCurrentFormat(folder.path() / ("rec" + std::to_string(i) + ".ecg"));
    InertDatabase database;
    NoRun run;
    TStudyRoads roads(database, run, {});
    TImportRoad road(database, roads, nullptr);
    TFormImport form(database, road);
    for (auto _ : state) {
        form.searchFiles(folder.path().string());
        benchmark::DoNotOptimize(form.fileList->topLevelItemCount());
    }
    state.counters["rows"] = form.fileList->topLevelItemCount();
}
BENCHMARK(BM_ListFolderOfRecordings)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
