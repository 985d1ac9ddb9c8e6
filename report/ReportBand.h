#pragma once

#include <memory>
#include <string>
#include <vector>

#include "report/ReportObject.h"

namespace report {

enum class BandType { ReportTitle, PageHeader, PageFooter, MasterData, DetailData };

// A band of a report page and its objects (positions relative to the band,
// in report units). Data bands repeat over their dataset; a detail band
// belongs to the master band above it. `top` orders the bands of a page.
class ReportBand {
public:
    ReportBand(std::string name, BandType type, double top, double height);

    ReportObject& add(std::unique_ptr<ReportObject> object);

    std::string name;
    BandType type;
    double top;
    double height;
    bool visible = true;
    // Takes the height of its objects' lowest bottom edge once they grew.
    bool stretch = false;
    // May be cut at a text line when it does not fit on the sheet.
    bool maySplit = false;
    // Page headers: false leaves the first sheet of the page without it.
    bool printOnFirstSheet = true;
    // Data bands: the dataset's name; empty prints the band once.
    std::string dataset;
    // Master bands: printed even when the detail dataset has no records.
    bool alsoWithoutDetails = false;
    std::vector<std::unique_ptr<ReportObject>> objects;
};

}  // namespace report
