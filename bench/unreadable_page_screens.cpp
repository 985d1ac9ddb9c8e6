// Writes PNGs of the main window over a study whose results cannot be read
// because the study database folder does not answer, in the language of
// the user's locale: a class edit left them out of date, and the update
// that the arrhythmia page, then the tables page, ask for is refused (a
// read of the run refused, as the door refuses it): the window with its box
// up and the box, the page covered by the words that say so once the box
// is answered; then, the folder answering, the pages filled by the update
// pass. Run under Xvfb.
// Usage: unreadable_page_screens <out folder>
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ScreenTool.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/roads/TStudyRunDialogs.h"
#include "app/shell/ReviewPages.h"
#include "app/shell/TMDIChild.h"
#include "app/shell/TMainForm.h"
#include "engine/analyses/TAnalysisSet.h"
#include "model/THolterAnalysis.h"
#include "model/THolterStudy.h"
#include "platform/door/HeldFolders.h"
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

// A part of the run whose reads the folder refuses while `refusing`,
// halfway through the beats.
class RefusedReads : public THolterAnalysis {
public:
    void begin() override { beats = 0; }
    void processBeat(const TBeat&) override {
        if (refusing && ++beats > 300) throw platform::EFolderUnreachable(kFolder);
    }
    void end() override {}
    bool refusing = false;

private:
    int beats = 0;
};

// Runs `act`; the box it brings up is photographed with the window behind
// it and answered.
void photographedBox(const ScreenTool& tool, QWidget& window, const std::string& name,
                     const std::function<void()>& act) {
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr || !box->isVisible()) return;
        look.stop();
        tool.save(window, name + "-window.png");
        tool.save(*box, name + "-box.png");
        box->close();
    });
    look.start(50);
    act();
}

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    const ScreenTool tool(argc, argv);
    platform::applyLocaleLanguage();
    registerReviewPages(TStudyPageRegistry::instance());
    MemorySignal signal(kRate, spikes());
    BeatSequence sequence(&signal);
    std::string rhythm;
    for (double beat = 1.0; beat < kSeconds - 1; beat += 0.8) rhythm += "N ";
    sequence.add(rhythm);
    RefusedReads reads;
    THolterStudy study;
    study.signal = &signal;
    study.beats = &sequence.beats();
    study.classification = &sequence.classification();
    study.recordingDateTime = "20261212083000";
    study.studyDateTime = "20261212100000";
    study.studyData["patient/name"] = "Ana";
    study.studyData["patient/surname"] = "García";
    study.addAnalysis("readsRefused", &reads);
    auto owned = std::make_unique<InertDatabase>();
    InertDatabase& database = *owned;
    TStudyRunDialogs dialogs(database);
    auto analyses = std::make_unique<TAnalysisSet>(study, database);
    study.analyze(nullptr);
    TMainForm window(std::move(owned), dialogs);
    window.resize(1100, 760);
    window.show();
    TMDIChild& child = window.openStudyWindow(study, std::move(analyses));
    settle();

    study.setModified();
    reads.refusing = true;
    photographedBox(tool, window, "1-arrhythmia-refused",
                    [&] { window.action(MainAction::ShowArrhythmia)->trigger(); });
    settle();
    tool.save(window, "2-arrhythmia-unreadable.png");
    photographedBox(tool, window, "3-tables-refused",
                    [&] { window.action(MainAction::ShowTables)->trigger(); });
    settle();
    tool.save(window, "4-tables-unreadable.png");

    reads.refusing = false;
    while (!child.resultsNotice().empty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    settle();
    tool.save(window, "5-tables-read.png");
    window.action(MainAction::ShowArrhythmia)->trigger();
    settle();
    tool.save(window, "6-arrhythmia-read.png");
    return 0;
}
