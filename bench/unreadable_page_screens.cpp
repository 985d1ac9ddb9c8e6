// Writes a PNG of the study window whose results could not be read because
// the study database folder did not answer, in the language of the user's
// locale: each page of results (the arrhythmia page's tree and list, the
// tables, the graphics) covered by the notice that says so, the ECG strip
// below it as it is; then the arrhythmia page once they were read. Run
// under Xvfb.
// Usage: unreadable_page_screens <out folder>
#include <QApplication>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ScreenTool.h"
#include "app/pages/StudyView.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/shell/ReviewPages.h"
#include "app/shell/TMDIChild.h"
#include "engine/analyses/TAnalysisSet.h"
#include "model/THolterStudy.h"
#include "platform/qtcore/LocaleLanguage.h"
#include "tests/support/BeatSequence.h"
#include "tests/support/InertDatabase.h"
#include "tests/support/MemorySignal.h"

namespace {

const std::filesystem::path kFolder = "/media/usb0/Ravudu/ReridavoZuvoru";
constexpr int kRate = 250;
constexpr int kSeconds = 600;

// Two channels with a spike where each beat of the sequence is.
std::vector<std::vector<int>> spikes() {
    std::vector<std::vector<int>> channels(2, std::vector<int>(kRate * kSeconds, 0));
    for (double beat = 1.05; beat < kSeconds; beat += 0.8) {
        const int at = static_cast<int>(std::lround(beat * kRate));
        for (std::vector<int>& channel : channels)
            for (int i = -3; i <= 3; ++i) channel[at + i] = 90 - 25 * std::abs(i);
    }
    return channels;
}

}  // namespace

int main(int argc, char** argv) {
    const ScreenTool tool(argc, argv);
    platform::applyLocaleLanguage();
    MemorySignal signal(kRate, spikes());
    BeatSequence sequence(&signal);
    std::string rhythm;
    for (double beat = 1.0; beat < kSeconds - 1; beat += 0.8) rhythm += beat < 300 ? "N " : "V ";
    sequence.add(rhythm);
    THolterStudy study;
    study.signal = &signal;
    study.beats = &sequence.beats();
    study.classification = &sequence.classification();
    study.recordingDateTime = "20261212083000";
    InertDatabase database;
    auto analyses = std::make_unique<TAnalysisSet>(study, database);
    study.analyze(nullptr);
    TStudyPageRegistry pages;
    registerReviewPages(pages);
    TMDIChild window(database, pages);
    window.setWindowTitle(QStringLiteral("Reridavo Zuvoru"));
    window.resize(1100, 700);
    window.setStudy(&study);
    window.takeAnalyses(std::move(analyses));
    window.show();
    window.showResultsUnreadable(kFolder);
    const struct {
        StudyView view;
        const char* name;
    } shots[] = {{StudyView::Arrhythmia, "1-arrhythmia-unreadable.png"},
                 {StudyView::Tables, "2-tables-unreadable.png"},
                 {StudyView::Graphics, "3-graphics-unreadable.png"}};
    for (const auto& shot : shots) {
        window.showView(shot.view);
        QApplication::processEvents();
        tool.save(window, shot.name);
    }
    window.showResultsRead();
    window.showView(StudyView::Arrhythmia);
    QApplication::processEvents();
    tool.save(window, "4-arrhythmia-read.png");
    return 0;
}
