// Writes the demonstration recording of the colour-code dialog: a short
// synthetic three-channel recording at 250 Hz with normal, ventricular and
// supraventricular beats, run through the detection engine so that its beat
// list and classes are the engine's own, in the study file formats:
//
//   make_demo_colors FOLDER   -> FOLDER/demoColores.ecg, .beats, .class
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/detection/TProcessingRun.h"
#include "model/TBeatClassification.h"
#include "model/THolterStudy.h"
#include "storage/RewriteGathering.h"
#include "storage/TRawFileBeatClassification.h"
#include "storage/TRawFileBeatList.h"
#include "storage/TRawFileSignal.h"
#include "tools/synth/TSyntheticEcg.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSignalHeaderSize = 4096;  // the signal file's header area
constexpr int kCreate = 1;

// The class types' labels as the colour groups name them.
void setTypeLabels() {
    const char* labels[TBeatClassification::kTypeCount] = {
        "Normal", "Ventricular", "Fusion", "Supra ventricular", "Marcapasos", "Indeterminado"};
    for (int type = 0; type < TBeatClassification::kTypeCount; ++type)
        TBeatClassification::setBasicTypeLabel(type, labels[type]);
}

void writeSignal(TSignal& signal) {
    SynthOptions options;
    options.channels = 3;
    options.duration_s = 40.0;
    options.ventricularEvery = 5;
    options.supraventricularEvery = 7;
    options.noise = 1.0;
    const TSyntheticEcg ecg(options);
    std::vector<signed char> frames(static_cast<std::size_t>(ecg.getSampleCount()) * 3);
    ecg.renderFrames(0, ecg.getSampleCount(), frames.data());
    signal.appendSamples(frames.data(), static_cast<int>(frames.size()));
}

void makeDemo(const fs::path& folder) {
    fs::create_directories(folder);
    setTypeLabels();
    TRawFileSignal<signed char> signal((folder / "demoColores.ecg").c_str(), 3, 250,
                                       kSignalHeaderSize, kCreate);
    signal.setResolution(8);
    signal.setRange(-4.0, 4.0);
    writeSignal(signal);
    TRawFileBeatList beats(&signal, (folder / "demoColores.beats").c_str(), kCreate);
    TRawFileBeatClassification classification(&signal, &beats,
                                              (folder / "demoColores.class").c_str(), kCreate);
    THolterStudy study;
    study.signal = &signal;
    study.beats = &beats;
    study.classification = &classification;
    TProcessingRun run(study, TProcessingParameters{}, storage::gatherRewrites);
    run.start({0.0, 0.0}, processing::defaultRangeMode(study.recordingHours()));
    while (run.isDetecting()) run.step();
    run.finish();
    classification.save();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_demo_colors FOLDER\n";
        return 2;
    }
    try {
        makeDemo(argv[1]);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "make_demo_colors: " << error.what() << "\n";
        return 1;
    }
}
