/*
 * Supplies the coefficient tables of the display filters as read-only views. The notch and
 * low-pass tables are stored as first halves and unfolded by mirroring, while the baseline table
 * is computed from counts of index sums. Each accessor keeps its table in a function-local static,
 * so the table is built on the first call, concurrent first calls are serialised by the language,
 * and later calls return a view of the same storage.
 */
#include "engine/detection/DisplayFilterTables.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

// First halves of the symmetric tables (tap j = tap count - 1 - j), as
// designed, with ten decimal places.
constexpr double kNotch50HzHalf[] = {
    -0.0005324670, 0.0016295622,  0.0012896473,  -0.0004213658, -0.0018740021, -0.0006959577,
    0.0020782683,  0.0024165822,  -0.0010328511, -0.0038652915, -0.0013692518, 0.0039507615,
    0.0044406183,  -0.0018547823, -0.0067241093, -0.0023141524, 0.0065514219,  0.0071918773,
    -0.0029525014, -0.0104640478, -0.0035262502, 0.0098344150,  0.0106030284,  -0.0042931413,
    -0.0149495289, -0.0049524857, 0.0136460748,  0.0144932509,  -0.0058020742, -0.0199003666,
    -0.0064980418, 0.0177153836,  0.0185740742,  -0.0073607276, -0.0249166819, -0.0080319171,
    0.0216904111,  0.0224794405,  -0.0088264788, -0.0295254100, -0.0094073014, 0.0251797396,
    0.0258163518,  -0.0100496319, -0.0332444539, -0.0104775022, 0.0278097391,  0.0282224064,
    -0.0108951901, -0.0356634720, -0.0111218609, 0.0292811075,  0.0294245838,  -0.0112673151,
    0.9634976521,
};

// 55 values for 109 taps: the last one is the centre, tap 54, and appears once, while the value of
// tap 53 returns as tap 55.
constexpr double kNotch60HzHalf[] = {
    -0.0013606868, 0.0006180812,  0.0017133061,  0.0001426940,  -0.0017947918, -0.0000029493,
    0.0027754058,  0.0006718192,  -0.0033302696, -0.0011814371, 0.0042042314,  0.0021747477,
    -0.0048679275, -0.0033063931, 0.0055444819,  0.0048100412,  -0.0059849253, -0.0065434132,
    0.0062180162,  0.0085579664,  -0.0061002365, -0.0107561316, 0.0055981119,  0.0130971338,
    -0.0046305925, -0.0154724968, 0.0031656817,  0.0177874302,  -0.0011774193, -0.0199173718,
    -0.0013233360, 0.0217438104,  0.0043029668,  -0.0231450664, -0.0076946220, 0.0240115217,
    0.0114042504,  -0.0242501274, -0.0153113000, 0.0237929010,  0.0192771138,  -0.0226017566,
    -0.0231474405, 0.0206724680,  0.0267658652,  -0.0180368145, -0.0299764976, 0.0147638347,
    0.0326389764,  -0.0109553703, -0.0346335429, 0.0067415144,  0.0358681777,  -0.0022755975,
    0.9637140063,
};

// 31 values for an even 62 taps: there is no single centre, so the last value serves as both tap
// 30 and tap 31.
constexpr double kLowpass35HzHalf[] = {
    0.0001953022, 0.0000328318,  -0.0004334316, -0.0006634275, -0.0000319520, 0.0011614112,
    0.0015052129, -0.0000698603, -0.0024811934, -0.0028458753, 0.0003956266,  0.0046683777,
    0.0048229674, -0.0011376158, -0.0081027008, -0.0076115107, 0.0025977389,  0.0133806226,
    0.0115071863, -0.0052993109, -0.0216545159, -0.0171860081, 0.0103600708,  0.0358291405,
    0.0266881186, -0.0211367770, -0.0665910953, -0.0494241861, 0.0568229703,  0.2108176187,
    0.3238842645,
};

// count must be twice Half or one less. For 109 taps from 55 values, tap 55 reads half[53]; a
// count above twice Half would index past the end of the array.
template <std::size_t Half>
std::vector<double> mirrored(const double (&half)[Half], std::size_t count) {
    std::vector<double> taps(count);
    for (std::size_t j = 0; j < count; ++j) taps[j] = j < Half ? half[j] : half[count - 1 - j];
    return taps;
}

// Ways to write s as a + b + c with 0 <= a, b, c < 128: the impulse response
// of three cascaded 128-sample moving averages, times 128^3.
std::vector<double> movingAverageWays() {
    constexpr int kWidth = 128;
    // The largest sum is 3 x 127 = 381, hence 382 entries.
    std::vector<double> ways(3 * (kWidth - 1) + 1, 0.0);
    std::array<int, 2 * kWidth - 1> pairs{};
    // Counting the pairs first and adding c afterwards takes far fewer steps than a triple loop.
    // pairs[0] is 1, pairs[127] peaks at 128 and pairs[254] is 1 again.
    for (int a = 0; a < kWidth; ++a)
        for (int b = 0; b < kWidth; ++b) ++pairs[static_cast<std::size_t>(a + b)];
    for (int ab = 0; ab < 2 * kWidth - 1; ++ab)
        for (int c = 0; c < kWidth; ++c)
            ways[static_cast<std::size_t>(ab + c)] += pairs[static_cast<std::size_t>(ab)];
    return ways;
}

std::vector<double> makeBaseline() {
    constexpr int kUnitTap = 191;
    constexpr double kScale = 128.0 * 128.0 * 128.0;
    std::vector<double> taps = movingAverageWays();
    for (std::size_t j = 0; j < taps.size(); ++j) {
        // The ways add up to 128^3, so before rounding the taps add up to zero and a constant
        // input cancels out. ways[191] is 12288, which makes the unit tap 1 - 0.005859375 =
        // 0.994140625; tap 0 is -1 / 2097152, stored as -0.0000004768.
        const double value = (j == kUnitTap ? 1.0 : 0.0) - taps[j] / kScale;
        // No tap lies on a half of the tenth decimal, so the rounding rule
        // for ties does not matter; n / 1e10 is the double nearest the
        // ten-decimal value.
        taps[j] = std::round(value * 1e10) / 1e10;
    }
    return taps;
}

}  // namespace

std::span<const double> notch50HzTaps() {
    static const std::vector<double> taps = mirrored(kNotch50HzHalf, 109);
    return taps;
}

std::span<const double> notch60HzTaps() {
    static const std::vector<double> taps = mirrored(kNotch60HzHalf, 109);
    return taps;
}

std::span<const double> lowpass35HzTaps() {
    static const std::vector<double> taps = mirrored(kLowpass35HzHalf, 62);
    return taps;
}

std::span<const double> baselineTaps() {
    static const std::vector<double> taps = makeBaseline();
    return taps;
}
