/*
 * Describes the columns of the three hourly tables as constant data and turns a value into cell
 * text. hourlyColumns gives the list for a table, hourlyRowSource the one column whose result sets
 * its rows, and hourlyCellText applies a column's dash rule and number form. The spans and
 * references handed out point into static arrays, so they stay valid while the program runs.
 */
#include "views/HourlyColumns.h"

#include <array>

#include "platform/numbers/Formatting.h"

namespace {

using Form = THourlyTextForm;

// The first entry is also the row source of this table, so placing another before it changes which
// result sets the rows. Analysis and result name form the key together: TOTAL_COUNT_PER_HOUR
// occurs under both PVC and PSVC. The array size must match the entries, since with too few the
// remainder would be zero-filled and have null names.
constexpr std::array<THourlyColumn, 14> kGeneral{{
    {"Latidos", "HEART_RATE", "BEAT_COUNT_PER_HOUR", Form::WholeNumber, true, -1},
    {"FC min.", "HEART_RATE", "MIN_BPM_PER_HOUR", Form::WholeNumber, true, -1},
    {"FC med.", "HEART_RATE", "AVG_BPM_PER_HOUR", Form::WholeNumber, true, -1},
    {"FC max.", "HEART_RATE", "MAX_BPM_PER_HOUR", Form::WholeNumber, true, -1},
    {"Ventriculares total", "PVC", "TOTAL_COUNT_PER_HOUR", Form::General, true, -1},
    {"Pares ventriculares", "PVC", "PAIR_COUNT_PER_HOUR", Form::General, true, -1},
    {"Tripletas ventriculares", "PVC", "TRIPLET_COUNT_PER_HOUR", Form::General, true, -1},
    {"Taquicardias ventriculares", "PVC", "RUN_COUNT_PER_HOUR", Form::General, true, -1},
    {"Bigeminismos", "BIGEMINY", "BIGEMINY_COUNT_PER_HOUR", Form::General, true, -1},
    {"Trigeminismos", "TRIGEMINY", "TRIGEMINY_COUNT_PER_HOUR", Form::General, true, -1},
    {"Supraventriculares total", "PSVC", "TOTAL_COUNT_PER_HOUR", Form::General, true, -1},
    {"Pares supraventriculares", "PSVC", "PAIR_COUNT_PER_HOUR", Form::General, true, -1},
    {"Tripletas supraventriculares", "PSVC", "TRIPLET_COUNT_PER_HOUR", Form::General, true, -1},
    {"Taquicardias supraventriculares", "PSVC", "RUN_COUNT_PER_HOUR", Form::General, true, -1},
}};

// hourlyRowSource picks the second entry by its index, so the bradycardia episodes must stay in
// that position when columns are added or moved.
constexpr std::array<THourlyColumn, 4> kBrady{{
    {"FC min.", "HEART_RATE", "MIN_BPM_PER_HOUR", Form::WholeNumber, true, -1},
    {"Eventos bradicardia", "ARRHYTHMIA", "BRADY_COUNT_PER_HOUR", Form::WholeNumber, true, -1},
    {"Latidos bradicardia", "ARRHYTHMIA", "BRADY_BEAT_COUNT_PER_HOUR", Form::WholeNumber, true, -1},
    {"Pausas", "PAUSE", "PAUSE_COUNT_PER_HOUR", Form::WholeNumber, true, -1},
}};

// The mean level keeps 0 and negative levels: it is the one column without
// the dash rule.
constexpr std::array<THourlyColumn, 12> kSTColumns{{
    {"ST prom. (mm) - canal 1", "ST", "STLEVEL_PER_HOUR", Form::OneDecimal, false, 0},
    {"ST prom. (mm) - canal 2", "ST", "STLEVEL_PER_HOUR", Form::OneDecimal, false, 1},
    {"ST prom. (mm) - canal 3", "ST", "STLEVEL_PER_HOUR", Form::OneDecimal, false, 2},
    {"Eventos ST - canal 1", "ST", "EVENT_COUNT_PER_HOUR", Form::WholeNumber, true, 0},
    {"Eventos ST - canal 2", "ST", "EVENT_COUNT_PER_HOUR", Form::WholeNumber, true, 1},
    {"Eventos ST - canal 3", "ST", "EVENT_COUNT_PER_HOUR", Form::WholeNumber, true, 2},
    {"Max. elevación - canal 1", "ST", "MAX_ELEVATION_PER_HOUR", Form::OneDecimal, true, 0},
    {"Max. elevación - canal 2", "ST", "MAX_ELEVATION_PER_HOUR", Form::OneDecimal, true, 1},
    {"Max. elevación - canal 3", "ST", "MAX_ELEVATION_PER_HOUR", Form::OneDecimal, true, 2},
    {"Max. depresión - canal 1", "ST", "MAX_DEPRESSION_PER_HOUR", Form::OneDecimal, true, 0},
    {"Max. depresión - canal 2", "ST", "MAX_DEPRESSION_PER_HOUR", Form::OneDecimal, true, 1},
    {"Max. depresión - canal 3", "ST", "MAX_DEPRESSION_PER_HOUR", Form::OneDecimal, true, 2},
}};

}  // namespace

std::span<const THourlyColumn> hourlyColumns(THourlyTable table) {
    switch (table) {
        case THourlyTable::General:
            return kGeneral;
        case THourlyTable::Brady:
            return kBrady;
        case THourlyTable::ST:
            // ST leaves the switch for the return below it, which also gives the function a result
            // for a value outside the enum.
            break;
    }
    return kSTColumns;
}

// General: beats counted in the hour; bradycardia: its episodes; ST: the
// first channel's mean level.
const THourlyColumn& hourlyRowSource(THourlyTable table) {
    return table == THourlyTable::Brady ? kBrady[1] : hourlyColumns(table).front();
}

std::string hourlyCellText(std::optional<double> value, const THourlyColumn& column) {
    // Asking for "not above 0" instead of "at most 0" also turns NaN into a dash. Under the dash
    // rule 0 and -0.4 both give "-", while a mean ST level of -0.4 has the rule off and is
    // formatted with its sign. The test comes before rounding, so 0.04 in a one-decimal column is
    // formatted and not dashed.
    if (!value || (column.dash && !(*value > 0.0))) return "-";
    switch (column.form) {
        case THourlyTextForm::WholeNumber:
            return platform::formatFloat("0", *value);
        case THourlyTextForm::OneDecimal:
            return platform::formatFloat("0.0", *value);
        case THourlyTextForm::General:
            // The general form has no pattern, so a fraction is kept where the whole-number form
            // would round it away.
            break;
    }
    return platform::floatToText(*value);
}
