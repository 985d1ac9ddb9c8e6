#pragma once

#include <memory>

class THolterStudy;

namespace report {

class IBoundReport;

// Makes the report layout of one study, bound to it (its variables, print
// options, pages and language), ready to be prepared. The report page asks
// for a new one at every generation, prepares it (its progress events drive
// the progress window), shows the prepared sheets in its preview and saves,
// prints and mails those sheets. Failures are exceptions (EHolterError,
// EFormError, std::exception). UI thread only.
class IStudyReportMaker {
public:
    virtual ~IStudyReportMaker() = default;
    virtual std::unique_ptr<IBoundReport> makeReport(THolterStudy& study) = 0;
};

}  // namespace report
