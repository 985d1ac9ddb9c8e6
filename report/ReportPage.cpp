/*
 * Names a page and appends bands that it then owns, returning each by reference.
 */
#include "report/ReportPage.h"

namespace report {

ReportPage::ReportPage(std::string pageName) : name(std::move(pageName)) {}

ReportBand& ReportPage::add(std::unique_ptr<ReportBand> band) {
    bands.push_back(std::move(band));
    return *bands.back();
}

}  // namespace report
