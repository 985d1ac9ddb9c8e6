// Times the analysis-run dialogs against the engine work they drive, on
// synthetic recordings, offscreen:
//   - pre-processing save of 48 h x 4 channels at 250 Hz with every stage on,
//     the chain alone and through TFormPreProcess;
//   - detection and classification through TProcessingRun::run and through
//     TFormProcess in the foreground;
//   - acquisition of a recording file, a plain read-and-append loop and
//     through TFormAcquire with its worker thread.
// Usage: analysis_dialogs_timing [--hours-pre H] [--hours-process H] [--hours-acquire H]
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "app/dialogs/TFormAcquire.h"
#include "app/dialogs/TFormPreProcess.h"
#include "app/dialogs/TFormProcess.h"
#include "devices/TRawFileSource.h"
#include "engine/detection/TPreProcessPipeline.h"
#include "engine/detection/TProcessingRun.h"
#include "model/THolterStudy.h"
#include "storage/RewriteGathering.h"
#include "tests/engine/detection/support/SyntheticStudy.h"
#include "tests/support/InertDatabase.h"
#include "tests/support/MemorySignal.h"

namespace {

// Reads the steady clock, so a change of the system time during body cannot distort the figure.
double seconds(const std::function<void()>& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* what, double engine_s, double dialog_s) {
    std::printf("%-34s engine %8.3f s   dialog %8.3f s   %+6.2f %%\n", what, engine_s, dialog_s,
                (dialog_s / engine_s - 1.0) * 100.0);
}

// An output that keeps nothing: the save's own cost without a disk.
class CountingSignal : public TSignal {
public:
    // Takes over the channel count and sampling rate of the signal being saved, and starts with no
    // samples.
    explicit CountingSignal(const TSignal& like) {
        setFormat(like.getChannelCount(), like.getSampleRate(), 8, 8);
        setSampleCount(0);
    }
    // Called here because freeBlock is virtual: once the base destructor runs, a call to it no
    // longer reaches this class's override.
    ~CountingSignal() override { freeAllBlocks(); }
    int getSample(int, int) override { return 0; }
    void readSamples(int, int, int count, double* out) override { std::fill_n(out, count, 0.0); }
    void appendChannelSamples(const signed char* const* arrays, int count) override {
        // Touches only the last sample of each channel, so the sink's cost does not grow with the
        // length of the chunk. count must be at least 1, or the index falls before the array.
        for (int c = 0; c < channelCount; ++c) checksum += arrays[c][count - 1];
        // Counts samples per channel: a chunk of 4096 for four channels adds 4096, not 16384.
        samples += count;
    }
    long long samples = 0;
    long long checksum = 0;

protected:
    void* loadBlock(int, int) override { return nullptr; }
    void freeBlock(void*) override {}
};

// A paced 3.1 recorder's study over a synthetic recording.
struct Synthetic : SyntheticStudy {
    explicit Synthetic(double hours, int channels, int pacedEvery = 0)
        : SyntheticStudy(options(hours, channels, pacedEvery), "3.1") {}
    // Static because its result is an argument to the base constructor, when no Synthetic object
    // exists yet to call a member on.
    static SynthOptions options(double hours, int channels, int pacedEvery) {
        SynthOptions o;
        o.duration_s = hours * 3600.0;
        o.channels = channels;
        o.pacedEvery = pacedEvery;
        o.noise = 2.0;
        return o;
    }
};

// Every block of every channel read once: what the recording itself costs.
double readAll(TSignal& signal) {
    return seconds([&] {
        for (int b = 0; b < signal.getBlockCount(); ++b)
            for (int c = 0; c < signal.getChannelCount(); ++c) {
                // Each block is released before the next is fetched, so the pass holds one block
                // at a time whatever the length of the recording.
                signal.getBlock(c, b);
                signal.releaseBlock(c, b);
            }
    });
}

// Times the same save twice over one recording: the pipeline alone, then through the form. The
// plain read is printed first as a point of comparison and is not subtracted from either figure.
void preProcessing(double hours) {
    Synthetic data(hours, 4, 50);
    std::printf("%-34s %8.3f s\n", "synthetic recording read alone", readAll(data.signal));
    TPreProcessOptions options;
    options.denoise = true;
    options.invert[1] = true;
    auto alone = [&] {
        TPreProcessPipeline pipeline(data.signal, options, "3.1");
        CountingSignal out(data.signal);
        pipeline.save(out, [](int) { return true; });
    };
    // Keeps the faster of two runs, which drops the extra cost a first pass may carry. Each run
    // builds its own pipeline and output, while the dialog is timed once, after both.
    const double engine = std::min(seconds(alone), seconds(alone));
    InertDatabase database;
    TFormPreProcess form(database);
    CountingSignal out(data.signal);
    form.setStudy(&data.study);
    form.setOutputSignal(&out);
    form.FormShow();
    // Repeats the choices set in options, inverting channel 1 and denoising, so that both timings
    // cover the same stages.
    form.invertBox(1)->setChecked(true);
    form.denoiseBox()->setChecked(true);
    // QCheckBox::setChecked does not emit clicked, so the click handler is called by hand.
    form.checkDenoiseClick();
    // Only the click is timed; building, filling and showing the form stay outside the figure.
    const double dialog = seconds([&] { form.btStartClick(); });
    report("pre-processing save (all stages)", engine, dialog);
}

void processingRun(double hours) {
    const processing::Range whole{};
    auto alone = [&] {
        // Every repeat gets a new study, built before the clock starts, so no run meets the beats
        // and classes left by the previous one.
        Synthetic first(hours, 3);
        return seconds([&] {
            TProcessingRun run(first.study, TProcessingParameters{}, storage::gatherRewrites);
            run.run(whole, processing::RangeMode::Hours48);
        });
    };
    const double engine = std::min(alone(), alone());
    // The dialog also gets a fresh study of the same length and channel count, as the engine's
    // runs have changed theirs.
    Synthetic second(hours, 3);
    InertDatabase database;
    TFormProcess form(database);
    form.setStudy(&second.study);
    form.FormShow();
    // Set after FormShow, so the 1 replaces whatever showing the form put in these fields.
    for (const char* name : {"editCurrTachyBPM", "editCurrBradyBPM", "editCurrPause",
                             "editCurrSTDepression", "editCurrSTElevation"})
        form.field(name)->setText("1");
    const double dialog = seconds([&] { form.btStartClick(); });
    report("processing run (foreground)", engine, dialog);
}

void acquisition(double hours) {
    // Named for this process: another run meanwhile (a test run of another checkout) has its own.
    const auto path = std::filesystem::temp_directory_path() /
                      ("rz_acquire_timing." + std::to_string(::getpid()) + ".ecg");
    {
        // This inner block ends before any timing, which closes the file and flushes its last
        // bytes before a source opens it.
        Synthetic data(hours, 3);
        std::ofstream file(path, std::ios::binary);
        std::vector<signed char> frames(3 * 4096);
        for (int first = 0; first < data.ecg.getSampleCount(); first += 4096) {
            // The last chunk may be short: 10,000 frames are written as 4096, 4096 and 1808. Each
            // frame takes three bytes, one for each channel.
            const int n = std::min(4096, data.ecg.getSampleCount() - first);
            data.ecg.renderFrames(first, n, frames.data());
            file.write(reinterpret_cast<const char*>(frames.data()), 3L * n);
        }
    }
    // The bare loop does the reading, appending and progress query on this thread, with no form or
    // event loop, as the baseline for the dialog.
    const double engine = seconds([&] {
        TRawFileSource source(path.string(), 3, 250, 0);
        MemorySignal signal(250, 3);
        std::vector<std::uint8_t> buffer(8192);
        source.begin();
        while (source.hasMoreData()) {
            const int n = source.read(buffer);
            signal.appendSamples(reinterpret_cast<const signed char*>(buffer.data()), n);
            source.getProgress();
        }
    });
    // A second, empty signal, so the dialog's run appends from the start as the loop above did.
    MemorySignal signal(250, 3);
    THolterStudy study;
    study.signal = &signal;
    InertDatabase database;
    TFormAcquire form(database);
    form.setStudy(&study);
    form.setSource(std::make_shared<TRawFileSource>(path.string(), 3, 250, 0));
    form.FormShow();
    const double dialog = seconds([&] {
        // The click returns while the acquisition is still going on, so the events are pumped
        // until the form reports the end. WaitForMoreEvents sleeps between events instead of
        // spinning, which keeps the wait itself from using the processor.
        form.btStartClick();
        while (!form.isAcquisitionEnded())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
    report("acquisition from a file", engine, dialog);
    std::filesystem::remove(path);
}

}  // namespace

int main(int argc, char** argv) {
    // Line buffering brings each result out as soon as it is printed, even when the output is a
    // pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Must come before the QApplication, which chooses its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    double pre = 48.0, process = 2.0, acquire = 24.0;
    // Built after the QApplication, which removes the options Qt itself recognises from argc and
    // argv.
    CommandLine args(argc, argv);
    while (!args.done()) {
        const std::string_view option = args.take();
        // A reference, so the number read next lands in the chosen variable. An option other than
        // the first two selects acquire.
        double& hours =
            option == "--hours-pre" ? pre : (option == "--hours-process" ? process : acquire);
        hours = args.number();
    }
    preProcessing(pre);
    processingRun(process);
    acquisition(acquire);
    return 0;
}
