#pragma once

#include "report/IStudyReportMaker.h"

namespace report {

// A one-sheet report of a study: the patient, the key figures of the study
// summary (edited report values first) and the saved conclusion. The report
// page uses it until the full report layout is plugged in.
class StudySummaryReport : public IStudyReportMaker {
public:
    std::unique_ptr<Report> makeReport(THolterStudy& study) override;
};

}  // namespace report
