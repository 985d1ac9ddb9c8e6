#pragma once

#include <string>

class THolterDatabase;
class THolterStudy;

// The parameters of a study's analyses, each read once when the analyses are
// built: the study's own value for the key when it is not empty, else the
// setting "analysis/" + key (whose read gives the built-in default for an
// empty setting). Keys are the study's parameter keys ("ST/depressionLimit").
// Reading never changes the process locale. Both references must outlive it.
class TAnalysisParameters {
public:
    TAnalysisParameters(const THolterStudy& study, THolterDatabase& database);

    // The leading decimal number of the text; one that is not above 0 (no
    // number, 0, negative) gives the setting's built-in default instead,
    // without consulting the stored setting again.
    double number(const std::string& key);
    // number() cut toward zero (59.99 gives 59), saturated at the int range.
    int wholeNumber(const std::string& key);
    // The text as a time of day, in seconds after the recording start in
    // (0, 86400]; 0 when the text is no time of day or the study's recording
    // start text is malformed. No fallback to the setting or the default.
    double timeOfDay(const std::string& key);

private:
    std::string text(const std::string& key);

    const THolterStudy& study;
    THolterDatabase& database;
};
