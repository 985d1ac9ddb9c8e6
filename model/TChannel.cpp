#include "model/TChannel.h"

#include <cmath>

#include "model/TSignal.h"

TChannel::TChannel(int index, TSignal* signal) : index(index), signal(signal) {}

void TChannel::setName(const char* text) { name = text != nullptr ? text : ""; }

void TChannel::setRange(double minValue, double maxValue) {
    min = minValue;
    max = maxValue;
    // ldexp gives 2^bits exactly like an integer shift for the usual 8 to 16
    // bits, without the undefined shift for a wild resolution from a record.
    scale = (max - min) / std::ldexp(1.0, signal->getResolutionBits());
}

void TChannel::getEnvelope(int start, int n, int* mins, int* maxs, int offset, int columns,
                           int marker) {
    if (n <= 0 || columns <= 0 || n < columns) return;
    const int q = n / columns;
    const int r = n % columns;
    const int stride = ((q - 1) >> 4) + 1;
    // A spike marker is replaced by the sample after it, which is taken as is.
    auto sample = [this, marker](int i) {
        const int v = signal->getSample(index, i);
        return v == marker ? signal->getSample(index, i + 1) : v;
    };
    int last = sample(start);
    int pos = start;
    int end = start;
    int acc = 0;
    for (int c = 0; c < columns; ++c) {
        // Each column spans q or q + 1 new samples; the r extra ones are
        // spread evenly over the columns.
        end += q;
        acc += r;
        if (acc >= columns) {
            acc -= columns;
            end += 1;
        }
        int mn = last;
        int mx = last;
        for (; pos < end; pos += stride) {
            last = sample(pos);
            if (last > mx)
                mx = last;
            else if (last < mn)
                mn = last;
        }
        mins[offset + c] = mn;
        maxs[offset + c] = mx;
        // The next column starts again at this span's last sample so that
        // the strokes drawn from adjacent columns join.
        pos = end - 1;
    }
}
