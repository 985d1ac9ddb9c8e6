/*
 * Holds a beat's values in fixed arrays, each slot with its own set flag, and checks the range
 * before every indexed access. Channel slots also depend on the signal, so one must be attached,
 * by the constructor or setIdAndSignal, before channel values can be written or read.
 */
#include "model/TBeat.h"

#include "model/TSignal.h"

TBeat::TBeat(int id, TSignal* signal) : id(id), signal(signal) {}

// Assigning a default beat applies the member initialisers, so a field added later is reset too.
void TBeat::reset() { *this = TBeat(); }

void TBeat::setIdAndSignal(int newId, TSignal* newSignal) {
    id = newId;
    signal = newSignal;
}

bool TBeat::hasValue(int index) const {
    return index >= 0 && index < kValueCount && valueSet[index];
}

double TBeat::getValue(int index) const {
    return index >= 0 && index < kValueCount ? values[index] : 0.0;
}

void TBeat::setValue(int index, double value) {
    if (index < 0 || index >= kValueCount) return;
    values[index] = value;
    valueSet[index] = true;
}

bool TBeat::validChannelSlot(int channel, int index) const {
    if (signal == nullptr || index < 0 || index >= kChannelValueCount) return false;
    // The signal's count has no bound here, so kMaxChannels is tested as well to keep the index
    // inside the arrays.
    return channel >= 0 && channel < signal->getChannelCount() && channel < kMaxChannels;
}

bool TBeat::hasChannelValue(int channel, int index) const {
    return validChannelSlot(channel, index) && channelValueSet[channel][index];
}

double TBeat::getChannelValue(int channel, int index) const {
    return validChannelSlot(channel, index) ? channelValues[channel][index] : 0.0;
}

void TBeat::setChannelValue(int channel, int index, double value) {
    if (!validChannelSlot(channel, index)) return;
    channelValues[channel][index] = value;
    channelValueSet[channel][index] = true;
}
