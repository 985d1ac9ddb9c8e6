/*
 * Labels a beat class in two steps: classFeatures turns the measures into yes/no features, and
 * decideClassType packs these into a bit mask and takes the first rule that fits. The rules see
 * nothing but the mask, so a threshold matters only through the feature it sets.
 */
#include "engine/detection/ClassDecisionTable.h"

#include <array>
#include <cstdint>

namespace {

// The eight features fill the uint8_t; a ninth needs a wider type here, in Rule and in
// featureMask.
enum Feature : std::uint8_t {
    kNormalMorph = 1u << 0,
    kAbnormalMorph = 1u << 1,
    kNormalRhythm = 1u << 2,
    kPremature = 1u << 3,
    kNarrow = 1u << 4,
    kWide = 1u << 5,
    kSeveral = 1u << 6,
    kFrequent = 1u << 7,
};

// A rule holds when every feature of `present` is there and none of `absent`.
struct Rule {
    std::uint8_t present;
    std::uint8_t absent;
    int type;
};

// Order decides, as several rules can hold at once. A class with several beats, premature, wide
// and of normal morphology first meets the premature and normal morphology rule, giving 3; with
// type 3 disabled the search goes on to the several, premature and wide rule, giving 1.
constexpr std::array<Rule, 16> kRules{{
    {kNormalRhythm | kNarrow | kNormalMorph, 0, 0},
    {kSeveral | kPremature | kWide | kAbnormalMorph, 0, 1},
    {kPremature | kNarrow | kNormalMorph, 0, 3},
    {kNormalRhythm | kNarrow, kAbnormalMorph, 0},
    {kNormalRhythm | kNormalMorph, kWide, 0},
    {kSeveral | kPremature | kWide, kNormalMorph, 1},
    {kSeveral | kPremature | kAbnormalMorph, kNarrow, 1},
    {kNormalRhythm, kWide | kAbnormalMorph, 0},
    {kNormalMorph, kPremature | kWide, 0},
    {kPremature | kNormalMorph, 0, 3},
    {kSeveral | kPremature | kAbnormalMorph, 0, 1},
    {kSeveral | kPremature | kWide, 0, 1},
    {kSeveral | kWide | kAbnormalMorph, 0, 1},
    {kSeveral | kNormalMorph, kPremature, 0},
    {kSeveral | kNormalRhythm, kWide, 0},
    {kFrequent | kNormalRhythm, 0, 0},
}};

constexpr int kIndeterminateType = 5;

std::uint8_t featureMask(const TClassFeatures& f) {
    std::uint8_t mask = 0;
    mask |= f.normalMorphology ? kNormalMorph : 0;
    mask |= f.abnormalMorphology ? kAbnormalMorph : 0;
    mask |= f.normalRhythm ? kNormalRhythm : 0;
    mask |= f.premature ? kPremature : 0;
    mask |= f.narrowQRS ? kNarrow : 0;
    mask |= f.wideQRS ? kWide : 0;
    mask |= f.severalBeats ? kSeveral : 0;
    mask |= f.frequent ? kFrequent : 0;
    return mask;
}

}  // namespace

TClassFeatures classFeatures(const TClassMeasures& m, const TLabellingParameters& p) {
    TClassFeatures f;
    f.normalMorphology = m.maxCorrelation > p.normalMorphFactor;
    // A correlation between the two morphology thresholds, or equal to one of them, can leave both
    // features false; 0 is never abnormal.
    f.abnormalMorphology = m.maxCorrelation > 0.0 && m.maxCorrelation < p.abnormalMorphFactor;
    f.normalRhythm = m.meanRR < 2.0 && m.rrRatio > p.normalRRRatio;
    // A ratio of 0 does not count as premature, so the default of an unset measure triggers
    // nothing.
    f.premature = m.rrRatio > 0.0 && m.rrRatio < p.prematureRRRatio;
    f.narrowQRS = m.maxQRSWidth > 0.0 && m.maxQRSWidth < p.normalQRSInterval;
    f.wideQRS = m.maxQRSWidth > p.wideQRSInterval;
    f.severalBeats = m.memberCount >= 2;
    // In a list of 5000 beats a class needs at least 51 members, as exactly 50 is not enough.
    f.frequent = m.memberCount > 0.01 * m.beatListCount;
    return f;
}

int decideClassType(const TClassFeatures& f, const TLabellingParameters& p) {
    const std::uint8_t mask = featureMask(f);
    for (const Rule& rule : kRules) {
        const bool holds = (mask & rule.present) == rule.present && (mask & rule.absent) == 0;
        // A disabled type does not end the search; later rules may still give another type.
        if (holds && !p.isDisabled(rule.type)) return rule.type;
    }
    return kIndeterminateType;
}
