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
//
// One line per beat: QRS time in seconds (channel-0 fiducial point, else the
// beat's start), class id, type code of its class (-1 for no class), counted
// flag (1/0), separated by blanks. Stage times and the peak resident memory go
// to standard error. The beat list and class file are written to a temporary
// folder, removed at the end.
#include <sys/resource.h>
#include <unistd.h>

#include <charconv>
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
#include "storage/TRawFileBeatClassification.h"
#include "storage/TRawFileBeatList.h"
#include "storage/TRawFileSignal.h"
#include "storage/TSignalFileHeaderReader.h"
#include "tools/synth/TSyntheticEcg.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kSignalFileHeader = 4096;

struct Options {
    std::string path;
    bool raw = false;
    int rate = 250;
    int channels = 0;
    std::string version;
    std::string beatsPath;
    double synthHours = 0.0;  // > 0: write a synthetic recording
};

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
            o.channels = args.wholeNumber();
        } else if (arg == "--version") {
            o.version = args.value();
        } else if (arg == "--beats") {
            o.beatsPath = args.value();
        } else {
            o.path = arg;
        }
    }
    if (o.path.empty()) throw std::invalid_argument("no recording file given");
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

std::unique_ptr<TSignal> openRecording(Options& o) {
    int header = 0;
    if (!o.raw) {
        THolterDatabase::StudyData study;
        THolterDatabase::PatientData patient;
        if (!TSignalFileHeaderReader::readStudyAndPatient(o.path, study, patient))
            throw std::runtime_error("cannot read the signal-file header of " + o.path);
        TSignalFileHeaderReader::checkFormat(study, o.path);
        o.rate = CommandLine::wholeNumberOf(study.ECGSamplingRate.str());
        o.channels = CommandLine::wholeNumberOf(study.ECGChannels.str());
        header = kSignalFileHeader;
    }
    auto signal = std::make_unique<TRawFileSignal<signed char>>(o.path.c_str(), o.channels, o.rate,
                                                                header, 0);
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
        std::cerr << "  " << typeCode(type) << " " << classes << "/" << beats;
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

void process(Options& o) {
    setTypeLabels();
    const std::unique_ptr<TSignal> signal = openRecording(o);
    const fs::path work =
        fs::temp_directory_path() / ("process_recording." + std::to_string(::getpid()));
    fs::create_directories(work);
    {
        TRawFileBeatList beats(signal.get(), (work / "study.beats").c_str(), 1);
        TRawFileBeatClassification classification(signal.get(), &beats,
                                                  (work / "study.class").c_str(), 1);
        THolterStudy study;
        study.signal = signal.get();
        study.beats = &beats;
        study.classification = &classification;
        study.deviceProperties["version"] = o.version;

        TProcessingRun run(study, TProcessingParameters{});
        StageClock stages;
        run.addClassificationObserver(&stages);
        const auto t0 = Clock::now();
        run.start({0.0, 0.0}, processing::defaultRangeMode(study.recordingHours()));
        const double build = secondsSince(t0);
        const auto t1 = Clock::now();
        while (run.isDetecting()) run.step();
        const double detect = secondsSince(t1);
        const auto t2 = Clock::now();
        run.finish();
        const auto t3 = Clock::now();

        std::cerr << "recording: " << signal->getChannelCount() << " channels, "
                  << signal->getSampleRate() << " Hz, " << fixed3(signal->getDuration() / 3600.0)
                  << " h\n";
        std::cerr << "beats: " << beats.getCount() << "\n";
        reportClasses(classification);
        reportStages(build, detect, t2, stages, t3);
        std::cerr << "total_s " << fixed3(std::chrono::duration<double>(t3 - t0).count()) << "\n";
        if (o.beatsPath.empty()) {
            writeBeats(study, std::cout);
        } else {
            std::ofstream out(o.beatsPath);
            writeBeats(study, out);
        }
    }
    fs::remove_all(work);
}

long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        Options o = parseArguments(argc, argv);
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
