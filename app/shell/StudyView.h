#pragma once

#include <optional>
#include <string_view>

// The views of the study window. Code names a view by its enumerator; the
// name beside it is the text the view is known by outside the code (the
// screenshots' command line), spelled here and nowhere else.
enum class StudyView {
    ecg,             // the ECG strip panel
    data,            // the beat data panel
    compressedEcg,   // full disclosure
    classification,  // beat classes
    graphics,        // trends and histograms
    report,
    events,
    tables,
    conclusion,
    arrhythmia,
    average,
    hrv,
    qt,
    pr,
    dataView,  // the report data summary beside the conclusion page; stays last
};

// "ecg", "data", "compressedEcg", ...
std::string_view viewName(StudyView view);
// The view of a name (compared exactly); none for a name no view has.
std::optional<StudyView> viewNamed(std::string_view name);
