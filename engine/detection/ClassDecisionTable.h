#pragma once

#include "engine/detection/TLabellingParameters.h"

// What the labelling knows of a class that matched no earlier class, as the
// decision table reads it.
struct TClassFeatures {
    bool normalMorphology = false;
    bool abnormalMorphology = false;
    bool normalRhythm = false;
    bool premature = false;
    bool narrowQRS = false;
    bool wideQRS = false;
    bool severalBeats = false;
    bool frequent = false;
};

// The measured facts of a class behind its features.
struct TClassMeasures {
    double maxCorrelation = 0.0;  // best peak correlation with the dominant pattern
    double meanRR = 0.0;          // s
    double rrRatio = 0.0;         // class RR ratio
    double maxQRSWidth = 0.0;     // s, widest mean QRS over its polar channels
    int memberCount = 0;
    int beatListCount = 0;  // every beat of the list, counted or not
};

// The features of the measures under the thresholds; every comparison strict.
TClassFeatures classFeatures(const TClassMeasures& m, const TLabellingParameters& p);

// The type of the first of the 17 rules whose conditions hold and whose type
// is not disabled; 5 (indeterminate) when none does, whatever its flag.
int decideClassType(const TClassFeatures& f, const TLabellingParameters& p);
