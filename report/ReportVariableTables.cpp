/*
 * Holds the tables that say, for each variable name, which analysis and result to read, how to
 * read it and how to print it. A row goes to ReportResultReader to be read and then, with the
 * reading, to ReportValueFormat to be printed, so a variable of a known kind needs a new row and
 * no new code. Rows are grouped by the prefix of their names, and reportVariableFamilies() hands
 * out the groups. Fields are given by position, and a row that stops early takes the defaults of
 * ReportVariableRow for the rest. The parser for channel numbers in names also lives here.
 */
#include "report/ReportVariableTables.h"

namespace {

using S = ReportSource;
using F = ReportFormat;
using M = ReportMissing;

// Multiplies a reading in seconds before it is formatted: 0.412 prints as 412.
constexpr double kMilliseconds = 1000.0;

// MIN_BPM and MAX_BPM each feed two rows, one for the event's value and one for its start, so the
// two printed texts describe the same event. Whole rounds an hourly average of 71.6 to 72, while
// the hourly beat count uses the general number format. With Dash, an hour whose reading is 0
// prints "-".
constexpr ReportVariableRow kHeartRate[] = {
    {"HEART_RATE/avgBPMvalue", "HEART_RATE", "AVG_BPM", S::Value, F::Whole},
    {"HEART_RATE/minBPMvalue", "HEART_RATE", "MIN_BPM", S::EventValue, F::Whole},
    {"HEART_RATE/minBPMtimestamp", "HEART_RATE", "MIN_BPM", S::EventStart, F::TimeOfDay},
    {"HEART_RATE/maxBPMvalue", "HEART_RATE", "MAX_BPM", S::EventValue, F::Whole},
    {"HEART_RATE/maxBPMtimestamp", "HEART_RATE", "MAX_BPM", S::EventStart, F::TimeOfDay},
    {"HEART_RATE/totalBeatCount", "HEART_RATE", "TOTAL_BEAT_COUNT", S::Value, F::Whole},
    {"HEART_RATE/beatCountPerHour", "HEART_RATE", "BEAT_COUNT_PER_HOUR", S::HourGroup, F::General,
     M::Dash},
    {"HEART_RATE/minBPMPerHour", "HEART_RATE", "MIN_BPM_PER_HOUR", S::HourGroup, F::Whole, M::Dash},
    {"HEART_RATE/avgBPMPerHour", "HEART_RATE", "AVG_BPM_PER_HOUR", S::HourGroup, F::Whole, M::Dash},
    {"HEART_RATE/maxBPMPerHour", "HEART_RATE", "MAX_BPM_PER_HOUR", S::HourGroup, F::Whole, M::Dash},
};

// These rows are read for one channel, so the reader needs a channel number from 0 to 3 along with
// the row. STLEVEL_PER_HOUR is the one hourly row here that does not name Dash: under that rule a
// level of 0.0 or -0.5 would print as "-", because Dash accepts only readings above zero.
constexpr ReportVariableRow kST[] = {
    {"ST/STLEVEL_AVG", "ST", "STLEVEL_AVG", S::ChannelValue, F::OneDecimal},
    {"ST/STLEVEL_PER_HOUR", "ST", "STLEVEL_PER_HOUR", S::ChannelHourGroup, F::OneDecimal},
    {"ST/EVENT_COUNT_PER_HOUR", "ST", "EVENT_COUNT_PER_HOUR", S::ChannelHourGroup, F::General,
     M::Dash},
    {"ST/MAX_ELEVATION_PER_HOUR", "ST", "MAX_ELEVATION_PER_HOUR", S::ChannelHourGroup,
     F::OneDecimal, M::Dash},
    {"ST/MAX_DEPRESSION_PER_HOUR", "ST", "MAX_DEPRESSION_PER_HOUR", S::ChannelHourGroup,
     F::OneDecimal, M::Dash},
};

// M::None is written out because the scale comes after it and fields are matched by position;
// without it the factor would land in the place of the missing rule.
constexpr ReportVariableRow kQT[] = {
    {"QT/QTINTERVAL_AVG", "QT", "QTINTERVAL_AVG", S::ChannelValue, F::Whole, M::None,
     kMilliseconds},
};

// The prefix of a printed name is not always the analysis to look up: the bigeminy and trigeminy
// rows belong to this family but read from analyses of their own. MaxRunValue and MaxRunTimestamp
// share one result. The timestamp's NoRun rule tests the length of the run and not its start, so a
// length of 0 prints "---" where a time of day would otherwise appear.
constexpr ReportVariableRow kPVC[] = {
    {"PVC/TotalCount", "PVC", "TOTAL_COUNT", S::Value, F::Whole},
    {"PVC/PairCount", "PVC", "PAIR_COUNT", S::Value, F::Whole},
    {"PVC/TripletCount", "PVC", "TRIPLET_COUNT", S::Value, F::Whole},
    {"PVC/RunCount", "PVC", "RUN_COUNT", S::Value, F::Whole},
    {"PVC/MaxRunValue", "PVC", "MAX_RUN", S::EventValue, F::Whole},
    {"PVC/MaxRunTimestamp", "PVC", "MAX_RUN", S::EventStart, F::TimeOfDay, M::NoRun},
    {"PVC/BigeminyCount", "BIGEMINY", "BIGEMINY_COUNT", S::Value, F::Whole},
    {"PVC/TrigeminyCount", "TRIGEMINY", "TRIGEMINY_COUNT", S::Value, F::Whole},
    {"PVC/CountPerHour", "PVC", "TOTAL_COUNT_PER_HOUR", S::HourGroup, F::General, M::Dash},
    {"PVC/PairCountPerHour", "PVC", "PAIR_COUNT_PER_HOUR", S::HourGroup, F::General, M::Dash},
    {"PVC/TripletCountPerHour", "PVC", "TRIPLET_COUNT_PER_HOUR", S::HourGroup, F::General, M::Dash},
    {"PVC/RunCountPerHour", "PVC", "RUN_COUNT_PER_HOUR", S::HourGroup, F::General, M::Dash},
    {"PVC/BigeminyCountPerHour", "BIGEMINY", "BIGEMINY_COUNT_PER_HOUR", S::HourGroup, F::General,
     M::Dash},
    {"PVC/TrigeminyCountPerHour", "TRIGEMINY", "TRIGEMINY_COUNT_PER_HOUR", S::HourGroup, F::General,
     M::Dash},
};

// The result names repeat those of the PVC table, so only the analysis name in the second field
// keeps the two apart. A row copied from there must have both its printed name and its analysis
// changed, or it would silently print the other family's number.
constexpr ReportVariableRow kPSVC[] = {
    {"PSVC/TotalCount", "PSVC", "TOTAL_COUNT", S::Value, F::Whole},
    {"PSVC/PairCount", "PSVC", "PAIR_COUNT", S::Value, F::Whole},
    {"PSVC/TripletCount", "PSVC", "TRIPLET_COUNT", S::Value, F::Whole},
    {"PSVC/RunCount", "PSVC", "RUN_COUNT", S::Value, F::Whole},
    {"PSVC/MaxRunValue", "PSVC", "MAX_RUN", S::EventValue, F::Whole},
    {"PSVC/MaxRunTimestamp", "PSVC", "MAX_RUN", S::EventStart, F::TimeOfDay, M::NoRun},
    {"PSVC/CountPerHour", "PSVC", "TOTAL_COUNT_PER_HOUR", S::HourGroup, F::General, M::Dash},
    {"PSVC/PairCountPerHour", "PSVC", "PAIR_COUNT_PER_HOUR", S::HourGroup, F::General, M::Dash},
    {"PSVC/TripletCountPerHour", "PSVC", "TRIPLET_COUNT_PER_HOUR", S::HourGroup, F::General,
     M::Dash},
    {"PSVC/RunCountPerHour", "PSVC", "RUN_COUNT_PER_HOUR", S::HourGroup, F::General, M::Dash},
};

// "BRADY_COUNT" counts the episodes the list holds now, not the analysis's
// own count, so an episode taken out of the list no longer counts.
constexpr ReportVariableRow kArrhythmia[] = {
    {"ARRHYTHMIA/bradyBPMLimit", "ARRHYTHMIA", "", S::BradycardiaLimit, F::Integer},
    {"ARRHYTHMIA/BRADY_COUNT", "ARRHYTHMIA", "BRADY_EVENTS", S::EventCount, F::Whole},
    {"ARRHYTHMIA/BRADY_COUNT_PER_HOUR", "ARRHYTHMIA", "BRADY_COUNT_PER_HOUR", S::HourGroup,
     F::General, M::Dash},
    {"ARRHYTHMIA/BRADY_BEAT_COUNT_PER_HOUR", "ARRHYTHMIA", "BRADY_BEAT_COUNT_PER_HOUR",
     S::HourGroup, F::General, M::Dash},
};

constexpr ReportVariableRow kPause[] = {
    {"PAUSE/pauseInterval", "PAUSE", "", S::PauseInterval, F::OneDecimal},
    {"PAUSE/PAUSE_COUNT", "PAUSE", "PAUSE_COUNT", S::Value, F::Whole},
    {"PAUSE/PAUSE_COUNT_PER_HOUR", "PAUSE", "PAUSE_COUNT_PER_HOUR", S::HourGroup, F::General,
     M::Dash},
    {"PAUSE/PAUSE_MAX", "PAUSE", "PAUSE_EVENTS", S::EventMax, F::OneDecimal},
};

// The hourly HRV values are read straight from the series: the physician's
// hourly edits are for the other tables only.
constexpr ReportVariableRow kHRV[] = {
    {"HRV/SDNN", "HRV", "SDNN", S::Value, F::Whole, M::None},
    {"HRV/SDNN_IDX", "HRV", "SDNN_IDX", S::Value, F::Whole, M::None},
    {"HRV/SDANN_IDX", "HRV", "SDANN_IDX", S::Value, F::Whole, M::None},
    {"HRV/RMSSD", "HRV", "RMSSD", S::Value, F::Whole, M::None},
    {"HRV/PNN50", "HRV", "PNN50", S::Value, F::Whole, M::None},
    {"HRV/TINN_INDEX", "HRV", "TINN_INDEX", S::Value, F::Whole, M::None},
    {"HRV/HRV_INDEX", "HRV", "HRV_INDEX", S::Value, F::Whole, M::None},
    {"HRV/SDNN_AWAKE", "HRV", "SDNN_AWAKE", S::Value, F::Whole, M::None},
    {"HRV/RMSSD_AWAKE", "HRV", "RMSSD_AWAKE", S::Value, F::Whole, M::None},
    {"HRV/PNN50_AWAKE", "HRV", "PNN50_AWAKE", S::Value, F::Whole, M::None},
    {"HRV/SDNN_ASLEEP", "HRV", "SDNN_ASLEEP", S::Value, F::Whole, M::None},
    {"HRV/RMSSD_ASLEEP", "HRV", "RMSSD_ASLEEP", S::Value, F::Whole, M::None},
    {"HRV/PNN50_ASLEEP", "HRV", "PNN50_ASLEEP", S::Value, F::Whole, M::None},
    {"HRV/NN_COUNT_PER_HOUR", "HRV", "NN_COUNT_PER_HOUR", S::Group, F::General, M::Dash},
    {"HRV/AVGNN_PER_HOUR", "HRV", "AVGNN_PER_HOUR", S::Series, F::Whole, M::Dash},
    {"HRV/SDNN_PER_HOUR", "HRV", "SDNN_PER_HOUR", S::Series, F::Whole, M::Dash},
    {"HRV/RMSSD_PER_HOUR", "HRV", "RMSSD_PER_HOUR", S::Series, F::Whole, M::Dash},
    {"HRV/PNN50_PER_HOUR", "HRV", "PNN50_PER_HOUR", S::Series, F::Whole, M::Dash},
    {"HRV/ULF_POWER", "HRV", "ULF_POWER", S::Value, F::Whole, M::None},
    {"HRV/VLF_POWER", "HRV", "VLF_POWER", S::Value, F::Whole, M::None},
    {"HRV/LF_POWER", "HRV", "LF_POWER", S::Value, F::Whole, M::None},
    {"HRV/LF_NORM", "HRV", "LF_NORM", S::Value, F::Whole, M::None},
    {"HRV/HF_POWER", "HRV", "HF_POWER", S::Value, F::Whole, M::None},
    {"HRV/HF_NORM", "HRV", "HF_NORM", S::Value, F::Whole, M::None},
    {"HRV/LF_HF_RATIO", "HRV", "LF_HF_RATIO", S::Value, F::TwoDecimals, M::None},
    {"HRV/TOTAL_POWER", "HRV", "TOTAL_POWER", S::Value, F::Whole, M::None},
    {"HRV/ULF_POWER_AWAKE", "HRV", "ULF_POWER_AWAKE", S::Value, F::Whole, M::None},
    {"HRV/VLF_POWER_AWAKE", "HRV", "VLF_POWER_AWAKE", S::Value, F::Whole, M::None},
    {"HRV/LF_POWER_AWAKE", "HRV", "LF_POWER_AWAKE", S::Value, F::Whole, M::None},
    {"HRV/LF_NORM_AWAKE", "HRV", "LF_NORM_AWAKE", S::Value, F::Whole, M::None},
    {"HRV/HF_POWER_AWAKE", "HRV", "HF_POWER_AWAKE", S::Value, F::Whole, M::None},
    {"HRV/HF_NORM_AWAKE", "HRV", "HF_NORM_AWAKE", S::Value, F::Whole, M::None},
    {"HRV/LF_HF_RATIO_AWAKE", "HRV", "LF_HF_RATIO_AWAKE", S::Value, F::TwoDecimals, M::None},
    {"HRV/TOTAL_POWER_AWAKE", "HRV", "TOTAL_POWER_AWAKE", S::Value, F::Whole, M::None},
    {"HRV/ULF_POWER_ASLEEP", "HRV", "ULF_POWER_ASLEEP", S::Value, F::Whole, M::None},
    {"HRV/VLF_POWER_ASLEEP", "HRV", "VLF_POWER_ASLEEP", S::Value, F::Whole, M::None},
    {"HRV/LF_POWER_ASLEEP", "HRV", "LF_POWER_ASLEEP", S::Value, F::Whole, M::None},
    {"HRV/LF_NORM_ASLEEP", "HRV", "LF_NORM_ASLEEP", S::Value, F::Whole, M::None},
    {"HRV/HF_POWER_ASLEEP", "HRV", "HF_POWER_ASLEEP", S::Value, F::Whole, M::None},
    {"HRV/HF_NORM_ASLEEP", "HRV", "HF_NORM_ASLEEP", S::Value, F::Whole, M::None},
    {"HRV/LF_HF_RATIO_ASLEEP", "HRV", "LF_HF_RATIO_ASLEEP", S::Value, F::TwoDecimals, M::None},
    {"HRV/TOTAL_POWER_ASLEEP", "HRV", "TOTAL_POWER_ASLEEP", S::Value, F::Whole, M::None},
    {"HRV/ULF_POWER_PER_HOUR", "HRV", "ULF_POWER_PER_HOUR", S::Series, F::Whole, M::Dash},
    {"HRV/VLF_POWER_PER_HOUR", "HRV", "VLF_POWER_PER_HOUR", S::Series, F::Whole, M::Dash},
    {"HRV/LF_POWER_PER_HOUR", "HRV", "LF_POWER_PER_HOUR", S::Series, F::Whole, M::Dash},
    {"HRV/LF_NORM_PER_HOUR", "HRV", "LF_NORM_PER_HOUR", S::Series, F::Whole, M::Dash},
    {"HRV/HF_POWER_PER_HOUR", "HRV", "HF_POWER_PER_HOUR", S::Series, F::Whole, M::Dash},
    {"HRV/HF_NORM_PER_HOUR", "HRV", "HF_NORM_PER_HOUR", S::Series, F::Whole, M::Dash},
    {"HRV/LF_HF_RATIO_PER_HOUR", "HRV", "LF_HF_RATIO_PER_HOUR", S::Series, F::TwoDecimals, M::Dash},
    {"HRV/TOTAL_POWER_PER_HOUR", "HRV", "TOTAL_POWER_PER_HOUR", S::Series, F::Whole, M::Dash},
};

// A table is reachable from outside only through its entry here, so a new one must be added to
// this list. The prefixes include the slash and the rows repeat it: names in a table are whole,
// "PVC/RunCount" and not "RunCount". No prefix here is the beginning of another, "PSVC/" and
// "PVC/" included, so a name fits at most one family.
constexpr ReportVariableFamily kFamilies[] = {
    {"HEART_RATE/", kHeartRate},
    {"ST/", kST},
    {"QT/", kQT},
    {"PVC/", kPVC},
    {"PSVC/", kPSVC},
    {"ARRHYTHMIA/", kArrhythmia},
    {"PAUSE/", kPause},
    {"HRV/", kHRV},
};

}  // namespace

// The span points at constant data that lives as long as the program, so a caller may keep it.
std::span<const ReportVariableFamily> reportVariableFamilies() { return kFamilies; }

// Accepts exactly one bracketed run of digits: "(2)" gives 2 and "(007)" gives 7, while "()",
// "(-1)" and "( 2)" give nullopt. The result is never negative, but it is not checked against any
// channel count; that is left to the caller, as channelName() does with the signal's count.
std::optional<int> readChannelSuffix(std::string_view suffix) {
    // Nine digits reach at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow; ten digits could.
    constexpr std::size_t kMaxDigits = 9;
    // The length test must stay first, since front() and back() of an empty view are undefined.
    // Three characters are the least that can hold both brackets and a digit.
    if (suffix.size() < 3 || suffix.front() != '(' || suffix.back() != ')') return std::nullopt;
    const std::string_view digits = suffix.substr(1, suffix.size() - 2);
    if (digits.size() > kMaxDigits) return std::nullopt;
    int channel = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        // Builds the number from the left: "12" gives 1, then 1 * 10 + 2 = 12.
        channel = channel * 10 + (c - '0');
    }
    return channel;
}
