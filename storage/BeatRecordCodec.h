#pragma once

class TBeat;

// The fixed-size beat records of the ".beats" files, field by field. Every
// double goes to its integer field truncated toward zero; a value that does
// not fit saturates at the field's range (an RR over 32.767 s stays a long
// pause instead of wrapping to a negative one). Millisecond fields read back
// as value x 0.001.
namespace storage {

// Where the layouts differ: the current layout stores the pacemaker spike
// before the class id, the older one has no spike field.
struct BeatRecordLayout {
    int spikeOffset;  // -1: not stored
    int classIdOffset;
    int channelsOffset;

    static constexpr int kChannelBlockSize = 52;
    int recordSize(int channels) const { return channelsOffset + kChannelBlockSize * channels; }
};

inline constexpr BeatRecordLayout kCurrentBeatLayout{16, 20, 24};
inline constexpr BeatRecordLayout kOlderBeatLayout{-1, 16, 20};

// Fills record (layout.recordSize(channels) bytes, padding set to zero) from
// the beat's fields; channel values are taken for channels 0 to channels - 1.
void encodeBeat(const TBeat& beat, int channels, const BeatRecordLayout& layout,
                unsigned char* record);

// Sets the beat's fields from the record. The beat must come fresh from
// reset() with its signal set, so that fields whose stored value means
// "unset" leave the value unset.
void decodeBeat(const unsigned char* record, int channels, const BeatRecordLayout& layout,
                TBeat& beat);

}  // namespace storage
