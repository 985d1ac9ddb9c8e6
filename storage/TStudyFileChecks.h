#pragma once

#include <vector>

#include "model/TStudyFileNotice.h"
#include "storage/TStudyFileActions.h"

class THolterStudy;

// What the readers of a study's beat, class and event files found when the
// study was opened, as notices for the user: a beat file cut short (ending
// inside a record, holding beats past the signal, or whose last beat ends
// more than kCutShortGap seconds before the signal does), and class and
// event files that did not read whole (the readers have copied them aside).
// Parts made anew hold nothing read and are passed over.
class TStudyFileChecks {
public:
    static constexpr double kCutShortGap = 300.0;

    static std::vector<TStudyFileNotice> of(const THolterStudy& study,
                                            const TStudyFileActions& actions);
};
