#pragma once

#include <optional>
#include <string_view>

class THolterStudy;
class TTrend;
class TValueArray;

// The results of the study's heart-rate variability analysis ("HRV"), looked
// up afresh at every read and without entering anything: a missing analysis,
// a missing name or a result of another class reads as absent.
class HRVResults {
public:
    explicit HRVResults(const THolterStudy* study) : study(study) {}

    std::optional<double> value(std::string_view name) const;
    const TTrend* trend(std::string_view name) const;
    const TValueArray* array(std::string_view name) const;
    // Hours the analysis was sized for; 0 without the analysis.
    int analysisHours() const;

private:
    const THolterStudy* study;
};
