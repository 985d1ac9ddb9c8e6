/*
 * Builds a band and takes over its objects; the reference add() returns survives later additions,
 * because only the owning pointers move.
 */
#include "report/ReportBand.h"

namespace report {

ReportBand::ReportBand(std::string bandName, BandType bandType, double bandTop, double bandHeight)
    : name(std::move(bandName)), type(bandType), top(bandTop), height(bandHeight) {}

ReportObject& ReportBand::add(std::unique_ptr<ReportObject> object) {
    objects.push_back(std::move(object));
    return *objects.back();
}

}  // namespace report
