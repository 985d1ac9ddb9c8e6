#pragma once

#include "devices/SourceParameters.h"
#include "devices/TSource.h"

// A source whose format is a SourceParameters record fixed at construction.
class TFormatSource : public TSource {
public:
    int getChannelCount() const final;
    int getSamplingRate() const final;
    int getBytesPerSample() const final;
    int getBitsPerSample() const final;
    double getMinValue() const final;
    double getMaxValue() const final;

protected:
    explicit TFormatSource(const SourceParameters& format);

private:
    SourceParameters format;
};
