#pragma once

#include <string>
#include <string_view>
#include <vector>

class THolterStudy;

namespace report {

// The study's key figures as the summary beside the conclusion shows them:
// each figure is the physician's edited report value where the study's report
// data holds one under the figure's key, else the analysis result. Texts are
// translated and formatted for the user (UTF-8). UI thread only.
class StudySummary {
public:
    struct Section {
        std::string title;
        std::vector<std::string> rows;
    };

    // The edited value under `key` read as a leading decimal number, else the
    // result `resultName` of analysis `analysisName` read by the result's
    // kind (an event's value, the number of events of "BRADY_EVENTS", the
    // channel's value of "STLEVEL_AVG" and "QTINTERVAL_AVG", else a value).
    // A missing analysis or result answers 0.
    static double getReportValue(const THolterStudy& study, std::string_view key,
                                 std::string_view analysisName, std::string_view resultName,
                                 int channel);

    // The root title ("Datos del informe") and the eight sections in order.
    static std::string rootTitle();
    static std::vector<Section> sections(const THolterStudy& study);
};

}  // namespace report
