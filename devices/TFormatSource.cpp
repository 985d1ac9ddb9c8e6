/*
 * Answers a source's format questions from one record copied at construction, so the rate, sample
 * size and range stay the same for the object's whole life.
 */
#include "devices/TFormatSource.h"

TFormatSource::TFormatSource(const SourceParameters& parameters) : format(parameters) {}

int TFormatSource::getChannelCount() const { return format.channels; }
int TFormatSource::getSamplingRate() const { return format.samplingRate; }
int TFormatSource::getBytesPerSample() const { return format.bytesPerSample; }
int TFormatSource::getBitsPerSample() const { return format.bitsPerSample; }
double TFormatSource::getMinValue() const { return format.minValue; }
double TFormatSource::getMaxValue() const { return format.maxValue; }
