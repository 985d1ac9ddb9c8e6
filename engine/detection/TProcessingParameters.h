#pragma once

class TBeatClassificator;

// The classifier settings of one processing run as the user enters them:
// whole percent and milliseconds, with the built-in defaults.
struct TProcessingParameters {
    bool disableV = false;
    bool disableS = false;
    int normalRRRatio = 95;        // %
    int prematureRRRatio = 80;     // %
    int normalQRSInterval = 100;   // ms
    int wideQRSInterval = 120;     // ms
    int normalMorphFactor = 95;    // %
    int abnormalMorphFactor = 80;  // %

    // Sets the disable flags of types 1 and 3 and the six thresholds
    // (percent x 0.01, milliseconds x 0.001, in double precision).
    void applyTo(TBeatClassificator& classificator) const;
};
