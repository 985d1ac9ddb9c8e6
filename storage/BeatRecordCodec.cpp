/*
 * Packs a beat into a little-endian binary record and unpacks it again. A record starts with the
 * beat's own values at fixed offsets, while the layout says where the pacemaker spike, the class
 * id and the channel blocks lie. Equal-sized blocks follow one another, one per channel, each with
 * the same inner offsets. Encoding and decoding walk the same offsets and tables, so a change to
 * one side must be matched on the other, and the caller must pass both the same layout and channel
 * count.
 */
#include "storage/BeatRecordCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "model/TBeat.h"
#include "platform/numbers/NumberText.h"
#include "storage/LittleEndian.h"

namespace storage {
namespace {

// Stored in the ST fields of a value that was never set.
constexpr int kUnsetST = -1000;

// Truncates first, then clamps, so a value out of range sticks at the limit instead of wrapping to
// the other sign: 70 s in ms is 70000 and is stored as 32767.
std::int16_t saturated16(double value) {
    return static_cast<std::int16_t>(std::clamp(platform::truncToInt(value), -32768, 32767));
}

std::int32_t ms32(double seconds) { return platform::truncToInt(seconds * 1000.0); }
std::int16_t ms16(double seconds) { return saturated16(seconds * 1000.0); }

// Offsets within a channel block.
enum ChannelField : int {
    // These offsets are the stored format: moving one makes existing records read wrongly. Bytes
    // 30 and 31 belong to no field.
    kFiducial = 0,
    kWaveTimes = 4,  // P, Q, R, S, T peak times, 4 bytes each
    kPPolarity = 24,
    kQRSPolarity = 26,
    kTPolarity = 28,
    kEnergy = 32,
    kReferenceEnergy = 36,
    kSTLevel = 40,
    kSTSlope = 42,
    kQRSWidth = 44,
    kQRSAmplitude = 46,
    kPRInterval = 48,
    kQTInterval = 50,
};

// Channel values stored only when set, as 16-bit numbers: in ms for the
// times, as they are for the rest; `unset` is what an unset value is stored
// as, and only stored numbers above it read back as set.
struct Optional16 {
    int offset;
    int value;
    bool inMs;
    int unset;
};
// Both directions loop over this table, so a row added here is written and read alike. ST values
// may be negative, hence their mark of -1000 where the others use 0: a stored ST level of -120
// reads back as set.
constexpr Optional16 kOptional16[] = {
    {kSTLevel, TBeat::ST_LEVEL, false, kUnsetST}, {kSTSlope, TBeat::ST_SLOPE, false, kUnsetST},
    {kQRSWidth, TBeat::QRS_WIDTH, true, 0},       {kQRSAmplitude, TBeat::QRS_AMPLITUDE, false, 0},
    {kPRInterval, TBeat::PR_INTERVAL, true, 0},   {kQTInterval, TBeat::QT_INTERVAL, true, 0},
};

// Polarities are stored in the order P, QRS, T.
constexpr struct {
    int offset;
    int value;
} kPolarities[] = {{kPPolarity, TBeat::P_POLARITY},
                   {kQRSPolarity, TBeat::QRS_POLARITY},
                   {kTPolarity, TBeat::T_POLARITY}};

void encodeChannel(const TBeat& beat, int c, unsigned char* p) {
    le::putI32(p + kFiducial, ms32(beat.getChannelValue(c, TBeat::FIDUCIAL)));
    // Relies on the five wave constants of TBeat being consecutive from P_WAVE, in the order the
    // times are stored. An unset time goes out as 0.
    for (int w = 0; w < 5; ++w) {
        const int value = TBeat::P_WAVE + w;
        const bool set = beat.hasChannelValue(c, value);
        le::putI32(p + kWaveTimes + 4 * w, set ? ms32(beat.getChannelValue(c, value)) : 0);
    }
    for (const auto& field : kPolarities)
        le::putI16(p + field.offset, saturated16(beat.getChannelValue(c, field.value)));
    le::putF32(p + kEnergy, static_cast<float>(beat.getChannelValue(c, TBeat::QRS_ENERGY)));
    le::putF32(p + kReferenceEnergy,
               static_cast<float>(beat.getChannelValue(c, TBeat::REFERENCE_QRS_ENERGY)));
    for (const auto& field : kOptional16) {
        // The value is fetched and scaled even when unset, but then only the mark is stored. A set
        // QRS width of 0.125 s is stored as 125.
        const bool set = beat.hasChannelValue(c, field.value);
        const double value = beat.getChannelValue(c, field.value) * (field.inMs ? 1000.0 : 1.0);
        le::putI16(p + field.offset,
                   set ? saturated16(value) : static_cast<std::int16_t>(field.unset));
    }
}

void decodeChannel(const unsigned char* p, int c, TBeat& beat) {
    beat.setChannelValue(c, TBeat::FIDUCIAL, le::getI32(p + kFiducial) * 0.001);
    for (int w = 0; w < 5; ++w) {
        const std::int32_t ms = le::getI32(p + kWaveTimes + 4 * w);
        // Zero is the mark for an unset time, so nothing is set for it and the beat keeps what it
        // held for that wave before the call. The optional fields below behave the same way.
        if (ms > 0) beat.setChannelValue(c, TBeat::P_WAVE + w, ms * 0.001);
    }
    for (const auto& field : kPolarities)
        beat.setChannelValue(c, field.value, le::getI16(p + field.offset));
    beat.setChannelValue(c, TBeat::QRS_ENERGY, le::getF32(p + kEnergy));
    beat.setChannelValue(c, TBeat::REFERENCE_QRS_ENERGY, le::getF32(p + kReferenceEnergy));
    for (const auto& field : kOptional16) {
        const int stored = le::getI16(p + field.offset);
        if (stored > field.unset)
            beat.setChannelValue(c, field.value, field.inMs ? stored * 0.001 : stored);
    }
}

}  // namespace

void encodeBeat(const TBeat& beat, int channels, const BeatRecordLayout& layout,
                unsigned char* record) {
    // Clears the whole record first, so bytes that no field covers are zero and equal beats give
    // equal bytes. The buffer must hold recordSize(channels) bytes.
    std::memset(record, 0, static_cast<std::size_t>(layout.recordSize(channels)));
    le::putI32(record + 0, ms32(beat.time));
    le::putI16(record + 4, ms16(beat.duration));
    // Beat values are stored set or not: a never-set value goes out as -1.0.
    le::putI16(record + 6, ms16(beat.getValue(TBeat::RR)));
    le::putI16(record + 8, ms16(beat.getValue(TBeat::REFERENCE_RR)));
    le::putF32(record + 12, static_cast<float>(beat.getValue(TBeat::HEART_RATE)));
    // A negative offset means the layout has no spike field; the value is then not stored, and
    // decoding leaves the beat's own untouched.
    if (layout.spikeOffset >= 0)
        le::putI32(record + layout.spikeOffset,
                   platform::truncToInt(beat.getValue(TBeat::PACEMAKER_SPIKE)));
    le::putI32(record + layout.classIdOffset, beat.classId);
    for (int c = 0; c < channels; ++c)
        encodeChannel(beat, c,
                      record + layout.channelsOffset + BeatRecordLayout::kChannelBlockSize * c);
}

void decodeBeat(const unsigned char* record, int channels, const BeatRecordLayout& layout,
                TBeat& beat) {
    beat.time = le::getI32(record + 0) * 0.001;
    beat.duration = le::getI16(record + 4) * 0.001;
    // A value that went out as -1.0 was stored as -1000 ms and is handed back as -1.0, not skipped
    // as unset channel values are.
    beat.setValue(TBeat::RR, le::getI16(record + 6) * 0.001);
    beat.setValue(TBeat::REFERENCE_RR, le::getI16(record + 8) * 0.001);
    beat.setValue(TBeat::HEART_RATE, le::getF32(record + 12));
    if (layout.spikeOffset >= 0)
        beat.setValue(TBeat::PACEMAKER_SPIKE, le::getI32(record + layout.spikeOffset));
    beat.classId = le::getI32(record + layout.classIdOffset);
    // This flag has no field of its own in the record and is derived from the class: -1 gives
    // false, 0 and up give true, whatever the flag was when the beat was encoded.
    beat.counted = beat.classId >= 0;
    for (int c = 0; c < channels; ++c)
        decodeChannel(record + layout.channelsOffset + BeatRecordLayout::kChannelBlockSize * c, c,
                      beat);
}

}  // namespace storage
