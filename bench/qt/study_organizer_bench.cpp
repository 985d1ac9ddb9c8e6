// The study organizer's list refill on a keystroke over a large database:
// 5,000 studies and 3,000 patients held in memory behind the database
// interface, so only the dialog's own work is timed.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <string>
#include <vector>

#include "app/dialogs/TFormStudyOrganizer.h"
#include "tests/support/InertDatabase.h"

namespace {

// Studies and patients have separate cursors, so a walk through one can run inside a walk through
// the other. Each walk must begin with its getFirst call: getNext steps before it reads, and would
// otherwise skip record 0.
class MemoryDatabase : public InertDatabase {
public:
    MemoryDatabase(int studyCount, int patientCount) {
        const char* surnames[] = {"López", "Lopresti", "Galopín", "García", "Pérez", "Abad"};
        for (int i = 1; i <= patientCount; ++i) {
            PatientData patient;
            patient.id = i;
            // Apart from case, "lo" begins López and Lopresti, lies inside Galopín and is missing
            // from the other three, so the filters below meet all three situations.
            patient.surname = std::string(surnames[i % 6]) + std::to_string(i);
            patient.name = "Nombre" + std::to_string(i);
            patients.push_back(patient);
        }
        for (int i = 1; i <= studyCount; ++i) {
            StudyData study;
            study.id = i;
            study.patientId = i;  // studies above the patient count have none
            study.status = i % 3;
            // Months below 10 get a leading zero: i = 8 gives 09, i = 9 gives 10 and i = 12 gives
            // 01.
            study.studyDateTime = "2024" + std::string(i % 12 < 9 ? "0" : "") +
                                  std::to_string(i % 12 + 1) + "15101500";
            studies.push_back(study);
        }
    }
    bool getFirstStudy(StudyData& out) override { return at(studies, studyCursor = 0, out); }
    bool getNextStudy(StudyData& out) override { return at(studies, ++studyCursor, out); }
    bool getFirstPatient(PatientData& out) override { return at(patients, patientCursor = 0, out); }
    bool getNextPatient(PatientData& out) override { return at(patients, ++patientCursor, out); }

private:
    template <class Record>
    static bool at(const std::vector<Record>& records, std::size_t index, Record& out) {
        // This covers an empty list as well as the end of a walk; out is left as it was.
        if (index >= records.size()) return false;
        out = records[index];
        return true;
    }
    std::vector<StudyData> studies;
    std::vector<PatientData> patients;
    std::size_t studyCursor = 0, patientCursor = 0;
};

void BM_OrganizerKeystroke(benchmark::State& state) {
    MemoryDatabase database(5000, 3000);
    TFormStudyOrganizer form(database);
    form.formShow();
    // The cycle types l, then lo, then clears the box, so the text differs from the previous one
    // on every iteration.
    const QString filters[] = {QStringLiteral("l"), QStringLiteral("lo"), QString()};
    std::size_t next = 0;
    for (auto _ : state) {
        form.edSearchFilter->setText(filters[next++ % 3]);
        form.searchFilterChanged();
    }
}
BENCHMARK(BM_OrganizerKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
