// The application shell's speed: the main window from nothing to shown, and
// the study chooser listing and refiltering 10,000 studies. Runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <map>
#include <vector>

#include "app/dialogs/TFormOpenStudy.h"
#include "app/roads/TDirectStudyRun.h"
#include "app/shell/TMainForm.h"
#include "tests/support/InertDatabase.h"

namespace {

// 10,000 studies with their patients, held in memory.
class ManyStudies : public InertDatabase {
public:
    // Study and patient share one id, counted from 1, so findPatient() succeeds for every study
    // held. A count of 0 leaves both containers empty.
    explicit ManyStudies(int count) {
        const char* surnames[] = {"García", "Pérez", "Moody", "Mark", "Rossi", "Silva"};
        for (int id = 1; id <= count; ++id) {
            StudyData study;
            study.id = study.patientId = id;
            study.status = 1 + id % 2;
            // Only the month (01 to 09) and the minutes (10 to 59) vary, each at a fixed width, so
            // all the texts have one length. Study 7 gets month 08 and minutes 17.
            study.studyDateTime = "20260" + std::to_string(1 + id % 9) + "1512" +
                                  std::to_string(10 + id % 50) + "0000";
            studies.push_back(study);
            PatientData patient;
            patient.id = id;
            // The id makes each surname distinct: 1 gives Pérez1 and 2 gives Moody2. Of 10,000
            // patients, 1,667 are a Moody.
            patient.surname = std::string(surnames[id % 6]) + std::to_string(id);
            patient.name = "Paciente";
            patients[id] = patient;
        }
    }
    bool getFirstStudy(StudyData& out) override {
        cursor = 0;
        return getNextStudy(out);
    }
    bool getNextStudy(StudyData& out) override {
        // At the end, out keeps its old contents and later calls go on returning false until
        // getFirstStudy() rewinds the cursor.
        if (cursor >= studies.size()) return false;
        out = studies[cursor++];
        return true;
    }
    bool findPatient(int number, PatientData& out) override {
        const auto found = patients.find(number);
        if (found == patients.end()) return false;
        out = found->second;
        return true;
    }

private:
    std::vector<StudyData> studies;
    std::map<int, PatientData> patients;
    std::size_t cursor = 0;
};

void BM_MainWindowShown(benchmark::State& state) {
    TDirectStudyRun run;
    for (auto _ : state) {
        // Each pass builds a window over a fresh, empty database. The window dies at the end of
        // the loop body, so its destruction is timed too.
        TMainForm window(std::make_unique<ManyStudies>(0), run);
        window.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_MainWindowShown)->Unit(benchmark::kMillisecond);

void BM_ChooserLists10000(benchmark::State& state) {
    ManyStudies database(10000);
    TFormOpenStudy chooser(database);
    for (auto _ : state) chooser.FormShow();
}
BENCHMARK(BM_ChooserLists10000)->Unit(benchmark::kMillisecond);

// One keystroke: the list refilled with a filter that keeps about a sixth.
void BM_ChooserRefilter10000(benchmark::State& state) {
    ManyStudies database(10000);
    TFormOpenStudy chooser(database);
    chooser.FormShow();
    bool longer = false;
    for (auto _ : state) {
        // The texts alternate because QLineEdit signals a change only when the new text differs
        // from the old one.
        chooser.searchBox()->setText(longer ? QStringLiteral("mood") : QStringLiteral("moo"));
        longer = !longer;
    }
}
BENCHMARK(BM_ChooserRefilter10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // QApplication picks its platform plugin while it is constructed, so this must come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("RERIDAVO_CONFIG_DIR", "/tmp/reridavo-shell-bench-config");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
