// A processed synthetic 48-hour, 4-channel, 250 Hz study in a held study
// database folder, opened by the main window as the user opens it, with the
// window's thread routed through the door as the program routes it
// (THoldAnswerWait: routed:1) and with nothing routed (routed:0), so that
// the price of the door on what the user waits for is the ratio of the two:
//
//   openStudy        the study opened into its window (its analyses run) and
//                    painted;
//   firstPageRound   "Vista siguiente" through every page of the ring once,
//                    each page painted, on a window just opened;
//   secondPageRound  the same round again, on pages already filled;
//   stripScroll      one screen of the ECG strip forward (Page Down).
//
// Each case reports the calls the door made for the timed steps, per
// iteration (crossings; none unrouted), and the process's peak resident
// memory (peak_MB): run one
// case per process to compare it (bench/trials/study_window_trial.sh). The
// digest counter sums the beats and an hour of samples the opened study
// gives, so that the two routings can be seen to read the same.
//
// Making the study (beat detection and classification) takes a minute or
// more; with RERIDAVO_BENCH_DATABASE naming a folder the study is made there
// once and opened by later runs, else in a temporary folder for the run.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "app/dialogs/TReportDialogs.h"
#include "app/dialogs/TReviewDialogs.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/roads/TDirectStudyRun.h"
#include "app/shell/ReportPages.h"
#include "app/shell/ReviewPages.h"
#include "app/shell/StudyViewTable.h"
#include "app/shell/THoldAnswerWait.h"
#include "app/shell/TMDIChild.h"
#include "app/shell/TMainForm.h"
#include "app/shell/TStartup.h"
#include "app/shell/TUnattendedPrompt.h"
#include "bench/BenchScale.h"
#include "bench/TwoDayRecording.h"
#include "components/TLinearEcgDisplay.h"
#include "model/TBeat.h"
#include "model/TBeatList.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/door/HeldCalls.h"
#include "platform/hold/TakeDatabaseHold.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "storage/TRawFileHolterDatabase.h"
#include "tests/support/TempFolder.h"
#include "tools/demo_study/TDemoStudy.h"
#include "tools/demo_study/TRawSamples.h"
#include "views/IReviewDialogs.h"
#include "views/TFrameECG.h"

namespace {

namespace fs = std::filesystem;

using twoDayRecording::kChannels;
using twoDayRecording::kRate;
using twoDayRecording::peakResidentMB;

// The first study of the database, made when there is none.
int studyIn(THolterDatabase& database, const fs::path& scratch) {
    THolterDatabase::StudyData stored;
    if (database.getFirstStudy(stored)) return stored.id;
    twoDayRecording::write(scratch / "recording.raw");
    std::ifstream raw(scratch / "recording.raw", std::ios::binary);
    TRawSamples samples(raw, kChannels);
    THolterDatabase::PatientData patient;
    patient.surname = "Bench";
    const int number =
        TDemoStudy::make(database, samples, {kChannels, kRate, "20260101080000"}, patient).number;
    fs::remove(scratch / "recording.raw");
    return number;
}

fs::path databaseFolder(const fs::path& scratch) {
    const char* kept = std::getenv("RERIDAVO_BENCH_DATABASE");
    return kept != nullptr && !benchScale::smokeRun() ? fs::path(kept) : scratch / "database";
}

// The program's main window over the held database, with every page
// registered as the program registers them, for the whole run. Nothing is
// asked of anyone (questions answered No).
class StudyWindow {
public:
    StudyWindow() : folder(databaseFolder(scratch.path())) {
        ::setenv("RERIDAVO_DATA_DIR", folder.c_str(), 1);
        ::setenv("RERIDAVO_CONFIG_DIR", scratch.path().c_str(), 1);
        hold = platform::takeDatabaseHold(folder, TRawFileHolterDatabase::kDatabaseFiles,
                                          platform::HoldTalk::onStandardError());
        if (!hold) std::abort();
        TStartup::setBeatLabels();
        auto made = std::make_unique<TRawFileHolterDatabase>();
        number = studyIn(*made, scratch.path());
        TRawFileHolterDatabase& database = *made;
        registerReviewPages(TStudyPageRegistry::instance());
        reportDialogs = std::make_unique<TReportDialogs>(database);
        registerReportPages(TStudyPageRegistry::instance(), database, *reportDialogs);
        window = std::make_unique<TMainForm>(std::move(made), run);
        reviewDialogs = std::make_unique<TReviewDialogs>(window.get());
        reviewDialogsInUse = std::make_unique<ScopedReviewDialogs>(*reviewDialogs);
        window->resize(1600, 1000);
        window->show();
        QApplication::processEvents();
    }
    ~StudyWindow() {
        window->mdiArea()->closeAllSubWindows();
        reviewDialogsInUse.reset();
        reviewDialogs.reset();
        window.reset();
        reportDialogs.reset();
        hold.reset();
    }

    TMDIChild& open() {
        window->openStudyNumber(number);
        QApplication::processEvents();
        if (window->activeChild() == nullptr) std::abort();
        return *window->activeChild();
    }
    void close() {
        window->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }
    // "Vista siguiente" through every page of the ring, each one painted.
    void pageRound() {
        for (std::size_t step = 0; step < StudyViewTable::ring().size(); ++step) {
            window->action(MainAction::ActionNextView)->trigger();
            QApplication::processEvents();
        }
    }

private:
    TempFolder scratch;
    fs::path folder;
    TUnattendedPrompt unattended;
    platform::ScopedUserPrompt noOneAsked{unattended};
    std::unique_ptr<platform::DatabaseHold> hold;
    TDirectStudyRun run;
    std::unique_ptr<TReportDialogs> reportDialogs;
    std::unique_ptr<TMainForm> window;
    std::unique_ptr<TReviewDialogs> reviewDialogs;
    std::unique_ptr<ScopedReviewDialogs> reviewDialogsInUse;
    int number = 0;
};

// Made at the first case and closed with the application, whose widgets
// must not outlive it.
std::unique_ptr<StudyWindow> openWindow;

StudyWindow& studyWindow() {
    if (!openWindow) {
        openWindow = std::make_unique<StudyWindow>();
        qAddPostRoutine([] { openWindow.reset(); });
    }
    return *openWindow;
}

// The window's thread routed as the program routes it, for the case's life,
// when its argument says so.
class Routing {
public:
    explicit Routing(const benchmark::State& state) {
        if (state.range(0) != 0) answerWait.emplace(true);
    }

private:
    std::optional<THoldAnswerWait> answerWait;
};

// Every beat's place and class and an hour of every channel, summed.
double digestOf(THolterStudy& study) {
    double sum = 0;
    TBeat beat;
    for (bool found = study.beats->getFirstBeat(beat); found;
         found = study.beats->getNextBeat(beat.id, beat))
        sum += beat.id + beat.time + beat.duration + beat.classId;
    const int count = std::min(3600 * kRate, study.signal->getSampleCount());
    std::vector<double> samples(static_cast<std::size_t>(count));
    for (int channel = 0; channel < kChannels; ++channel) {
        study.signal->readSamples(channel, 0, count, samples.data());
        for (const double sample : samples) sum += sample;
    }
    return sum;
}

// The door's calls of the timed steps, counted around each.
class Crossings {
public:
    void start() { startedAt = platform::heldCalls::callsHandedOver(); }
    void stop() { counted += platform::heldCalls::callsHandedOver() - startedAt; }
    void report(benchmark::State& state) const {
        state.counters["crossings"] =
            benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kAvgIterations);
        state.counters["peak_MB"] = peakResidentMB();
    }

private:
    unsigned long long startedAt = 0;
    unsigned long long counted = 0;
};

void openStudy(benchmark::State& state) {
    StudyWindow& window = studyWindow();
    const Routing routing(state);
    Crossings crossings;
    double digest = 0;
    for (auto _ : state) {
        crossings.start();
        TMDIChild& child = window.open();
        crossings.stop();
        state.PauseTiming();
        digest = digestOf(*child.study());
        window.close();
        state.ResumeTiming();
    }
    state.counters["digest"] = digest;
    crossings.report(state);
}

// `rounds` rounds of pages on a window just opened, the last one timed.
void pageRounds(benchmark::State& state, int rounds) {
    StudyWindow& window = studyWindow();
    const Routing routing(state);
    Crossings crossings;
    for (auto _ : state) {
        state.PauseTiming();
        window.open();
        for (int round = 1; round < rounds; ++round) window.pageRound();
        state.ResumeTiming();
        crossings.start();
        window.pageRound();
        crossings.stop();
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
    crossings.report(state);
}

void firstPageRound(benchmark::State& state) { pageRounds(state, 1); }
void secondPageRound(benchmark::State& state) { pageRounds(state, 2); }

// Page Down on the strip of a window just opened, from the start on.
void stripScroll(benchmark::State& state) {
    StudyWindow& window = studyWindow();
    const Routing routing(state);
    TMDIChild& child = window.open();
    auto* frame = dynamic_cast<TFrameECG*>(child.pageAs<TStudyPage>(StudyView::ECG)->widget());
    QWidget* strip = frame->ecgDisplay;
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(strip, &home);
    Crossings crossings;
    crossings.start();
    for (auto _ : state) {
        QApplication::sendEvent(strip, &pageDown);
        QApplication::processEvents();
    }
    crossings.stop();
    window.close();
    crossings.report(state);
}

}  // namespace

BENCHMARK(openStudy)->ArgName("routed")->Arg(0)->Arg(1)->Iterations(5)->Unit(
    benchmark::kMillisecond);
BENCHMARK(firstPageRound)
    ->ArgName("routed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(secondPageRound)
    ->ArgName("routed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// 200 screens: the first 30 minutes or so of the recording.
BENCHMARK(stripScroll)
    ->ArgName("routed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(benchScale::sized(200))
    ->Unit(benchmark::kMillisecond);
