// The arrhythmia page's list refill: 5,000 tachycardia episodes in the order
// an analysis finds them, captioned, filled and sorted by time and by
// duration. Only the page's own work is timed (results are filled by hand).
#include <benchmark/benchmark.h>

#include <QTreeWidget>
#include <random>

#include "engine/analyses/TAbnormalBeatAnalysis.h"
#include "engine/analyses/TArrhythmiaAnalysis.h"
#include "engine/analyses/TBigeminyAnalysis.h"
#include "engine/analyses/TPauseAnalysis.h"
#include "engine/analyses/TTrigeminyAnalysis.h"
#include "model/TEventList.h"
#include "model/THolterStudy.h"
#include "views/TFrameArrhythmia.h"

namespace {

// Measures how long the arrhythmia page takes to refill its list. The fixture registers its own
// analyses with a study by address and writes the episodes straight into the tachycardia result,
// so no analysis has to run. The shared refill routine builds that data and a page once, selects
// the tree node, sets the order, and only then times updateEventList.
struct RhythmStudy {
    explicit RhythmStudy(int episodes) {
        study.recordingDateTime = "20240105100000";
        study.addAnalysis("PVC", &pvc);
        study.addAnalysis("PSVC", &psvc);
        study.addAnalysis("BIGEMINY", &bigeminy);
        study.addAnalysis("TRIGEMINY", &trigeminy);
        study.addAnalysis("PAUSE", &pause);
        study.addAnalysis("ARRHYTHMIA", &rhythm);
        // The fixed seed gives both benchmarks the same episode lengths.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> length(5.0, 600.0);
        auto& events = rhythm.getResultAs<TEventList>("TACHY_EVENTS")->events;
        double start = 0;
        for (int i = 0; i < episodes; ++i) {
            TEvento event(0, "");
            event.start = start;
            event.duration = length(random);
            event.value = 120 + i % 60;
            // Leaves 20 s between episodes: one of 100 s starting at 0 puts the next at 120.
            // Starts therefore already ascend, while the random lengths leave sorting by duration
            // real work.
            start += event.duration + 20;
            events.push_back(event);
        }
    }
    THolterStudy study;
    TAbnormalBeatAnalysis pvc{1}, psvc{3};
    TBigeminyAnalysis bigeminy;
    TTrigeminyAnalysis trigeminy;
    TPauseAnalysis pause{2.0};
    TArrhythmiaAnalysis rhythm{50, 120};
};

void refill(benchmark::State& state, bool byDuration) {
    RhythmStudy data(5000);
    TFrameArrhythmia frame;
    frame.resize(900, 600);
    frame.setStudy(&data.study);
    QTreeWidgetItemIterator node(frame.treeArrhythmia);
    // Twelve steps from the first item reach the thirteenth in tree order, so a change to the
    // page's tree can select another node here.
    for (int i = 0; i < 12; ++i) ++node;  // "Taquicardia > 120 bpm"
    frame.treeArrhythmia->setCurrentItem(*node);
    if (byDuration) frame.ActionSortByDurationExecute();
    for (auto _ : state) frame.updateEventList();
}

void BM_ArrhythmiaListByTime(benchmark::State& state) { refill(state, false); }
void BM_ArrhythmiaListByDuration(benchmark::State& state) { refill(state, true); }
BENCHMARK(BM_ArrhythmiaListByTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrhythmiaListByDuration)->Unit(benchmark::kMillisecond);

}  // namespace
