/*
 * Builds the study organizer's rows and the orderings, filter and archive name worked out from
 * them. A row is filled once from the study and its patient; the other functions read only the
 * row, so what they compare is what the list shows. Sorting goes through the column comparison,
 * and the direction is applied only there.
 */
#include "app/dialogs/StudyListRow.h"

#include <algorithm>

#include "app/dialogs/RecordDates.h"
#include "app/dialogs/RecordText.h"
#include "platform/qtcore/QtText.h"

StudyListRow StudyListRow::of(const THolterDatabase::StudyData& study,
                              const THolterDatabase::PatientData* patient) {
    StudyListRow row;
    row.id = study.id;
    row.surname = patient != nullptr ? patient->surname.str() : "--";
    row.name = patient != nullptr ? patient->name.str() : "--";
    // A stamp that does not decode leaves both the sort value and the shown text empty.
    if (const auto when = recordDates::decodeStamp(study.studyDateTime)) {
        row.date = recordDates::toDays(*when);
        row.dateText = recordDates::displayDateTime(*when);
    }
    if (study.status == 1) row.state = qtText::tr("Adquirido");
    if (study.status == 2) row.state = qtText::tr("Procesado");
    return row;
}

int compareStudyRows(const StudyListRow& first, const StudyListRow& second, int column) {
    using recordText::compareAsciiNoCase;
    switch (column) {
        case 0:
            return recordText::compareNumbers(second.id, first.id);
        case 1:
            return compareAsciiNoCase(first.surname, second.surname);
        case 2:
            return compareAsciiNoCase(first.name, second.name);
        case 3:
            if (!first.date || !second.date) return 0;
            // For days 10 and 12 this gives 1, which puts the 12 ahead.
            return *second.date > *first.date ? 1 : (*second.date < *first.date ? -1 : 0);
        default:
            return compareAsciiNoCase(qtText::toStdString(first.state),
                                      qtText::toStdString(second.state));
    }
}

void sortStudyRows(std::vector<StudyListRow>& rows, int column, int direction) {
    std::stable_sort(rows.begin(), rows.end(), [column, direction](const auto& a, const auto& b) {
        // Direction -1 flips the sign, while a tie stays 0 and so keeps its earlier order either
        // way.
        return compareStudyRows(a, b, column) * direction < 0;
    });
}

bool studyMatches(const StudyListRow& row, bool hasPatient, const std::string& filter) {
    if (filter.empty()) return true;
    // Without this the "--" placeholder would match a filter such as "-".
    if (!hasPatient) return false;
    return recordText::asciiLower(row.surname).find(filter) != std::string::npos ||
           recordText::asciiLower(row.name).find(filter) != std::string::npos;
}

QString archiveFileName(const std::vector<const StudyListRow*>& rows) {
    QString name = qtText::tr("Archivo Ravovu");
    // Six rows give five names and "_[etc]". Both texts go in with one arg call, so a "%2" inside
    // a name is not replaced.
    for (std::size_t i = 0; i < rows.size() && i < 5; ++i)
        name += QStringLiteral("_[%1 %2]")
                    .arg(qtText::toQString(rows[i]->name), qtText::toQString(rows[i]->surname));
    if (rows.size() > 5) name += QStringLiteral("_[etc]");
    // Done after the names are in, since a "/" in one would read as a folder separator.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name + QStringLiteral(".zip");
}
