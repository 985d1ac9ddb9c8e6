#pragma once

#include <array>

// The thresholds and disable flags of the class labelling. Ratios are plain
// fractions (0.95 = 95 %), intervals seconds. The defaults are the built-in
// values of the processing run.
struct TLabellingParameters {
    static constexpr int kTypeCount = 6;

    // Index = basic type code 0..5; true = neither the decision table nor the
    // one-beat pass gives that type.
    std::array<bool, kTypeCount> disabledTypes{};
    double normalRRRatio = 0.95;       // class RR ratio above which the rhythm is normal
    double prematureRRRatio = 0.8;     // class RR ratio below which the class is premature
    double normalQRSInterval = 0.1;    // widest QRS below which the class is narrow
    double wideQRSInterval = 0.12;     // widest QRS above which the class is wide
    double normalMorphFactor = 0.95;   // correlation above which the morphology is normal
    double abnormalMorphFactor = 0.8;  // correlation below which it is abnormal

    bool isDisabled(int type) const {
        return type >= 0 && type < kTypeCount && disabledTypes[static_cast<unsigned>(type)];
    }
};
