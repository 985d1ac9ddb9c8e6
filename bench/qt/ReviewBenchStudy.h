#pragma once

#include <QTemporaryDir>
#include <memory>

#include "bench/BenchScale.h"
#include "model/THolterStudy.h"
#include "tools/components_demo/SyntheticStudy.h"

// The study the review-page benchmarks measure on: a synthetic 48-hour,
// 4-channel, 250 Hz recording in study files of a temporary folder, with
// about 200,000 beats in 200 classes, labelled with the colour-group types.
struct ReviewBenchStudy {
    QTemporaryDir folder;
    std::unique_ptr<SyntheticStudy> synthetic;
    THolterStudy study;

    ReviewBenchStudy() {
        useColourGroupTypeLabels();
        SyntheticStudy::Options options;
        options.classCount = 200;
        options.hours = benchScale::sized(options.hours);
        synthetic = std::make_unique<SyntheticStudy>(folder.path().toStdString(), options);
        study.signal = &synthetic->signal();
        study.beats = &synthetic->beats();
        study.classification = &synthetic->classes();
    }
};
