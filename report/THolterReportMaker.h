#pragma once

#include <functional>

#include "engine/detection/TSettingsReader.h"
#include "report/HolterReportHost.h"
#include "report/IStudyReportMaker.h"

class THolterDatabase;

namespace report {

// The report page's maker of the full Holter report: a new report form per
// generation, bound to the study with the database's settings, the user's
// language and the message service for its warnings. The form travels with
// the layout it hands over, since the layout's handlers call back into it.
class THolterReportMaker : public IStudyReportMaker {
public:
    explicit THolterReportMaker(THolterDatabase& database);

    std::unique_ptr<IBoundReport> makeReport(THolterStudy& study) override;

    // The strip settings of the window that shows a study; unset, reports
    // print at the default amplitude, unfiltered.
    std::function<StudyWindowStrip(const THolterStudy&)> studyWindowStrip;

private:
    TSettingsReader settings;
};

}  // namespace report
