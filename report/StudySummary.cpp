/*
 * Gathers a study's key figures into titled sections of finished text rows. Plain figures run from
 * a Figure through row to getReportValue, which prefers the edited value in the study's report
 * data and falls back on the analysis result, and then through written for number and unit. ST
 * levels, QT intervals, beat morphologies and the longest pause have builders of their own,
 * because they need a channel, a scale factor or a walk over a list. The values are read from the
 * study again at each call; nothing is cached here.
 */
#include "report/StudySummary.h"

#include "model/TBeatClassification.h"
#include "model/TChannelResult.h"
#include "model/TEventList.h"
#include "model/TEvento.h"
#include "model/THolterAnalysis.h"
#include "model/THolterReportData.h"
#include "model/THolterStudy.h"
#include "model/TValue.h"
#include "platform/numbers/Formatting.h"
#include "platform/numbers/NumberText.h"
#include "platform/text/Translation.h"

namespace report {

namespace {

using platform::translate;

// One summary row read through getReportValue. The key that holds an edit and the names of the
// analysis and result are independent: the bigeminy row is edited under PVC/BigeminyCount but
// computed by the BIGEMINY analysis. The label and unit are source texts, translated when the row
// is built, and the unit carries its own leading space.
struct Figure {
    const char* label;
    const char* key;
    const char* analysis;
    const char* result;
    const char* unit;
};

// The unit in the interface's language (" lpm" is " bpm" in English).
std::string written(double value, int decimals, const char* unit) {
    // Zero decimals gives a whole number and any other count gives one decimal, so 2 prints like
    // 1. An empty unit is skipped, not passed to translate.
    const std::string number = platform::formatFloat(decimals == 0 ? "0" : "0.0", value);
    return *unit == '\0' ? number : number + translate(unit);
}

std::string row(const THolterStudy& study, const Figure& figure) {
    // The channel 0 is a filler: no figure passed to rows names a per-channel result.
    const double value =
        StudySummary::getReportValue(study, figure.key, figure.analysis, figure.result, 0);
    return translate(figure.label) + written(value, 0, figure.unit);
}

std::vector<std::string> rows(const THolterStudy& study, std::initializer_list<Figure> figures) {
    std::vector<std::string> texts;
    for (const Figure& figure : figures) texts.push_back(row(study, figure));
    return texts;
}

// A study without report data counts as unedited, so after a true answer callers can use
// reportData without testing it again.
bool hasEdited(const THolterStudy& study, const std::string& key) {
    return study.reportData != nullptr && study.reportData->hasUserData(key);
}

// Channels count from 0 in the code and from 1 on screen, so channel 0 is labelled 1.
std::string channelLabel(int channel) {
    return translate("Canal ") + std::to_string(channel + 1) + ": ";
}

std::vector<std::string> stRows(const THolterStudy& study) {
    std::vector<std::string> texts;
    for (int c = 0; c < 3; ++c) {
        // Edits are kept per channel with the zero-based index in the key: ST/STLEVEL_AVG(0)
        // belongs to the row labelled 1. With a different spelling the lookup would miss the edit
        // and show the computed level.
        const std::string key = "ST/STLEVEL_AVG(" + std::to_string(c) + ")";
        texts.push_back(
            channelLabel(c) +
            written(StudySummary::getReportValue(study, key, "ST", "STLEVEL_AVG", c), 1, " mm"));
    }
    return texts;
}

// An edited QT interval is in milliseconds already; the computed one is in
// seconds.
std::vector<std::string> qtRows(const THolterStudy& study) {
    std::vector<std::string> texts;
    for (int c = 0; c < 3; ++c) {
        const std::string key = "QT/QTINTERVAL_AVG(" + std::to_string(c) + ")";
        double value = StudySummary::getReportValue(study, key, "QT", "QTINTERVAL_AVG", c);
        // The test uses the key getReportValue has just looked up, so the factor fits the source:
        // a computed 0.412 is shown as 412 ms, and an edited 412 stays 412.
        if (!hasEdited(study, key)) value *= 1000;
        texts.push_back(channelLabel(c) + written(value, 0, " ms"));
    }
    return texts;
}

// A study without a classification skips the loop and still gets the closing total row, with 0, so
// the section is never empty.
std::vector<std::string> morphologyRows(const THolterStudy& study) {
    std::vector<std::string> texts;
    long long total = 0;
    TBeatClassification* classes = study.classification;
    for (int i = 0; classes != nullptr && i < classes->getLabelCount(); ++i) {
        const std::string label = classes->getLabel(i);
        const int type = classes->getLabelType(label);
        // Labels of type 5 get no row and do not count towards the total.
        if (type == 5) continue;
        const int count = classes->countBeats(label);
        if (count == 0) continue;
        const auto slash = label.find('/');
        if (slash != std::string::npos)
            texts.push_back(typeLabel(type) + label.substr(slash) + ": " + std::to_string(count));
        else
            total += count;
        texts.push_back(label + ": " + std::to_string(count));
    }
    texts.push_back(translate("Total: ") + written(double(total), 0, ""));
    return texts;
}

// An edited maximum wins outright. Otherwise the scan starts at 0 and keeps the largest event
// value, so 2.1, 3.4 and 2.8 give 3.4, and a missing analysis, a missing list or an empty list
// gives 0.
double longestPause(const THolterStudy& study) {
    if (hasEdited(study, "PAUSE/PAUSE_MAX"))
        return platform::leadingDouble(study.reportData->getUserData("PAUSE/PAUSE_MAX"));
    double longest = 0.0;
    const THolterAnalysis* pause = study.getAnalysis("PAUSE");
    const auto* list = pause ? pause->getResultAs<TEventList>("PAUSE_EVENTS") : nullptr;
    // The conditional yields a temporary vector, a copy of the list when there is one, and the
    // range-for keeps it alive for the whole loop.
    for (const TEvento& event : list ? list->events : std::vector<TEvento>{})
        if (event.value > longest) longest = event.value;
    return longest;
}

}  // namespace

// The result name decides which type to expect and dynamic_cast checks it. A cast from null gives
// null, so a missing analysis, a missing result and a result of another type all end in the same
// 0.
double StudySummary::getReportValue(const THolterStudy& study, std::string_view key,
                                    std::string_view analysisName, std::string_view resultName,
                                    int channel) {
    // An edit returns before the analysis is looked up, so it shows even when the study has no
    // such analysis.
    if (hasEdited(study, std::string(key)))
        return platform::leadingDouble(study.reportData->getUserData(std::string(key)));
    const THolterAnalysis* analysis = study.getAnalysis(analysisName);
    TResult* result = analysis ? analysis->getResult(resultName) : nullptr;
    if (resultName == "MIN_BPM" || resultName == "MAX_BPM" || resultName == "MAX_RUN") {
        const auto* event = dynamic_cast<TEvento*>(result);
        return event ? event->value : 0.0;
    }
    if (resultName == "BRADY_EVENTS") {
        const auto* list = dynamic_cast<TEventList*>(result);
        return list ? double(list->events.size()) : 0.0;
    }
    // Only these results use the channel; one outside 0 to channelCount - 1 answers 0 instead of
    // reading past the array.
    if (resultName == "STLEVEL_AVG" || resultName == "QTINTERVAL_AVG") {
        const auto* channels = dynamic_cast<TChannelResult<TValue>*>(result);
        if (channels == nullptr || channel < 0 || channel >= TChannelResult<TValue>::channelCount)
            return 0.0;
        return channels->channels[channel]->value;
    }
    const auto* value = dynamic_cast<TValue*>(result);
    return value ? value->value : 0.0;
}

std::string StudySummary::rootTitle() { return translate("Datos del informe"); }

std::vector<StudySummary::Section> StudySummary::sections(const THolterStudy& study) {
    return {
        {translate("Frecuencia Cardíaca"),
         rows(study, {{"Media: ", "HEART_RATE/avgBPMvalue", "HEART_RATE", "AVG_BPM", " lpm"},
                      {"Mínima: ", "HEART_RATE/minBPMvalue", "HEART_RATE", "MIN_BPM", " lpm"},
                      {"Máxima: ", "HEART_RATE/maxBPMvalue", "HEART_RATE", "MAX_BPM", " lpm"}})},
        {translate("Latidos - Morfologías"), morphologyRows(study)},
        {translate("Extrasístoles Ventriculares"),
         rows(study,
              {{"Total: ", "PVC/TotalCount", "PVC", "TOTAL_COUNT", " latidos"},
               {"Pares: ", "PVC/PairCount", "PVC", "PAIR_COUNT", " eventos"},
               {"Taquicardia: ", "PVC/RunCount", "PVC", "RUN_COUNT", " eventos"},
               {"Taq. más extensa: ", "PVC/MaxRunValue", "PVC", "MAX_RUN", " latidos"},
               {"Tripletas: ", "PVC/TripletCount", "PVC", "TRIPLET_COUNT", " eventos"},
               {"Bigeminismo: ", "PVC/BigeminyCount", "BIGEMINY", "BIGEMINY_COUNT", " eventos"},
               {"Trigeminismo: ", "PVC/TrigeminyCount", "TRIGEMINY", "TRIGEMINY_COUNT",
                " eventos"}})},
        {translate("Extrasístoles Supraventriculares"),
         rows(study, {{"Total: ", "PSVC/TotalCount", "PSVC", "TOTAL_COUNT", " latidos"},
                      {"Pares: ", "PSVC/PairCount", "PSVC", "PAIR_COUNT", " eventos"},
                      {"Taquicardia: ", "PSVC/RunCount", "PSVC", "RUN_COUNT", " eventos"},
                      {"Taq. más extensa: ", "PSVC/MaxRunValue", "PSVC", "MAX_RUN", " latidos"},
                      {"Tripletas: ", "PSVC/TripletCount", "PSVC", "TRIPLET_COUNT", " eventos"}})},
        {translate("Desnivel ST"), stRows(study)},
        {translate("Intervalo QT"), qtRows(study)},
        {translate("Análisis de variabilidad de FC"),
         rows(study, {{"SDNN: ", "HRV/SDNN", "HRV", "SDNN", " ms"},
                      {"SDNN index: ", "HRV/SDNN_IDX", "HRV", "SDNN_IDX", " ms"},
                      {"SDANN index: ", "HRV/SDANN_IDX", "HRV", "SDANN_IDX", " ms"},
                      {"RMSSD: ", "HRV/RMSSD", "HRV", "RMSSD", " ms"},
                      {"PNN50: ", "HRV/PNN50", "HRV", "PNN50", " %"}})},
        {translate("Bradicardias - Pausas"),
         [&] {
             // Built in a lambda called on the spot, because the longest pause needs one decimal
             // and its own scan and so does not fit a Figure.
             auto texts = rows(
                 study, {{"Bradicardia: ", "ARRHYTHMIA/BRADY_COUNT", "ARRHYTHMIA", "BRADY_EVENTS",
                          " eventos"},
                         {"Pausas: ", "PAUSE/PAUSE_COUNT", "PAUSE", "PAUSE_COUNT", " eventos"}});
             texts.push_back(translate("Pausa más larga: ") +
                             written(longestPause(study), 1, " seg."));
             return texts;
         }()},
    };
}

}  // namespace report
