#pragma once

#include <filesystem>

class THolterStudy;

// What opening a study takes from its signal file's header besides the
// records: the recorder's properties (the 13 texts below "application" /
// "device") and the study's own analysis parameters (every child of
// "application" / "analysisParams" with a non-empty "name"), the span its
// processing covered ("application" / "processedSpan"), for a processed
// study the most beats its beat file held ("application" / "beatFile"), then
// the signal's pacemaker marker from the recorder's "version".
class TStudyHeaderProperties {
public:
    // For a study that is not new, reads the header of the signal file at
    // `signalPath` into the study's recorder-property and analysis-parameter
    // maps; a header that cannot be read or parsed, or lacks "application" or
    // "device", leaves them as they are. Then, for every study, sets the
    // marker of the study's signal from the recorder property "version"
    // (inserted empty when missing). Never throws for a bad header; throws
    // EFormError when the study has no signal.
    static void read(THolterStudy& study, const std::filesystem::path& signalPath);
};
