#pragma once

#include <memory>

#include "report/IBoundReport.h"
#include "report/Report.h"

// A bound report whose layout's handlers reach nothing outside the layout
// (or only what they hold themselves), for tests that build layouts in code.
class LayoutOnlyReport : public report::IBoundReport {
public:
    explicit LayoutOnlyReport(std::unique_ptr<report::Report> layout) : layout(std::move(layout)) {}
    report::Report& report() override { return *layout; }

private:
    std::unique_ptr<report::Report> layout;
};
