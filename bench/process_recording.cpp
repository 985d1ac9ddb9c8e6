// Runs detection and classification over one recording and reports what the
// engine made of it and what that cost. A measuring tool for the engine.
//
//   process_recording [options] FILE.ecg               a signal file (XML header)
//   process_recording [options] --raw RATE CHANNELS FILE   interleaved signed 8-bit
//   process_recording --make-synthetic HOURS CHANNELS FILE writes a synthetic raw
//                                                          recording (250 Hz) and ends
// Options:
//   --version TEXT   recorder version (from "3" on, -128 marks pacemaker spikes)
//   --beats FILE     where the beat lines go (default: standard output)
//   --serial         detects every channel on the calling thread (by default
//                    each channel has a thread of its own when the process may
//                    run on more than one core); the beats are the same
//
// One line per beat: QRS time in seconds (channel-0 fiducial point, else the
// beat's start), class id, type code of its class (-1 for no class), counted
// flag (1/0), separated by blanks. The range processed (seconds and the rule
// that chose it), the samples read, a warning when the rule leaves part of the
// recording out, the classes by type, stage times and the peak resident
// memory go to standard error. The beat list and class file are written to a
// temporary folder, removed on every way out. Bad arguments print the usage
// and exit with 2; failures exit with 1.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/CommandLine.h"
#include "engine/detection/IBeatClassificatorObserver.h"
#include "engine/detection/TProcessingRun.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/THolterStudy.h"
#include "storage/RewriteGathering.h"
#include "storage/TRawFileBeatClassification.h"
#include "storage/TRawFileBeatList.h"
#include "storage/TRawFileSignal.h"
#include "storage/TSignalFileHeaderReader.h"
#include "tools/synth/TSyntheticEcg.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kSignalFileHeader = 4096;

constexpr const char* kUsage =
    "usage: process_recording [--version TEXT] [--beats FILE] [--serial] (FILE.ecg | --raw RATE "
    "CHANNELS "
    "FILE)\n       process_recording --make-synthetic HOURS CHANNELS FILE";

// Names of the basic beat types, by type code.
constexpr const char* kTypeNames[] = {"normal",           "ventricular", "fusion",
                                      "supraventricular", "paced",       "indeterminate"};

struct Options {
    std::string path;
    bool raw = false;
    int rate = 250;
    int channels = 0;
    std::string version;
    std::string beatsPath;
    bool serial = false;
    double synthHours = 0.0;  // > 0: write a synthetic recording
};

void checkOptions(const Options& o) {
    if (o.path.empty()) throw std::invalid_argument("no recording file given");
    const bool needsChannels = o.raw || o.synthHours > 0.0;
    if (needsChannels && (o.channels < 1 || o.channels > TSignal::kMaxChannels))
        throw std::invalid_argument("channels must be 1 to 4");
    if (o.raw && o.rate < 1)
        throw std::invalid_argument("the rate must be a positive number of Hz");
}

Options parseArguments(int argc, char** argv) {
    CommandLine args(argc, argv);
    Options o;
    while (!args.done()) {
        const std::string_view arg = args.take();
        if (arg == "--raw") {
            o.raw = true;
            o.rate = args.wholeNumber();
            o.channels = args.wholeNumber();
        } else if (arg == "--make-synthetic") {
            o.synthHours = args.number();
            if (!(o.synthHours > 0.0)) throw std::invalid_argument("hours must be positive");
            o.channels = args.wholeNumber();
        } else if (arg == "--version") {
            o.version = args.value();
        } else if (arg == "--beats") {
            o.beatsPath = args.value();
        } else if (arg == "--serial") {
            o.serial = true;
        } else if (arg.starts_with("-") || !o.path.empty()) {
            throw std::invalid_argument("unexpected argument: " + std::string(arg));
        } else {
            o.path = arg;
        }
    }
    checkOptions(o);
    return o;
}

// A day-like rhythm: mostly normal beats, a ventricular beat in 300 and a
// supraventricular one in 700.
void writeSynthetic(const Options& o) {
    SynthOptions s;
    s.channels = o.channels;
    s.duration_s = o.synthHours * 3600.0;
    s.ventricularEvery = 300;
    s.supraventricularEvery = 700;
    s.noise = 1.0;
    s.wander = 4.0;
    const TSyntheticEcg ecg(s);
    std::ofstream out(o.path, std::ios::binary);
    constexpr int kFrames = 1 << 16;
    std::vector<signed char> frames(static_cast<std::size_t>(kFrames) * o.channels);
    for (int first = 0; first < ecg.getSampleCount(); first += kFrames) {
        const int count = std::min(kFrames, ecg.getSampleCount() - first);
        ecg.renderFrames(first, count, frames.data());
        out.write(reinterpret_cast<const char*>(frames.data()),
                  static_cast<std::streamsize>(count) * o.channels);
    }
    if (!out) throw std::runtime_error("cannot write " + o.path);
    std::cerr << "wrote " << ecg.getBeats().size() << " beats, " << ecg.getSampleCount()
              << " frames to " << o.path << "\n";
}

// The rate and channel count of a signal file, from its header.
void readHeader(Options& o) {
    THolterDatabase::StudyData study;
    THolterDatabase::PatientData patient;
    if (!TSignalFileHeaderReader::readStudyAndPatient(o.path, study, patient))
        throw std::runtime_error("error opening file: " + o.path + " (no signal-file header)");
    TSignalFileHeaderReader::checkFormat(study, o.path);
    o.rate = CommandLine::wholeNumberOf(study.ECGSamplingRate.str());
    o.channels = CommandLine::wholeNumberOf(study.ECGChannels.str());
}

std::unique_ptr<TSignal> openRecording(Options& o) {
    if (!o.raw) readHeader(o);
    const int header = o.raw ? 0 : kSignalFileHeader;
    std::unique_ptr<TSignal> signal;
    try {
        signal = std::make_unique<TRawFileSignal<signed char>>(
            o.path.c_str(), o.channels, o.rate, header, storage::RawFile::kOpenExisting);
    } catch (const std::exception&) {
        throw std::runtime_error("error opening file: " + o.path);
    }
    signal->setRange(-4.0, 4.0);
    if (TProcessingRun::isPacemakerCapable(o.version)) {
        signal->setMarkerValue(TSignal::kEightBitMarker);
        signal->setPacemaker(true);
    }
    return signal;
}

void setTypeLabels() {
    for (int type = 0; type < TBeatClassification::kTypeCount; ++type)
        TBeatClassification::setBasicTypeLabel(type, typeLabel(type));
}

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Times the end-of-run stages by the first notice of each.
class StageClock : public IBeatClassificatorObserver {
public:
    void classificationProgress(TBeatClassificator*, const char* stage, double) override {
        if (stage != current) {
            marks.push_back({stage, Clock::now()});
            current = stage;
        }
    }
    std::vector<std::pair<std::string, Clock::time_point>> marks;
    std::string current;
};

std::string fixed3(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    return std::string(text, result.ptr);
}

double qrsTime(const TBeat& beat) {
    return beat.hasChannelValue(0, TBeat::FIDUCIAL) ? beat.getChannelValue(0, TBeat::FIDUCIAL)
                                                    : beat.time;
}

void writeBeats(const THolterStudy& study, std::ostream& out) {
    TBeat beat;
    for (int i = 0; i < study.beats->getCount(); ++i) {
        if (!study.beats->getBeat(i, beat)) continue;
        const TBeatClass* c =
            beat.classId > 0 ? study.classification->getClass(beat.classId) : nullptr;
        out << fixed3(qrsTime(beat)) << ' ' << beat.classId << ' ' << (c ? c->getType() : -1) << ' '
            << (beat.counted ? 1 : 0) << '\n';
    }
}

void reportClasses(TBeatClassification& classification) {
    std::cerr << "classes: " << classification.getClassCount();
    for (int type = 0; type < TBeatClassification::kTypeCount; ++type) {
        int classes = 0;
        int beats = 0;
        for (TBeatClass* c = classification.getFirstClass(); c; c = classification.getNextClass())
            if (c->getType() == type) {
                ++classes;
                beats += c->getBeatCount();
            }
        std::cerr << "  " << kTypeNames[type] << " " << classes << "/" << beats;
    }
    std::cerr << "  (classes/beats by type)\n";
}

void reportStages(double build, double detect, Clock::time_point finishStart,
                  const StageClock& stages, Clock::time_point finishEnd) {
    std::cerr << "stage build_s " << fixed3(build) << "\n";
    std::cerr << "stage detection_s " << fixed3(detect)
              << "  (resampling, wavelets, detection, beat building, clustering)\n";
    Clock::time_point from = finishStart;
    std::string name = "detector-finish";
    for (const auto& [stage, at] : stages.marks) {
        std::cerr << "stage " << name << "_s "
                  << fixed3(std::chrono::duration<double>(at - from).count()) << "\n";
        name = stage;
        from = at;
    }
    std::cerr << "stage " << name << "_s "
              << fixed3(std::chrono::duration<double>(finishEnd - from).count()) << "\n";
}

// The folder of the run's beat list and class file, removed with everything
// in it however the run ends.
class TempFolder {
public:
    TempFolder()
        : path(fs::temp_directory_path() / ("process_recording." + std::to_string(::getpid()))) {
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path path;
};

const char* ruleName(processing::RangeMode mode) {
    switch (mode) {
        case processing::RangeMode::Hours24:
            return "24 h rule";
        case processing::RangeMode::Hours48:
            return "48 h rule";
        case processing::RangeMode::Selection:
            break;
    }
    return "selection";
}

// What the run covered: its range, the rule, the samples read per channel,
// and a warning when the rule leaves the rest of the recording out.
void reportRange(const TProcessingRun& run, double reachedTime, processing::RangeMode mode,
                 const TSignal& signal) {
    const processing::Range& range = run.getRange();
    const int first = signal.secondsToSamples(range.start);
    const long long reached = static_cast<long long>(reachedTime * signal.getSampleRate());
    const long long read = std::min<long long>(reached, signal.getSampleCount()) - first;
    std::cerr << "range: " << fixed3(range.start) << " s to " << fixed3(range.end) << " s ("
              << ruleName(mode) << ")\n";
    std::cerr << "samples read: " << read << " of " << signal.getSampleCount() << " per channel\n";
    if (range.end < signal.getDuration())
        std::cerr << "warning: the " << ruleName(mode) << " leaves out "
                  << fixed3(signal.getDuration() - range.end) << " s of the recording (from "
                  << fixed3(range.end) << " s on)\n";
}

void process(Options& o) {
    setTypeLabels();
    const std::unique_ptr<TSignal> signal = openRecording(o);
    const TempFolder work;
    {
        TRawFileBeatList beats(signal.get(), (work.path / "study.beats").c_str(), 1);
        TRawFileBeatClassification classification(signal.get(), &beats,
                                                  (work.path / "study.class").c_str(), 1);
        THolterStudy study;
        study.signal = signal.get();
        study.beats = &beats;
        study.classification = &classification;
        study.deviceProperties["version"] = o.version;

        TProcessingRun run(study, TProcessingParameters{}, storage::gatherRewrites);
        if (o.serial) run.setParallel(false);
        StageClock stages;
        run.addClassificationObserver(&stages);
        const auto t0 = Clock::now();
        const processing::RangeMode mode = processing::defaultRangeMode(study.recordingHours());
        run.start({0.0, 0.0}, mode);
        const double build = secondsSince(t0);
        const auto t1 = Clock::now();
        while (run.isDetecting()) run.step();
        const double detect = secondsSince(t1);
        const auto t2 = Clock::now();
        const double reachedTime = run.getCurrentTime();
        run.finish();
        const auto t3 = Clock::now();

        std::cerr << "recording: " << signal->getChannelCount() << " channels, "
                  << signal->getSampleRate() << " Hz, " << fixed3(signal->getDuration() / 3600.0)
                  << " h\n";
        reportRange(run, reachedTime, mode, *signal);
        std::cerr << "beats: " << beats.getCount() << "\n";
        reportClasses(classification);
        reportStages(build, detect, t2, stages, t3);
        std::cerr << "total_s " << fixed3(std::chrono::duration<double>(t3 - t0).count()) << "\n";
        if (o.beatsPath.empty()) {
            writeBeats(study, std::cout);
        } else {
            std::ofstream out(o.beatsPath);
            if (!out) throw std::runtime_error("error opening file: " + o.beatsPath);
            writeBeats(study, out);
            if (!out) throw std::runtime_error("error writing file: " + o.beatsPath);
        }
    }
}

long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        Options o;
        try {
            o = parseArguments(argc, argv);
        } catch (const std::invalid_argument& e) {  // a mistake in the command line
            std::cerr << "process_recording: " << e.what() << "\n" << kUsage << "\n";
            return 2;
        }
        if (o.synthHours > 0.0)
            writeSynthetic(o);
        else
            process(o);
        std::cerr << "peak_rss_MB " << fixed3(peakResidentKilobytes() / 1024.0) << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "process_recording: " << e.what() << "\n";
        return 1;
    }
}
