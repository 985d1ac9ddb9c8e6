// Processes a raw recording (detection, classification, every analysis) and
// writes a PNG of each result-graphics page as the study window shows it:
// graphics.png, pr.png, qt.png and qtc.png, and the four views of the
// heart-rate variability page (hrv-1.png to hrv-4.png). A development tool for looking at
// the pages; run offscreen or under Xvfb.
// Usage: result_pages_screens <out folder> <raw file> <channels> <rate>
#include <QApplication>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/analyses/TAnalysisSet.h"
#include "engine/detection/TProcessingRun.h"
#include "model/TChannel.h"
#include "model/THolterStudy.h"
#include "storage/RewriteGathering.h"
#include "storage/TRawFileBeatClassification.h"
#include "storage/TRawFileBeatList.h"
#include "storage/TRawFileSignal.h"
#include "tests/support/InertDatabase.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"
#include "views/TFrameGraphics.h"
#include "views/TFrameHRV.h"
#include "views/TFramePR.h"
#include "views/TFrameQT.h"

namespace {

namespace fs = std::filesystem;

// A raw signal is taken through detection, classification and analysis, and the finished study is
// then shown on one page after another. The signal, beats and classification must be attached to
// the study before detection starts, and the analysis set must be built on it before analyze().
// For each page, shoot() sizes, shows and fills it, then hands it to save(); further views of a
// page already shown need only a button click and another save().
void detectAndClassify(THolterStudy& study) {
    TProcessingRun run(study, TProcessingParameters{}, storage::gatherRewrites);
    run.start({0.0, 0.0}, processing::defaultRangeMode(study.recordingHours()));
    while (run.isDetecting()) run.step();
    run.finish();
}

// Pending events run first, so the layout and updates caused by setStudy() or a click have taken
// effect before the page is grabbed.
void save(QWidget& page, const fs::path& file) {
    QCoreApplication::processEvents();
    page.grab().save(QString::fromStdString(file.string()));
    std::printf("%s\n", file.c_str());
}

// A template because setStudy() is called on the concrete page type, which a plain QWidget
// reference would not offer.
template <class Page>
void shoot(THolterStudy& study, const fs::path& file, Page& page) {
    page.resize(1280, 900);
    page.show();
    page.setStudy(&study);
    save(page, file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: result_pages_screens <out folder> <raw file> <channels> <rate>\n");
        return 2;
    }
    QApplication application(argc, argv);
    useTestTypeLabels();
    const fs::path out = argv[1];
    fs::create_directories(out);
    TRawFileSignal<signed char> signal(argv[2], std::stoi(argv[3]), std::stoi(argv[4]), 0,
                                       storage::RawFile::kOpenExisting);
    const char* names[] = {"MLII", "V5", "III", "V1"};
    for (int c = 0; c < signal.getChannelCount(); ++c) signal.getChannel(c)->setName(names[c]);
    // The beat and classification files are working copies in a temporary folder. It is declared
    // before the objects that use them, so it is destroyed after them.
    const TempFolder work;
    TRawFileBeatList beats(&signal, work.file("study.beats").c_str(), 1);
    TRawFileBeatClassification classification(&signal, &beats, work.file("study.class").c_str(), 1);
    THolterStudy study;
    // The study gets plain pointers to these locals; it is declared after them and so is destroyed
    // first.
    study.signal = &signal;
    study.beats = &beats;
    study.classification = &classification;
    study.recordingDateTime = "20240105083000";
    detectAndClassify(study);
    InertDatabase database;
    TAnalysisSet analyses(study, database);
    study.analyze(nullptr);

    TFrameGraphics graphics;
    shoot(study, out / "graphics.png", graphics);
    TFramePR pr;
    shoot(study, out / "pr.png", pr);
    TFrameQT qt;
    shoot(study, out / "qt.png", qt);
    // The same page is switched by its own button and keeps its size and study, so save() is
    // enough.
    qt.btGraphicsQTc->click();
    save(qt, out / "qtc.png");
    TFrameHRV hrv;
    shoot(study, out / "hrv-1.png", hrv);
    // shoot() has already written hrv-1.png. The counter is raised before it is used, so the three
    // clicks write hrv-2.png, hrv-3.png and hrv-4.png.
    int view = 1;
    for (QAbstractButton* button : {hrv.btGraphicsTime, hrv.btTableFreq, hrv.btGraphicsFreq}) {
        button->click();
        save(hrv, out / ("hrv-" + std::to_string(++view) + ".png"));
    }
    return 0;
}
