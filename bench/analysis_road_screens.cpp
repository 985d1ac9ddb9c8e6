// Takes a recording down the analysis road through the real dialogs, as the
// main window's roads do, and writes a PNG of each dialog at its main
// moments: acquisition from a raw file, pre-processing save, processing (into
// background mode and out of it during the run) and the manual ST
// measurement. Run under Xvfb (or offscreen).
// Usage: analysis_road_screens <out folder> <raw file> <channels> <rate>
//        analysis_road_screens <out folder> --synthetic <hours>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ScreenTool.h"
#include "app/dialogs/TFormAcquire.h"
#include "app/dialogs/TFormPreProcess.h"
#include "app/dialogs/TFormProcess.h"
#include "app/dialogs/TFormUserSTMeasure.h"
#include "devices/TRawFileSource.h"
#include "model/THolterStudy.h"
#include "storage/TRawFileSignal.h"
#include "tests/support/InertDatabase.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/TestTypeLabels.h"
#include "tools/synth/TSyntheticEcg.h"

namespace {

namespace fs = std::filesystem;

// Neither global owns anything the tool needs: main sets both before the first Road is built,
// because shoot dereferences the pointer and Road's constructor makes its file path from the
// folder.
const ScreenTool* screens = nullptr;
fs::path outFolder;

// Pending events are handled between showing and grabbing, so that queued layout and updates reach
// the widget before its picture is taken. The widget stays shown afterwards.
void shoot(QWidget& widget, const char* name) {
    widget.show();
    QCoreApplication::processEvents();
    screens->save(widget, name);
}

// Tests the condition before the first round of events, so one already met returns at once. The
// wait has no time limit of its own.
void waitFor(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Leaves the channel count and rate at the defaults of SynthOptions. These have to agree with the
// 3 channels the buffer is sized for and with the 3 and 250 that main passes to Road.
std::string writeSynthetic(double hours) {
    SynthOptions options;
    options.duration_s = hours * 3600.0;
    options.noise = 1.5;
    options.ventricularEvery = 23;
    const TSyntheticEcg ecg(options);
    const fs::path path = outFolder / "synthetic.raw";
    std::ofstream file(path, std::ios::binary);
    std::vector<signed char> frames(3 * 4096);
    for (int first = 0; first < ecg.getSampleCount(); first += 4096) {
        const int n = std::min(4096, ecg.getSampleCount() - first);
        ecg.renderFrames(first, n, frames.data());
        file.write(reinterpret_cast<const char*>(frames.data()), 3L * n);
    }
    return path.string();
}

// Owns one study and everything it points to while the dialogs work on it in turn. The steps must
// run in the order acquire, preProcess, process, measureST: the first fills the recording, the
// second moves the study onto the processed signal and gives it an empty beat list and
// classification, and the last two work on those.
class Road {
public:
    Road(int channels, int rate)
        : recording(new TRawFileSignal<signed char>((outFolder / "study.ecg").c_str(), channels,
                                                    rate, 4096, 1)) {
        useTestTypeLabels();
        recording->setRange(-4.0, 4.0);
        study.signal = recording.get();
        study.recordingDateTime = "20261212083000";
    }

    void acquire(const std::string& raw) {
        TFormAcquire form(database);
        form.setStudy(&study);
        // The source takes its format from the recording, so the bytes read and the signal they
        // are appended to agree on channels and rate.
        form.setSource(std::make_shared<TRawFileSource>(raw, recording->getChannelCount(),
                                                        recording->getSampleRate(), 0));
        form.FormShow();
        shoot(form, "1-acquire-ready.png");
        form.btStartClick();
        // The acquisition goes on after the click returns; without this wait the next picture and
        // the printed count could come too early.
        waitFor([&] { return form.isAcquisitionEnded(); });
        shoot(form, "2-acquire-done.png");
        std::printf("acquisition result %d, %d samples\n", form.result(),
                    recording->getSampleCount());
    }

    void preProcess() {
        output.reset(new TRawFileSignal<signed char>((outFolder / "work.ecg").c_str(),
                                                     recording->getChannelCount(),
                                                     recording->getSampleRate(), 4096, 1));
        TFormPreProcess form(database);
        form.setStudy(&study);
        form.setOutputSignal(output.get());
        form.FormShow();
        form.denoiseBox()->setChecked(true);
        form.checkDenoiseClick();
        shoot(form, "3-preprocess-denoise.png");
        form.btStartClick();
        // There is no waitFor here as there is in acquire: the picture relies on the save being
        // finished when btStartClick returns.
        shoot(form, "4-preprocess-saved.png");
        form.btContinueClick();
        std::printf("pre-processing result %d, %d samples out\n", form.result(),
                    output->getSampleCount());
        // Switched only after the form is done, since the form reads the recording through the
        // study while it writes the output. The beats and classification are built over the output
        // too, so later steps see a single signal.
        study.signal = output.get();
        beats = std::make_unique<MemoryBeatList>(output.get());
        classification = std::make_unique<MemoryBeatClassification>(output.get(), beats.get());
        study.beats = beats.get();
        study.classification = classification.get();
    }

    void process() {
        TFormProcess form(database);
        form.setStudy(&study);
        form.FormShow();
        // Fills only the fields left blank by FormShow; a value already there is kept.
        for (const char* name : {"editCurrTachyBPM", "editCurrBradyBPM", "editCurrPause",
                                 "editCurrSTDepression", "editCurrSTElevation"})
            if (form.field(name)->text().isEmpty()) form.field(name)->setText("1");
        shoot(form, "5-process-ready.png");
        int step = 0;
        QTimer during;
        // Runs inside btStartClick, whenever the processing lets events through. At 200 ms a tick,
        // step 2 comes at about 400 ms and sends the form to the background, and step 4 at about
        // 800 ms brings it back for its picture. A run that ends sooner leaves out the later
        // steps.
        QObject::connect(&during, &QTimer::timeout, [&] {
            ++step;
            if (step == 2) {
                form.btBackgroundClick();
                std::printf("background: %d, tip \"%s\"\n", form.isInBackground(),
                            form.trayTip().toUtf8().constData());
            } else if (step == 4) {
                form.trayIconMessage();
                shoot(form, "6-process-running.png");
            }
        });
        during.start(200);
        form.show();
        form.btStartClick();
        std::printf("processing result %d, %d beats, %d classes\n", form.result(),
                    beats->getCount(), classification->getClassCount());
    }

    void measureST() {
        TFormUserSTMeasure form;
        form.setStudy(&study);
        form.FormShow();
        shoot(form, "7-st-ready.png");
        bool shot = false;
        QTimer during;
        QObject::connect(&during, &QTimer::timeout, [&] {
            if (!shot && form.gauge()->value() > 40) {
                // Set so that later ticks, which also find the gauge above 40, do not take the
                // picture again over the first.
                shot = true;
                shoot(form, "8-st-running.png");
            }
        });
        // An interval of 0 fires each time the event loop has dealt with its pending events, so
        // the gauge is checked often enough to catch it soon after it passes 40.
        during.start(0);
        form.btStartClick();
        std::printf("ST result %d\n", form.result());
    }

private:
    InertDatabase database;
    std::unique_ptr<TRawFileSignal<signed char>> recording;
    std::unique_ptr<TRawFileSignal<signed char>> output;
    std::unique_ptr<MemoryBeatList> beats;
    std::unique_ptr<MemoryBeatClassification> classification;
    // Declared last and so destroyed first, while the signals, beats and classification it points
    // to still exist.
    THolterStudy study;
};

}  // namespace

int main(int argc, char** argv) {
    // Consumes the first argument as the output folder, so the next one taken is the raw file or
    // --synthetic.
    ScreenTool tool(argc, argv);
    screens = &tool;
    outFolder = tool.folder();
    CommandLine& args = tool.arguments();
    std::string raw;
    // These values serve the synthetic recording; a raw file carries its own on the command line,
    // channels before rate.
    int channels = 3, rate = 250;
    const std::string_view second = args.take();
    if (second == "--synthetic") {
        raw = writeSynthetic(args.number());
    } else {
        raw = std::string(second);
        channels = args.wholeNumber();
        rate = args.wholeNumber();
    }
    Road road(channels, rate);
    road.acquire(raw);
    road.preProcess();
    road.process();
    road.measureST();
    return 0;
}
