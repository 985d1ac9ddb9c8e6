#pragma once

class TSignal;

// The four dyadic wavelet scales and the smoothed signal of one ECG signal,
// as derived signals read through the ordinary block interface. Scale
// signals hold doubles, the smoothed signal signed 8-bit samples. The
// transform owns them; they live as long as it does.
class TWaveletTransform {
public:
    virtual ~TWaveletTransform() = default;

    // Scale 2^(index + 1) for index 0 to 3; null for any other index.
    virtual TSignal* getScale(int index) = 0;
    virtual TSignal* getSmoothedSignal() = 0;
};
