/*
 * Transforms 512 complex samples in place, from time to frequency and without scaling, and derives
 * power and phase. Sums and differences are taken over ever shorter spans, which leaves the
 * results in bit-reversed order; fft swaps them back, while fftLowerPower writes each power
 * straight to its final place. Both share tables built once on first use.
 */
#include "engine/analyses/Fft.h"

#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr int kStages = 9;
// The value of pi the spectra were always computed with; not std::numbers::pi.
constexpr double kPi = 3.14159265358979;

// Twiddles of the stages with span 512 down to 4, stage by stage: half the
// span per stage (256 + 128 + ... + 2 = 510 entries), then the 9-bit reversal.
struct FftTables {
    std::array<double, kFftLength> cosines{};
    std::array<double, kFftLength> sines{};
    std::array<int, kStages - 1> stageOffset{};
    std::array<int, kFftLength> reversed{};

    FftTables() {
        buildTwiddles();
        buildReversal();
    }

    // The recurrence (cr, ci) <- (cr c - ci w, ci c + cr w) that every
    // butterfly group of a stage used, kept so rounding stays the same.
    void buildTwiddles() {
        int offset = 0;
        for (int s = 0; s < kStages - 1; ++s) {
            const int half = (kFftLength >> s) / 2;
            const double c = std::cos(kPi / half);
            // The minus sign makes this the forward transform.
            const double w = -std::sin(kPi / half);
            double cr = 1.0;
            double ci = 0.0;
            stageOffset[s] = offset;
            for (int j = 0; j < half; ++j) {
                cosines[offset + j] = cr;
                sines[offset + j] = ci;
                // Held back in next because the sine below still needs the old cr.
                const double next = cr * c - ci * w;
                ci = ci * c + cr * w;
                cr = next;
            }
            offset += half;
        }
    }

    // Counts upwards with the carry running from the top bit down: 0, 256, 128, 384 and so on. At
    // the last index both j and m fall to 0, and the test of m ends the loop.
    void buildReversal() {
        int j = 0;
        for (int i = 0; i < kFftLength; ++i) {
            reversed[i] = j;
            int m = kFftLength / 2;
            while (m >= 1 && j >= m) {
                j -= m;
                m /= 2;
            }
            j += m;
        }
    }
};

const FftTables& tables() {
    // The language initialises this once even when threads arrive together.
    static const FftTables instance;
    return instance;
}

// Stages of span 512 down to 4; the span-2 stage is joined with the outputs.
void runStages(double re[], double im[]) {
    const FftTables& t = tables();
    for (int s = 0; s < kStages - 1; ++s) {
        const int span = kFftLength >> s;
        const int half = span / 2;
        const double* cosines = t.cosines.data() + t.stageOffset[s];
        const double* sines = t.sines.data() + t.stageOffset[s];
        for (int base = 0; base < kFftLength; base += span) {
            double* ar = re + base;
            double* ai = im + base;
            double* br = ar + half;
            double* bi = ai + half;
            for (int j = 0; j < half; ++j) {
                // Both differences are taken before ar and ai are overwritten.
                const double dr = ar[j] - br[j];
                const double di = ai[j] - bi[j];
                ar[j] = ar[j] + br[j];
                ai[j] = ai[j] + bi[j];
                br[j] = dr * cosines[j] - di * sines[j];
                bi[j] = dr * sines[j] + di * cosines[j];
            }
        }
    }
}

// The factor of a span of 2 is 1, so the last stage needs no multiplication.
void joinPair(double re[], double im[], int t) {
    const double r = re[t] - re[t + 1];
    const double i = im[t] - im[t + 1];
    re[t] = re[t] + re[t + 1];
    im[t] = im[t] + im[t + 1];
    re[t + 1] = r;
    im[t + 1] = i;
}

}  // namespace

void fft(double re[], double im[], double power[], double phase[], int length) {
    const FftTables& t = tables();
    // Any other length leaves all four arrays untouched.
    if (length != kFftLength) return;
    runStages(re, im);
    for (int k = 0; k < kFftLength; k += 2) {
        joinPair(re, im, k);
        power[k] = re[k] * re[k] + im[k] * im[k];
        // Even positions land in the lower half of the spectrum once reordered, so the floor
        // applies there; the upper half keeps its raw power.
        if (power[k] <= kFftPowerFloor) {
            power[k] = kFftPowerFloor;
            phase[k] = 0.0;
        } else {
            phase[k] = std::atan2(im[k], re[k]);
        }
        power[k + 1] = re[k + 1] * re[k + 1] + im[k + 1] * im[k + 1];
        phase[k + 1] = power[k + 1] == 0.0 ? 0.0 : std::atan2(im[k + 1], re[k + 1]);
    }
    for (int i = 0; i < kFftLength - 1; ++i) {
        const int j = t.reversed[i];
        // Swaps each pair once and skips indices that reverse to themselves.
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
            std::swap(power[i], power[j]);
            std::swap(phase[i], phase[j]);
        }
    }
}

void fftLowerPower(double re[], double im[], double power[]) {
    const FftTables& t = tables();
    runStages(re, im);
    for (int k = 0; k < kFftLength; k += 2) {
        const double r = re[k] + re[k + 1];
        const double i = im[k] + im[k + 1];
        const double p = r * r + i * i;
        // Reversing an even k leaves the top bit clear, so only power[0] to power[255] are
        // written; k = 2, for example, goes to 128. re and im keep the state before the last
        // stage.
        power[t.reversed[k]] = p <= kFftPowerFloor ? kFftPowerFloor : p;
    }
}
