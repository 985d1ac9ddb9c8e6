#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/pages/IBeatFollowingPage.h"
#include "app/pages/IBeatPickingPage.h"
#include "app/pages/IConclusionPage.h"
#include "app/pages/IEcgStripPage.h"
#include "app/pages/IEventListPage.h"
#include "app/pages/IReportPreviewPage.h"
#include "app/pages/IReportSummaryPage.h"
#include "app/pages/IRhythmEventPage.h"
#include "app/pages/ITimePickingPage.h"
#include "app/pages/TStudyPage.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/roads/IStudyRunDialogs.h"
#include "app/shell/TMDIChild.h"
#include "model/THolterStudy.h"
#include "storage/TRawFileHolterDatabase.h"
#include "tests/support/InertDatabase.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

class TSyntheticEcg;

// The question asked once a new study's recording is in: process it now?
inline constexpr const char* kAskProcess =
    "A continuación se procesará el ECG. Si lo desea puede dejar esta etapa para un momento "
    "posterior ¿Desea procesar el ECG ahora?";

// A page of the study window in every role, that records what the window
// asked of it and answers the queries with fixed values.
class RecordingPage : public TStudyPage,
                      public IBeatPickingPage,
                      public IBeatFollowingPage,
                      public IEcgStripPage,
                      public IEventListPage,
                      public IRhythmEventPage,
                      public ITimePickingPage,
                      public IReportPreviewPage,
                      public IConclusionPage,
                      public IReportSummaryPage {
public:
    RecordingPage(StudyView view, QWidget* parent, IStudyPageEvents& events)
        : view(view), pageWidget(std::make_unique<QWidget>(parent)), events(events) {}
    QWidget* widget() override { return pageWidget.get(); }
    void setStudy(THolterStudy* study) override { this->study = study; }
    int selectedBeatId() const override { return beatId; }
    void selectBeat(int id) override { calls.push_back("selectBeat " + std::to_string(id)); }
    void showBeat(int id) override { calls.push_back("showBeat " + std::to_string(id)); }
    double visibleSpan() const override { return span; }
    report::StudyWindowStrip reportStrip() const override { return {}; }
    double signalStart() const override { return start; }
    void setStartTime(double s) override { startTime = s; }
    void setHighlight(double a, double b) override { highlight = {a, b}; }
    int selectedEventIndex() const override { return eventIndex; }
    void updateEvents() override { calls.push_back("updateEvents"); }
    double selectedEventStart() const override { return eventStart; }
    double selectedEventEnd() const override { return eventEnd; }
    double selectedTime() const override { return time; }
    void refreshHeadings() override {}
    void generateReport() override { calls.push_back("generateReport"); }
    void saveReport() override { calls.push_back("saveReport"); }
    void printReport() override { calls.push_back("printReport"); }
    void scrollVertically(int) override {}
    void updateView() override { calls.push_back("updateView"); }
    bool isDataButtonDown() const override { return dataDown; }
    void setDataButtonDown(bool down) override { dataDown = down; }
    void raise(TPageEvent event) { events.pageEvent(view, event); }

    THolterStudy* study = nullptr;
    std::vector<std::string> calls;
    int beatId = -1, eventIndex = -1;
    double span = 10.0, start = 0.0, startTime = -1.0, eventStart = 0.0, eventEnd = 0.0, time = 0.0;
    std::pair<double, double> highlight{-1.0, -1.0};
    bool dataDown = false;

private:
    StudyView view;
    std::unique_ptr<QWidget> pageWidget;
    IStudyPageEvents& events;
};

// Registers a RecordingPage under every view for its life and keeps the
// last page made per view.
class RecordingPages {
public:
    RecordingPages();
    ~RecordingPages();
    RecordingPage& operator[](StudyView view) { return *made.at(view); }
    TStudyPageRegistry registry;
    std::map<StudyView, RecordingPage*> made;
};

// The roles the page of `view` has in `window`, by name ("ECG strip",
// "beat picking", ...), in a fixed order.
std::vector<std::string> pageRoles(const TMDIChild& window, StudyView view);

// A database with a study list, patients and open studies held in memory.
class ListedDatabase : public InertDatabase {
public:
    bool getFirstStudy(StudyData& out) override;
    bool getNextStudy(StudyData& out) override;
    bool findPatient(int number, PatientData& out) override;
    bool isStudyOpen(int number) override;
    void closeStudy(THolterStudy* study) override { closed.push_back(study); }
    void rebuildStudyTable() override { calls.push_back("rebuildStudyTable"); }
    void rebuildPatientTable() override { calls.push_back("rebuildPatientTable"); }
    void resetDefaultReportOptions() override { calls.push_back("resetDefaultReportOptions"); }

    void addStudy(int id, int status, const char* start, const char* surname, const char* name);

    std::vector<StudyData> studies;
    std::map<int, PatientData> patients;
    std::vector<int> open;
    std::vector<THolterStudy*> closed;
    std::vector<std::string> calls;

private:
    std::size_t cursor = 0;
};

// A real study database in a temporary folder, with studies made as the
// new-study workflow makes them: patient, study record, a short 3-channel
// recording, and a state.
class TempDatabase {
public:
    TempDatabase();
    ~TempDatabase();
    // The number of a new closed study in `status` with `seconds` of signal.
    int addStudy(int status, int seconds = 60);
    // The same over a synthetic recording, at its rate and channel count.
    int addStudy(int status, const TSyntheticEcg& recording);
    // A new closed processed study of `beats` beats (a multiple of ten)
    // and some seconds more, more beats than the beat list holds read at
    // once (a run reads its first ones again from the folder): normal beats
    // at 75 bpm in class 1, with an early pair every ten beats in class 2.
    int addStudyWithEarlyPairs(int beats = 290);
    std::filesystem::path file(int number, const std::string& extension) const;
    // Working signal files left in the folder.
    int workingFiles() const;
    // Closes the database and opens it again as the program's next start
    // would, after this process ended (endThisProcessesMarks).
    void reopenAsTheNextStart();

    TempFolder temp;
    ScopedEnv dataDir;
    ScopedEnv configDir;
    std::unique_ptr<TRawFileHolterDatabase> db;

private:
    int makeStudy(int status, int channels, int rate, const std::function<void(TSignal&)>& fill);
};

// The processing road's dialogs as a script: results and what each step does.
class ScriptedRun : public IStudyRunDialogs {
public:
    platform::ModalResult preProcess(THolterStudy& study, TSignal& output) override;
    platform::ModalResult process(THolterStudy& study) override;
    bool measureST(THolterStudy& study) override;

    platform::ModalResult preProcessResult = platform::ModalResult::Ignore;
    platform::ModalResult processResult = platform::ModalResult::Ok;
    bool stStarted = false;
    std::vector<std::string> steps;
};
