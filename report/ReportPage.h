#pragma once

#include <memory>
#include <string>
#include <vector>

#include "report/ReportBand.h"

namespace report {

// A report page of the layout: paper and margins in millimetres, and its
// bands. It prints on as many sheets as its bands need.
class ReportPage {
public:
    static constexpr double kUnitsPerMm = 96.0 / 25.4;

    explicit ReportPage(std::string name);

    ReportBand& add(std::unique_ptr<ReportBand> band);

    double paperWidthUnits() const { return paperWidthMm * kUnitsPerMm; }
    double paperHeightUnits() const { return paperHeightMm * kUnitsPerMm; }
    // The printable width: what a band spans.
    double bandWidthUnits() const {
        return (paperWidthMm - leftMarginMm - rightMarginMm) * kUnitsPerMm;
    }

    std::string name;
    bool visible = true;
    // A thin line along the top edge of the printable area of every sheet.
    bool topFrame = false;
    double paperWidthMm = 210, paperHeightMm = 297;
    double leftMarginMm = 10, topMarginMm = 10, rightMarginMm = 10, bottomMarginMm = 10;
    std::vector<std::unique_ptr<ReportBand>> bands;
};

}  // namespace report
