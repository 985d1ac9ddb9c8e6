#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/ReportDataset.h"
#include "report/ReportEvents.h"
#include "report/ReportPage.h"

namespace report {

// A report layout: ordered pages, the user datasets by name and the
// handlers. Names of pages, bands and objects are looked up without regard to
// letter case. The report owns everything it holds. UI thread only.
class Report {
public:
    ReportPage& add(std::unique_ptr<ReportPage> page);
    void setDataset(const std::string& name, ReportDataset dataset);
    // An unknown name gives an empty dataset.
    const ReportDataset& dataset(const std::string& name) const;

    ReportPage* findPage(std::string_view name) const;
    ReportBand* findBand(std::string_view name) const;
    ReportObject* findObject(std::string_view name) const;

    std::vector<std::unique_ptr<ReportPage>> pages;
    ReportEvents events;

private:
    std::map<std::string, ReportDataset> datasets;
};

}  // namespace report
