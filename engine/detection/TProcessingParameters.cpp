/*
 * Converts whole percent and milliseconds to the fractions and seconds given to the classifier, so
 * the defaults 95 % and 120 ms arrive as about 0.95 and 0.12, and sets the disable flags
 * unchanged.
 */
#include "engine/detection/TProcessingParameters.h"

#include "engine/detection/TBeatClassificator.h"

void TProcessingParameters::applyTo(TBeatClassificator& classificator) const {
    classificator.setTypeDisabled(1, disableV);
    classificator.setTypeDisabled(3, disableS);
    classificator.setNormalRRRatio(normalRRRatio * 0.01);
    classificator.setPrematureRRRatio(prematureRRRatio * 0.01);
    classificator.setNormalQRSInterval(normalQRSInterval * 0.001);
    classificator.setWideQRSInterval(wideQRSInterval * 0.001);
    classificator.setNormalMorphFactor(normalMorphFactor * 0.01);
    classificator.setAbnormalMorphFactor(abnormalMorphFactor * 0.01);
}
