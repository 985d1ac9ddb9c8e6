#pragma once

#include <memory>
#include <vector>

#include "report/ReportBand.h"
#include "report/ReportEvents.h"

namespace report {

// One print of a band: fresh copies of its visible objects, each handed to
// the before-print handler, with variables substituted, grown, shifted and
// extended to the band bottom, and the band's resulting height. Positions
// stay relative to the band.
class BandLayout {
public:
    BandLayout(const ReportBand& band, const ReportEvents& events, int sheetNumber);

    double height() const { return bandHeight; }
    bool maySplit() const { return splittable; }
    std::vector<std::unique_ptr<ReportObject>>& objects() { return items; }

    // Cuts the band `available` units below its top: what lies above stays
    // here (texts cut at a line, boxes that reach the band bottom closed
    // there), the rest is returned, moved up to start at 0; an object across
    // the cut that cannot be cut starts the rest. Nullptr when nothing would
    // stay above the cut.
    std::unique_ptr<BandLayout> splitAt(double available);

private:
    // An object continued on the next sheet: where the band's rest expected
    // it to end, and where it ends.
    struct Growth {
        const ReportObject& object;
        double oldBottom;
        double newBottom;
    };

    BandLayout() = default;
    void pushBelow(const std::vector<Growth>& growths);
    void copyObjects(const ReportBand& band, const ReportEvents& events, int sheetNumber);
    void growObjects();
    void shiftObjects();
    void extendToBandBottom();
    void restoreDrawingOrder();
    double lowestBottom() const;

    std::vector<std::unique_ptr<ReportObject>> items;
    std::vector<double> originalTop, originalBottom;
    // Position of each item's template object in its band.
    std::vector<std::size_t> bandIndex;
    double bandHeight = 0;
    bool splittable = false;
};

}  // namespace report
