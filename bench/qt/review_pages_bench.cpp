// The beat review pages' interactive steps on a synthetic 48-hour, 4-channel,
// 250 Hz study in study files: the ECG strip redrawn after a beat edit made
// from its context menu, and one step of dragging a cursor of the average
// beat page (measure, rebuild the whole picture, repaint). Runs offscreen;
// pin it to one core (taskset -c 2) for the figures that count.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>

#include "bench/qt/ReviewBenchStudy.h"
#include "components/TLinearEcgDisplay.h"
#include "model/TBeat.h"
#include "model/TBeatList.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "views/TFrameAverage.h"
#include "views/TFrameECG.h"

namespace {

struct Fixture : ReviewBenchStudy {
    Fixture() {
        study.recordingDateTime = "20261201080003";
        markUprightBeats(middle() - 40, middle() + 10);
    }
    // The middle of the recording: 24 h in, smaller in a smoke run.
    double middle() const { return study.signal->getDuration() / 2; }
    // The synthetic beats carry no QRS polarity; the averager takes only
    // upright ones, so the beats around the middle get +1 on every channel.
    void markUprightBeats(double from, double to) {
        TBeat beat;
        for (bool found = study.beats->findFirstAfter(from, beat); found && beat.time < to;
             found = study.beats->getNextBeat(beat.id, beat)) {
            for (int c = 0; c < study.signal->getChannelCount(); ++c)
                beat.setChannelValue(c, TBeat::QRS_POLARITY, 1.0);
            study.beats->setBeat(beat);
        }
    }
    // A counted beat near the middle of the recording.
    int middleBeat() const {
        TBeat beat;
        study.beats->findFirstAfter(middle(), beat);
        while (!beat.counted) study.beats->getNextBeat(beat.id, beat);
        return beat.id;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// "Falso latido" and "Recuperar latido" in turn on the beat in the middle of
// a 1920 x 400 strip: the study edit, the notification and the redraw.
void stripRedrawAfterBeatEdit(benchmark::State& state) {
    Fixture& f = fixture();
    TFrameECG frame;
    frame.resize(1920, 400);
    frame.setStudy(&f.study);
    frame.show();
    frame.showBeat(f.middleBeat());
    QApplication::processEvents();
    bool deleted = false;
    for (auto _ : state) {
        if (deleted)
            frame.ActionUndeleteBeatExecute();
        else
            frame.ActionDeleteBeatExecute();
        deleted = !deleted;
        frame.ecgDisplay->repaint();
    }
    if (deleted) frame.ActionUndeleteBeatExecute();
}
BENCHMARK(stripRedrawAfterBeatEdit)->Unit(benchmark::kMillisecond);

// One mouse move of a drag of the R cursor on a 1600 x 700 page, the 30-s
// window averaged.
void averageCursorDragStep(benchmark::State& state) {
    Fixture& f = fixture();
    TFrameAverage frame;
    frame.resize(1600, 700);
    frame.show();
    frame.setStudy(&f.study);
    frame.cbTimeRange->setCurrentIndex(4);
    frame.selectBeat(f.middleBeat());
    QApplication::processEvents();
    const int plotWidth = frame.pbAverageBeat->width() - 300;
    const int r = static_cast<int>(plotWidth * frame.cursors[kR].time / frame.averageDuration());
    frame.pbAverageBeatMouseMove(r, false);
    int step = 0;
    for (auto _ : state) {
        frame.pbAverageBeatMouseMove(r + step % 40 - 20, true);
        frame.pbAverageBeat->repaint();
        ++step;
    }
    state.counters["averagedBeats"] = frame.averagedBeatCount();
}
BENCHMARK(averageCursorDragStep)->Unit(benchmark::kMillisecond);

}  // namespace
