/*
 * Gives the basic types their test labels, skipping those that have one.
 */
#include "tests/support/TestTypeLabels.h"

#include "model/TBeatClassification.h"
#include "platform/Errors.h"

namespace {

// An EHolterError from the getter is taken to mean that the label is not set; an exception of
// another type passes through.
bool labelIsSet(int type) {
    try {
        TBeatClassification::getBasicTypeLabel(type);
        return true;
    } catch (const EHolterError&) {
        return false;
    }
}

}  // namespace

void useTestTypeLabels() {
    static const char* const kLabels[TBeatClassification::kTypeCount] = {"N", "V", "F",
                                                                         "S", "P", "U"};
    for (int type = 0; type < TBeatClassification::kTypeCount; ++type)
        if (!labelIsSet(type)) TBeatClassification::setBasicTypeLabel(type, kLabels[type]);
}
