#pragma once

#include <string>

class TSignal;

// One channel of a signal: its position, name, physical value range and the
// scale derived from that range and the signal's resolution. The owning signal
// creates and deletes its channels; a channel never outlives its signal.
class TChannel {
public:
    TChannel(int index, TSignal* signal);
    virtual ~TChannel() = default;

    TChannel(const TChannel&) = delete;
    TChannel& operator=(const TChannel&) = delete;

    int getIndex() const { return index; }
    TSignal* getSignal() const { return signal; }

    // The returned text stays valid until the name changes. A null name is
    // stored as empty.
    const char* getName() const { return name.c_str(); }
    void setName(const char* text);

    double getScale() const { return scale; }
    double getMin() const { return min; }
    double getMax() const { return max; }

    // Stores the range and sets scale = (max - min) / 2^resolutionBits of the
    // owning signal.
    void setRange(double minValue, double maxValue);

    // Writes `columns` minimum/maximum pairs describing the n samples from
    // `start` into mins[offset + c] and maxs[offset + c]. Adjacent columns
    // overlap by one sample so that the strokes drawn from them join; a sample
    // equal to `marker` (a pacemaker spike) is replaced by its successor.
    // Nothing is written when n < columns or either is not positive.
    virtual void getEnvelope(int start, int n, int* mins, int* maxs, int offset, int columns,
                             int marker);

private:
    int index;
    TSignal* signal;
    std::string name;
    double scale = 0.0;
    double min = 0.0;
    double max = 0.0;
};
