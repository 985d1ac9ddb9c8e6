#pragma once

// The role of the report data summary beside the conclusion page: filled
// again from the study each time it is shown.
class IReportSummaryPage {
public:
    virtual ~IReportSummaryPage() = default;
    virtual void updateView() = 0;
};
