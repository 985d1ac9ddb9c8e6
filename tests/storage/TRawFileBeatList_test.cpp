/*
 * Checks the beat file in its two layouts: the current one, with a 128-byte version header, and
 * the older one, which has none and lacks the spike field. Tests add or edit beats through a list
 * and then compare either the raw bytes or the beats it returns. New beats may be held back by the
 * list, so the bytes are examined after a flush or after the list has gone. Edits of stored beats
 * go straight to the file unless a rewrite batch is alive, in which case they stay in the read
 * window. The later tests follow that path and require the final bytes to be the same with and
 * without the delay.
 */
#include "storage/TRawFileBeatList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/TBeat.h"
#include "platform/Errors.h"
#include "storage/BeatRewriteBatch.h"
#include "storage/TRawFileBeatListV00.h"
#include "tests/support/ExpectThrows.h"
#include "tests/support/FileWriteCalls.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/TempFolder.h"

namespace {

// Puts the value together from the lowest byte up, so the check does not depend on the byte order
// of the host. The top byte is made unsigned first, because shifting a set high bit into the sign
// of an int is to be avoided.
std::int32_t beatListInt32At(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                     (static_cast<std::uint32_t>(b[at + 3]) << 24));
}
// The cast brings back the sign: the bytes 18 FC give 0xFC18, or 64536, which becomes -1000.
std::int16_t i16At(const std::vector<unsigned char>& b, std::size_t at) {
    return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}
// Takes the four bytes as a bit pattern and copies it into a float; converting the integer would
// give its numeric value instead.
float f32At(const std::vector<unsigned char>& b, std::size_t at) {
    const auto bits = static_cast<std::uint32_t>(beatListInt32At(b, at));
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// A beat with every field set to a distinct value on each channel.
TBeat fullBeat(TSignal* signal, int classId = 7) {
    // The id is 0, so passing this beat to setBeat() replaces the first record; addBeat() gives
    // out its own index.
    TBeat beat(0, signal);
    beat.time = 12.3456;
    beat.duration = 0.5;
    beat.classId = classId;
    beat.setValue(TBeat::RR, 0.812);
    beat.setValue(TBeat::REFERENCE_RR, 0.8);
    beat.setValue(TBeat::HEART_RATE, 75.25);
    beat.setValue(TBeat::PACEMAKER_SPIKE, 3080);
    // The fiducial, the QRS energy and the ST level differ from channel to channel, so these three
    // reveal channels stored in the wrong order.
    for (int c = 0; c < signal->getChannelCount(); ++c) {
        beat.setChannelValue(c, TBeat::FIDUCIAL, 12.4 + c * 0.001);
        // Five consecutive value indexes get 12.25, 12.375, 12.5, 12.625 and 12.75 s. They are
        // exact in binary, so no rounding disturbs the conversion to milliseconds.
        for (int w = 0; w < 5; ++w) beat.setChannelValue(c, TBeat::P_WAVE + w, 12.25 + w * 0.125);
        beat.setChannelValue(c, TBeat::QRS_POLARITY, 1);
        beat.setChannelValue(c, TBeat::P_POLARITY, -1);
        beat.setChannelValue(c, TBeat::T_POLARITY, 0);
        beat.setChannelValue(c, TBeat::QRS_ENERGY, 1500.5 + c);
        beat.setChannelValue(c, TBeat::REFERENCE_QRS_ENERGY, 1400.25);
        beat.setChannelValue(c, TBeat::ST_LEVEL, -12 - c);
        beat.setChannelValue(c, TBeat::ST_SLOPE, 1);
        beat.setChannelValue(c, TBeat::QRS_WIDTH, 0.096);
        beat.setChannelValue(c, TBeat::QRS_AMPLITUDE, 88);
        beat.setChannelValue(c, TBeat::PR_INTERVAL, 0.16);
        beat.setChannelValue(c, TBeat::QT_INTERVAL, 0.38);
    }
    return beat;
}

// Leaves all but the time at the defaults of a new beat. Tests use this to see how unset values
// are stored.
TBeat beatAt(TSignal* signal, double time) {
    TBeat beat(0, signal);
    beat.time = time;
    return beat;
}

class BeatFileTest : public ::testing::Test {
protected:
    // Path is built from folder and so must be declared after it. No file exists at path until a
    // test creates one, and the signal starts without samples.
    TempFolder folder;
    std::string path = folder.file("00000001.beats");
    MemorySignal signal2{250, 2};
};

// ---------------------------------------------------------------- layouts

TEST_F(BeatFileTest, ANewCurrentFileIsTheVersionHeaderOnly) {
    {
        TRawFileBeatList list(&signal2, path.c_str(), 1);
        EXPECT_EQ(list.getCount(), 0);
        EXPECT_EQ(list.getVersion(), 10);
    }
    // The version text takes the first five bytes and zeros fill the rest of the 128.
    std::vector<unsigned char> expected(128, 0);
    std::memcpy(expected.data(), "VN-10", 5);
    EXPECT_EQ(readFileBytes(path), expected);
    EXPECT_EQ(TRawFileBeatList::getFileVersion(path.c_str()), 10);
    // Mode 1 empties the existing file: the 128 bytes of the list before it are gone, and the
    // older layout puts nothing in their place.
    TRawFileBeatListV00 older(&signal2, path.c_str(), 1);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST_F(BeatFileTest, RecordSizesFollowTheChannelCount) {
    // The current record has 24 bytes for the beat and 52 for each channel: 24 + 2 * 52 = 128 for
    // two channels. The older one has 20 for the beat, the 4 bytes of the spike being absent,
    // which gives 124.
    const int current[] = {76, 128, 180, 232};
    const int older[] = {72, 124, 176, 228};
    for (int channels = 1; channels <= 4; ++channels) {
        MemorySignal signal(250, channels);
        EXPECT_EQ(TRawFileBeatList(&signal, path.c_str(), 1).getRecordSize(),
                  current[channels - 1]);
        EXPECT_EQ(TRawFileBeatListV00(&signal, path.c_str(), 1).getRecordSize(),
                  older[channels - 1]);
    }
}

TEST_F(BeatFileTest, RecordsFollowTheHeaderInListOrder) {
    {
        TRawFileBeatList current(&signal2, path.c_str(), 1);
        TRawFileBeatListV00 older(&signal2, folder.file("old.beats").c_str(), 1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(current.addBeat(beatAt(&signal2, i + 0.25)), i);
            EXPECT_EQ(older.addBeat(beatAt(&signal2, i + 0.25)), i);
        }
    }
    const auto currentBytes = readFileBytes(path);
    const auto olderBytes = readFileBytes(folder.file("old.beats"));
    ASSERT_EQ(currentBytes.size(), 128u + 4 * 128);
    ASSERT_EQ(olderBytes.size(), 4u * 124);
    // The fourth beat is at 3.25 s. Its record starts at 128 + 3 * 128 = 512 in the current file
    // and at 3 * 124 = 372 in the older one, and the time is its first field.
    EXPECT_EQ(beatListInt32At(currentBytes, 512), 3250);
    EXPECT_EQ(beatListInt32At(olderBytes, 372), 3250);
}

TEST_F(BeatFileTest, CurrentRecordFieldByField) {
    {
        TRawFileBeatList list(&signal2, path.c_str(), 1);
        list.addBeat(fullBeat(&signal2));
    }
    const auto b = readFileBytes(path);
    ASSERT_EQ(b.size(), 256u);
    const std::size_t r = 128;
    EXPECT_EQ(beatListInt32At(b, r + 0), 12345);  // 12.3456 s truncated to ms
    // Duration and the two RR values are 16-bit milliseconds; the heart rate is a float, and the
    // spike and the class id are 32-bit integers without scaling.
    EXPECT_EQ(i16At(b, r + 4), 500);
    EXPECT_EQ(i16At(b, r + 6), 812);
    EXPECT_EQ(i16At(b, r + 8), 800);
    EXPECT_EQ(f32At(b, r + 12), 75.25f);
    EXPECT_EQ(beatListInt32At(b, r + 16), 3080);
    EXPECT_EQ(beatListInt32At(b, r + 20), 7);
    for (int c = 0; c < 2; ++c) {
        // The channel blocks follow the 24 bytes of the beat, 52 bytes apart. A block has the
        // fiducial and five wave times as 32-bit milliseconds, then the polarities, the energies
        // as floats and six 16-bit values.
        const std::size_t ch = r + 24 + 52 * c;
        EXPECT_EQ(beatListInt32At(b, ch + 0), 12400 + c) << c;
        EXPECT_EQ(beatListInt32At(b, ch + 4), 12250);
        EXPECT_EQ(beatListInt32At(b, ch + 20), 12750);
        EXPECT_EQ(i16At(b, ch + 24), -1);  // P polarity first
        EXPECT_EQ(i16At(b, ch + 26), 1);   // then QRS
        EXPECT_EQ(i16At(b, ch + 28), 0);   // then T
        EXPECT_EQ(f32At(b, ch + 32), 1500.5f + c);
        EXPECT_EQ(f32At(b, ch + 36), 1400.25f);
        EXPECT_EQ(i16At(b, ch + 40), -12 - c);
        EXPECT_EQ(i16At(b, ch + 42), 1);
        EXPECT_EQ(i16At(b, ch + 44), 96);
        EXPECT_EQ(i16At(b, ch + 46), 88);
        EXPECT_EQ(i16At(b, ch + 48), 160);
        EXPECT_EQ(i16At(b, ch + 50), 380);
    }
}

TEST_F(BeatFileTest, OlderRecordHasNoSpikeAndTheClassIdAt16) {
    {
        TRawFileBeatListV00 list(&signal2, path.c_str(), 1);
        list.addBeat(fullBeat(&signal2));
    }
    const auto b = readFileBytes(path);
    ASSERT_EQ(b.size(), 124u);
    EXPECT_EQ(beatListInt32At(b, 16), 7);
    // With no spike field, the first channel block starts at 20 instead of 24. The last check is
    // at 20 + 52 + 50 = 122, the final two bytes of the second channel and of the record.
    EXPECT_EQ(beatListInt32At(b, 20), 12400);
    EXPECT_EQ(i16At(b, 20 + 52 + 50), 380);
}

TEST_F(BeatFileTest, UnsetValuesAreWrittenWithTheirSentinels) {
    {
        TRawFileBeatList list(&signal2, path.c_str(), 1);
        list.addBeat(beatAt(&signal2, 1.0));
    }
    const auto b = readFileBytes(path);
    // An unset value is -1, and scaling to milliseconds makes it -1000 for RR and the fiducial.
    // The heart rate and the spike are not scaled and stay -1. Wave times and the QRS width use 0
    // instead, and ST level and slope use -1000.
    EXPECT_EQ(i16At(b, 128 + 6), -1000);
    EXPECT_EQ(f32At(b, 128 + 12), -1.0f);
    EXPECT_EQ(beatListInt32At(b, 128 + 16), -1);
    const std::size_t ch = 128 + 24;
    EXPECT_EQ(beatListInt32At(b, ch + 0), -1000);
    EXPECT_EQ(beatListInt32At(b, ch + 4), 0);
    EXPECT_EQ(i16At(b, ch + 26), -1);
    EXPECT_EQ(i16At(b, ch + 40), -1000);
    EXPECT_EQ(i16At(b, ch + 42), -1000);
    EXPECT_EQ(i16At(b, ch + 44), 0);
}

TEST_F(BeatFileTest, ValuesThatDoNotFitTheirFieldSaturate) {
    // Times are scaled before they are limited: 40 s becomes 40000 ms, above the 16-bit maximum of
    // 32767. Plain narrowing would wrap it to -25536, a believable but wrong negative interval.
    TBeat beat = beatAt(&signal2, 1.0e12);
    beat.duration = 40.0;
    beat.setValue(TBeat::RR, 40.0);
    beat.setValue(TBeat::REFERENCE_RR, -40.0);
    // The ST level is not scaled; it is limited to the same 16-bit range.
    beat.setChannelValue(0, TBeat::ST_LEVEL, 1.0e9);
    {
        TRawFileBeatList list(&signal2, path.c_str(), 1);
        list.addBeat(beat);
    }
    const auto b = readFileBytes(path);
    EXPECT_EQ(beatListInt32At(b, 128), INT32_MAX);
    EXPECT_EQ(i16At(b, 128 + 4), 32767);
    EXPECT_EQ(i16At(b, 128 + 6), 32767);
    EXPECT_EQ(i16At(b, 128 + 8), -32768);
    EXPECT_EQ(i16At(b, 128 + 24 + 40), 32767);
}

// --------------------------------------------------------------- read back

TEST_F(BeatFileTest, AFullBeatReadsBackTruncatedToMilliseconds) {
    TRawFileBeatList list(&signal2, path.c_str(), 1);
    list.addBeat(fullBeat(&signal2));
    TBeat beat;
    // The list has not been flushed, yet the beat comes back already truncated, so a held beat
    // reads the same as one from the file.
    ASSERT_TRUE(list.getBeat(0, beat));
    EXPECT_EQ(beat.id, 0);
    EXPECT_EQ(beat.signal, &signal2);
    // The expected values are written as whole milliseconds times 0.001 to go through the same
    // conversion as the reader.
    EXPECT_DOUBLE_EQ(beat.time, 12345 * 0.001);
    EXPECT_DOUBLE_EQ(beat.getValue(TBeat::RR), 812 * 0.001);
    EXPECT_EQ(beat.getValue(TBeat::HEART_RATE), 75.25);
    EXPECT_EQ(beat.getValue(TBeat::PACEMAKER_SPIKE), 3080);
    EXPECT_EQ(beat.classId, 7);
    EXPECT_TRUE(beat.counted);
    for (int c = 0; c < 2; ++c) {
        EXPECT_DOUBLE_EQ(beat.getChannelValue(c, TBeat::FIDUCIAL), (12400 + c) * 0.001);
        EXPECT_DOUBLE_EQ(beat.getChannelValue(c, TBeat::T_WAVE), 12750 * 0.001);
        EXPECT_EQ(beat.getChannelValue(c, TBeat::P_POLARITY), -1);
        EXPECT_EQ(beat.getChannelValue(c, TBeat::QRS_POLARITY), 1);
        // The polarity stored is 0, which counts as a value here and not as unset.
        EXPECT_TRUE(beat.hasChannelValue(c, TBeat::T_POLARITY));
        EXPECT_EQ(beat.getChannelValue(c, TBeat::ST_LEVEL), -12 - c);
        EXPECT_DOUBLE_EQ(beat.getChannelValue(c, TBeat::QRS_WIDTH), 96 * 0.001);
        EXPECT_EQ(beat.getChannelValue(c, TBeat::QRS_AMPLITUDE), 88);
        EXPECT_DOUBLE_EQ(beat.getChannelValue(c, TBeat::QT_INTERVAL), 380 * 0.001);
    }
}

TEST_F(BeatFileTest, ATimeOf1Point2345ReadsBackAs1Point234) {
    TRawFileBeatList list(&signal2, path.c_str(), 1);
    // 1.2345 s is 1234.5 ms; the fraction is cut off, not rounded up to 1235.
    list.addBeat(beatAt(&signal2, 1.2345));
    TBeat beat;
    ASSERT_TRUE(list.getBeat(0, beat));
    EXPECT_DOUBLE_EQ(beat.time, 1.234);
}

TEST_F(BeatFileTest, SentinelsReadBackUnsetAndFlagSetFieldsAlwaysSet) {
    TBeat written = beatAt(&signal2, 2.0);
    // A value that ends up equal to the sentinel of its field is lost: this wave time becomes 0,
    // and the ST level of -1000 below cannot be told from an unset one.
    written.setChannelValue(0, TBeat::P_WAVE, 0.0009);  // truncates to 0 ms
    written.setChannelValue(1, TBeat::ST_LEVEL, -1000.0);
    written.setChannelValue(0, TBeat::ST_SLOPE, -1.0);
    TRawFileBeatList list(&signal2, path.c_str(), 1);
    list.addBeat(written);
    TBeat beat;
    ASSERT_TRUE(list.getBeat(0, beat));
    EXPECT_FALSE(beat.hasChannelValue(0, TBeat::P_WAVE));
    EXPECT_FALSE(beat.hasChannelValue(0, TBeat::ST_LEVEL));
    EXPECT_FALSE(beat.hasChannelValue(1, TBeat::ST_LEVEL));
    EXPECT_TRUE(beat.hasChannelValue(0, TBeat::ST_SLOPE));
    // These four were not set before writing, yet they read back as set with the value -1. Code
    // that reads a stored beat must therefore test the value, since hasValue() does not tell.
    for (int v : {TBeat::RR, TBeat::REFERENCE_RR, TBeat::HEART_RATE, TBeat::PACEMAKER_SPIKE}) {
        EXPECT_TRUE(beat.hasValue(v)) << v;
        EXPECT_DOUBLE_EQ(beat.getValue(v), -1.0) << v;
    }
    // The same holds for the channel values with these indexes, whose stored sentinel turns into
    // -1 again.
    for (int c = 0; c < 2; ++c)
        for (int v : {0, 6, 7, 8, 9, 10}) {
            EXPECT_TRUE(beat.hasChannelValue(c, v)) << c << " " << v;
            EXPECT_DOUBLE_EQ(beat.getChannelValue(c, v), -1.0) << c << " " << v;
        }
}

TEST_F(BeatFileTest, TheOlderLayoutNeverStoresTheSpike) {
    TRawFileBeatListV00 list(&signal2, path.c_str(), 1);
    list.addBeat(beatAt(&signal2, 1.0));
    // The beat handed to getBeat() still carries the spike of fullBeat(). That it is unset
    // afterwards shows that reading clears what the caller's beat held before.
    TBeat beat = fullBeat(&signal2);
    list.setBeat(beat);
    ASSERT_TRUE(list.getBeat(0, beat));
    EXPECT_FALSE(beat.hasValue(TBeat::PACEMAKER_SPIKE));
    EXPECT_EQ(beat.classId, 7);
    EXPECT_DOUBLE_EQ(beat.getChannelValue(1, TBeat::PR_INTERVAL), 160 * 0.001);
}

// ------------------------------------------------------------------ edits

TEST_F(BeatFileTest, DeleteAndUndeleteTouchOnlyTheClassId) {
    TRawFileBeatList list(&signal2, path.c_str(), 1);
    list.addBeat(fullBeat(&signal2));
    list.addBeat(fullBeat(&signal2, 3));
    // Puts both beats in the file first, so the bytes taken here are a complete state to compare
    // with.
    list.flush();
    const auto before = readFileBytes(path);
    list.deleteBeat(1);
    TBeat beat;
    ASSERT_TRUE(list.getBeat(1, beat));
    EXPECT_EQ(beat.classId, -1);
    EXPECT_FALSE(beat.counted);
    // Undeleting gives class 0, not the class 3 the beat had before: the deletion has overwritten
    // that id.
    list.undeleteBeat(1);
    ASSERT_TRUE(list.getBeat(1, beat));
    EXPECT_EQ(beat.classId, 0);
    EXPECT_TRUE(beat.counted);
    list.flush();
    auto after = readFileBytes(path);
    EXPECT_EQ(beatListInt32At(after, 128 + 128 + 20), 0);
    // Byte 276 is the low byte of the class id in the second record. Setting it back to 3 must
    // make the files equal, which proves that no other byte was touched.
    after[128 + 128 + 20] = 3;
    EXPECT_EQ(after, before);
}

TEST_F(BeatFileTest, SetBeatOverwritesInPlaceAndOutOfRangeDoesNothing) {
    TRawFileBeatList list(&signal2, path.c_str(), 1);
    for (int i = 0; i < 3; ++i) list.addBeat(beatAt(&signal2, i));
    TBeat beat = beatAt(&signal2, 1.5);
    beat.id = 1;
    list.setBeat(beat);
    list.flush();
    const auto before = readFileBytes(path);
    // One id below the range and one equal to the count. An edit at the count must not append a
    // record; that is left to addBeat().
    for (int id : {-1, 3}) {
        beat.id = id;
        list.setBeat(beat);
        list.deleteBeat(id);
        list.undeleteBeat(id);
        EXPECT_FALSE(list.getBeat(id, beat));
    }
    list.flush();
    EXPECT_EQ(readFileBytes(path), before);
    ASSERT_TRUE(list.getBeat(1, beat));
    EXPECT_DOUBLE_EQ(beat.time, 1.5);
    EXPECT_EQ(list.getCount(), 3);
}

TEST_F(BeatFileTest, ReadsSeeEveryWriteWhicheverWayTheWalkGoes) {
    TRawFileBeatList list(&signal2, path.c_str(), 1);
    // At 64 records a window, 300 beats need several, so the walks below have to move it.
    for (int i = 0; i < 300; ++i) list.addBeat(beatAt(&signal2, i));
    TBeat beat;
    ASSERT_TRUE(list.getBeat(100, beat));
    // Both edits hit records next to the one just read. If they went past the window, the next
    // reads would return the old time and class.
    TBeat changed = beatAt(&signal2, 101.5);
    changed.id = 101;
    list.setBeat(changed);
    list.deleteBeat(102);
    ASSERT_TRUE(list.getNextBeat(100, beat));
    EXPECT_DOUBLE_EQ(beat.time, 101.5);
    ASSERT_TRUE(list.getNextBeat(101, beat));
    EXPECT_EQ(beat.classId, -1);
    ASSERT_TRUE(list.getLastBeat(beat));
    // Each step goes back from the id of the beat just read, down to 0. Beat 101 is left out of
    // the time check because it was moved to 101.5.
    for (int i = 299; i > 0; --i) {
        ASSERT_TRUE(list.getPreviousBeat(beat.id, beat));
        ASSERT_EQ(beat.id, i - 1);
        if (i - 1 != 101) {
            ASSERT_DOUBLE_EQ(beat.time, i - 1) << i;
        }
    }
    EXPECT_FALSE(list.getPreviousBeat(0, beat));
    // An append after the walk back to the start still goes to the end of the list.
    EXPECT_EQ(list.addBeat(beatAt(&signal2, 300)), 300);
    ASSERT_TRUE(list.getBeat(300, beat));
    EXPECT_DOUBLE_EQ(beat.time, 300);
}

// ------------------------------------------------------------ open, errors

TEST_F(BeatFileTest, ReopenedFilesKeepTheirBeats) {
    {
        TRawFileBeatList list(&signal2, path.c_str(), 1);
        for (int i = 0; i < 5; ++i) list.addBeat(beatAt(&signal2, i * 0.8));
    }
    TRawFileBeatList list(&signal2, path.c_str(), 0);
    // No samples were added to the signal in this test, and the five beats still count: an empty
    // signal does not cut the list short.
    EXPECT_EQ(list.getCount(), 5);
    TBeat beat;
    ASSERT_TRUE(list.getLastBeat(beat));
    EXPECT_DOUBLE_EQ(beat.time, 3.2);
    EXPECT_EQ(beat.id, 4);
}

// The signal holds 10 s: the beats after its end are left out of the count
// and a beat at its very end stays.
TEST_F(BeatFileTest, BeatsPastTheEndOfTheSignalAreLeftOut) {
    // Two channels at 250 Hz for 10 s need 5000 samples.
    const std::vector<signed char> frames(2 * 250 * 10, 0);
    signal2.appendSamples(frames.data(), static_cast<int>(frames.size()));
    // 10.004 is one sample, 4 ms, past the end. 2e6 s is 2e9 ms, which still fits in 32 bits. The
    // beat at -1 is stored after those two and is not counted either.
    const std::vector<double> times = {1.0, 9.0, 10.0, 10.004, 2e6, -1.0};
    {
        TRawFileBeatList list(&signal2, path.c_str(), 1);
        for (double time : times) list.addBeat(beatAt(&signal2, time));
    }
    TRawFileBeatList list(&signal2, path.c_str(), 0);
    EXPECT_EQ(list.getCount(), 3);
    TBeat beat;
    ASSERT_TRUE(list.getLastBeat(beat));
    EXPECT_DOUBLE_EQ(beat.time, 10.0);
    // Index 3 is the place of the beat at 10.004, so a beat left out of the count is overwritten
    // by the next append.
    EXPECT_EQ(list.addBeat(beatAt(&signal2, 9.5)), 3) << "new beats follow the counted ones";
}

TEST_F(BeatFileTest, ATrailingPartialRecordIsNotCountedAndGetsOverwritten) {
    {
        TRawFileBeatList list(&signal2, path.c_str(), 1);
        list.addBeat(beatAt(&signal2, 1.0));
        list.addBeat(beatAt(&signal2, 2.0));
    }
    auto bytes = readFileBytes(path);
    // The file is now 448 bytes long. After the header 320 remain, two whole records and 64 bytes,
    // so the third beat goes to 384 and covers the partial one.
    bytes.insert(bytes.end(), 64, 0xAB);  // half a record
    writeFileBytes(path, bytes);
    TRawFileBeatList list(&signal2, path.c_str(), 0);
    EXPECT_EQ(list.getCount(), 2);
    EXPECT_EQ(list.addBeat(beatAt(&signal2, 3.0)), 2);
    list.flush();
    EXPECT_EQ(std::filesystem::file_size(path), 128u + 3 * 128);
    TBeat beat;
    ASSERT_TRUE(list.getBeat(2, beat));
    EXPECT_DOUBLE_EQ(beat.time, 3.0);
}

TEST_F(BeatFileTest, AShortVersionHeaderGivesAnEmptyList) {
    // Five bytes are enough to give a version, and the space before the digit is skipped. Version
    // 9 opens as well as 10.
    writeFileBytes(path, {'V', 'N', '-', ' ', '9'});
    EXPECT_EQ(TRawFileBeatList::getFileVersion(path.c_str()), 9);
    TRawFileBeatList list(&signal2, path.c_str(), 0);
    EXPECT_EQ(list.getVersion(), 9);
    EXPECT_EQ(list.getCount(), 0);
    EXPECT_EQ(list.addBeat(beatAt(&signal2, 1.0)), 0);
    list.flush();
    // The first record goes to 128 even though the header was cut short, which makes 128 + 128
    // bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 256u);
}

TEST_F(BeatFileTest, VersionProbe) {
    // The number ends at the first character that is not a digit, so "7x" gives 7. A start without
    // the full prefix, or with no digits after it, gives 0 rather than an error.
    const struct {
        std::vector<unsigned char> start;
        int version;
    } cases[] = {
        {{'V', 'N', '-', '1', '0'}, 10},
        {{'V', 'N', '-', '7', 'x'}, 7},
        {{'V', 'N', '-'}, 0},
        {{'V', 'N', 'x', '1', '0'}, 0},
        {{}, 0},
        {{1, 2, 3, 4, 5, 6}, 0},
    };
    for (const auto& c : cases) {
        writeFileBytes(path, c.start);
        EXPECT_EQ(TRawFileBeatList::getFileVersion(path.c_str()), c.version);
    }
}

TEST_F(BeatFileTest, OpenErrors) {
    writeFileBytes(path, std::vector<unsigned char>(300, 1));
    EXPECT_EQ(expectThrows([&] { TRawFileBeatList(&signal2, path.c_str(), 0); }),
              "wrong file version");
    // The older layout has no header to check and takes whatever is there: 300 bytes hold two
    // records of 124 and a remainder of 52.
    EXPECT_EQ(TRawFileBeatListV00(&signal2, path.c_str(), 0).getCount(), 2);
    const std::string missing = folder.file("missing.beats");
    EXPECT_EQ(expectThrows([&] { TRawFileBeatList(&signal2, missing.c_str(), 0); }),
              "error opening file: " + missing);
    EXPECT_EQ(expectThrows([&] { TRawFileBeatListV00(&signal2, missing.c_str(), 0); }),
              "error opening file: " + missing);
    EXPECT_EQ(expectThrows([&] { TRawFileBeatList::getFileVersion(missing.c_str()); }),
              "error opening file: " + missing);
    EXPECT_EQ(expectThrows([&] { TRawFileBeatList(&signal2, path.c_str(), 2); }),
              "invalid open mode");
    // Mode 1 would empty the file, so the signal has to be checked before the file is created. The
    // size check at the end of the test relies on this.
    EXPECT_EQ(expectThrows([&] { TRawFileBeatList(nullptr, path.c_str(), 1); }), "invalid signal");
    const std::string nowhere = folder.file("none/x.beats");
    EXPECT_EQ(expectThrows([&] { TRawFileBeatList(&signal2, nowhere.c_str(), 1); }),
              "error creating file: " + nowhere);
    EXPECT_EQ(std::filesystem::file_size(path), 300u);
}

// Appends, rewrites and reads mixed as a detection and classification run
// mixes them, over more records than are held back at once: the file ends the
// same whether every change is flushed at once or held, and a list that goes
// away writes what it held.
void mixedWrites(TBeatList& list, TSignal* signal, const std::function<void()>& afterChange) {
    TBeat beat;
    for (int i = 0; i < 1500; ++i) {
        list.addBeat(beatAt(signal, i * 0.7));
        afterChange();
        // Goes back to a beat in the middle of the list: at i = 96 beat 48 gets class 96 % 5 + 1 =
        // 2. The new records have to stay in order around this read and rewrite.
        if (i % 97 == 96 && list.getBeat(i / 2, beat)) {
            beat.classId = i % 5 + 1;
            list.setBeat(beat);
            afterChange();
        }
        if (i % 211 == 0) {
            // Deletes the beat just appended, which may still be held back and not yet be in the
            // file.
            list.deleteBeat(i);
            afterChange();
        }
    }
    // Walks backwards over 1499, 1496 and so on down to 2, against the direction of the appends.
    // Deleted beats on the way get class 9 too.
    for (int id = 1499; id >= 0; id -= 3) {
        if (!list.getBeat(id, beat)) continue;
        beat.classId = 9;
        list.setBeat(beat);
        afterChange();
    }
}

TEST_F(BeatFileTest, HeldWritesLeaveTheBytesOfImmediateOnes) {
    const std::string immediate = folder.file("immediate.beats");
    {
        TRawFileBeatList list(&signal2, immediate.c_str(), 1);
        // Flushing after each change gives the reference file; the second list is left to write
        // when it sees fit and when it is destroyed.
        mixedWrites(list, &signal2, [&] { list.flush(); });
    }
    {
        TRawFileBeatList list(&signal2, path.c_str(), 1);
        mixedWrites(list, &signal2, [] {});
    }
    EXPECT_EQ(std::filesystem::file_size(path), 128u + 1500 * 128);
    EXPECT_EQ(readFileBytes(path), readFileBytes(immediate));
    TRawFileBeatList reopened(&signal2, path.c_str(), 0);
    TBeat beat;
    // 1496 is 1499 - 3, so the last pass has rewritten it.
    ASSERT_TRUE(reopened.getBeat(1496, beat));
    EXPECT_EQ(beat.classId, 9);
}

TEST_F(BeatFileTest, AnEditOfAStoredBeatReachesTheFileAtOnce) {
    TRawFileBeatList list(&signal2, path.c_str(), 1);
    for (int i = 0; i < 3; ++i) list.addBeat(beatAt(&signal2, i));
    // From here on the beats are stored ones. The edits below are looked for in the file without
    // another flush.
    list.flush();
    TBeat beat;
    ASSERT_TRUE(list.getBeat(1, beat));
    list.deleteBeat(2);
    beat.classId = 5;
    list.setBeat(beat);
    const auto bytes = readFileBytes(path);
    // The class id is at byte 20 of a record: 128 + 128 + 20 for beat 1, and one record further
    // for beat 2.
    EXPECT_EQ(beatListInt32At(bytes, 128 + 128 + 20), 5);
    EXPECT_EQ(beatListInt32At(bytes, 128 + 2 * 128 + 20), -1);
}

// A pass that rewrites every stored beat with a class id, in index order, as
// the filling of a run's classes does, and deletes some.
void rewriteInOrder(TBeatList& list, int count) {
    TBeat beat;
    for (int id = 0; id < count; ++id) {
        // A failed assertion leaves this helper alone and not the test that called it, so the byte
        // comparisons there still run.
        ASSERT_TRUE(list.getBeat(id, beat));
        beat.classId = 1 + id % 3;
        list.setBeat(beat);
        // The deletion comes after the rewrite, so -1 is the class id that stays. Over 64 beats it
        // applies to ids 0, 7 and so on up to 63, ten in all.
        if (id % 7 == 0) list.deleteBeat(id);
    }
}

TEST_F(BeatFileTest, KeptRewritesLeaveTheBytesOfImmediateOnes) {
    const std::string immediate = folder.file("immediate.beats");
    for (const std::string& file : {immediate, path}) {
        TRawFileBeatList list(&signal2, file.c_str(), 1);
        for (int i = 0; i < 300; ++i) list.addBeat(fullBeat(&signal2, 0));
        list.flush();
        // Declared after the list, so it is destroyed first: the batch ends while the list still
        // exists, and the list then writes what is left.
        std::optional<storage::BeatRewriteBatch> batch;
        if (file == path) batch.emplace(list);
        rewriteInOrder(list, 300);
    }
    EXPECT_EQ(readFileBytes(path), readFileBytes(immediate));
}

// A pass over the 64 records of one read window: without a batch every
// rewrite is a write of its own, within one they are a single write, made by
// the list's next write after the batch.
TEST_F(BeatFileTest, ABatchOfRewritesWithinTheWindowIsOneWrite) {
    for (const bool batched : {false, true}) {
        TRawFileBeatList list(&signal2, path.c_str(), 1);
        for (int i = 0; i < 64; ++i) list.addBeat(fullBeat(&signal2, 0));
        list.flush();
        const std::vector<unsigned char> stored = readFileBytes(path);
        // Counting starts after the flush, which keeps the 64 appends out of the numbers.
        const FileWriteCalls writes(path);
        {
            // The block ends the batch before the first count. That the count is still 0 shows
            // that the end of a batch writes nothing by itself.
            std::optional<storage::BeatRewriteBatch> batch;
            if (batched) batch.emplace(list);
            rewriteInOrder(list, 64);
        }
        // Both values must be taken before the flush, which makes the one write of the batched
        // round. Without a batch it has nothing left to do and the count remains 74.
        const long long during = writes.count();
        const bool untouched = readFileBytes(path) == stored;
        list.flush();
        const long long after = writes.count();
        // 64 class ids and the 10 deletions of the pass.
        EXPECT_EQ(during, batched ? 0 : 74) << batched;
        EXPECT_EQ(untouched, batched);
        EXPECT_EQ(after, batched ? 1 : 74) << batched;
    }
}

TEST_F(BeatFileTest, KeptRewritesAreReadBackAndReachTheFileWhenTheWindowMoves) {
    TRawFileBeatList list(&signal2, path.c_str(), 1);
    for (int i = 0; i < 200; ++i) list.addBeat(beatAt(&signal2, i));
    list.flush();
    {
        const storage::BeatRewriteBatch batch(list);
        TBeat beat;
        // This read places the window over beat 10. The batch keeps edits inside the window, so it
        // has to come before them.
        ASSERT_TRUE(list.getBeat(10, beat));
        beat.classId = 4;
        list.setBeat(beat);
        list.deleteBeat(11);
        // Kept in the window only, yet read back.
        EXPECT_EQ(beatListInt32At(readFileBytes(path), 128 + 10 * 128 + 20), 0);
        ASSERT_TRUE(list.getBeat(10, beat));
        EXPECT_EQ(beat.classId, 4);
        // Moving the window writes what it kept.
        ASSERT_TRUE(list.getBeat(120, beat));
        const auto bytes = readFileBytes(path);
        EXPECT_EQ(beatListInt32At(bytes, 128 + 10 * 128 + 20), 4);
        EXPECT_EQ(beatListInt32At(bytes, 128 + 11 * 128 + 20), -1);
        // A rewrite outside the window is written at once.
        list.deleteBeat(12);
        EXPECT_EQ(beatListInt32At(readFileBytes(path), 128 + 12 * 128 + 20), -1);
        // The read of beat 120 has left the window around it, so this deletion is kept and the
        // file still shows class 0.
        list.deleteBeat(121);
        EXPECT_EQ(beatListInt32At(readFileBytes(path), 128 + 121 * 128 + 20), 0);
    }
    // After the batch an edit reaches the file at once, the kept one with it.
    list.deleteBeat(122);
    const auto bytes = readFileBytes(path);
    EXPECT_EQ(beatListInt32At(bytes, 128 + 121 * 128 + 20), -1);
    EXPECT_EQ(beatListInt32At(bytes, 128 + 122 * 128 + 20), -1);
}

TEST_F(BeatFileTest, KeptRewritesReachTheFileByFlushAndWhenTheListEnds) {
    {
        TRawFileBeatList list(&signal2, path.c_str(), 1);
        for (int i = 0; i < 20; ++i) list.addBeat(beatAt(&signal2, i));
        list.flush();
        // The batch is still alive at the flush below, which must write the kept edits all the
        // same.
        const storage::BeatRewriteBatch batch(list);
        TBeat beat;
        ASSERT_TRUE(list.getBeat(3, beat));
        list.deleteBeat(3);
        list.flush();
        EXPECT_EQ(beatListInt32At(readFileBytes(path), 128 + 3 * 128 + 20), -1);
        // Made after the flush and not followed by another, so it depends on the destructor of the
        // list, which runs after that of the batch.
        list.deleteBeat(4);
    }
    EXPECT_EQ(beatListInt32At(readFileBytes(path), 128 + 4 * 128 + 20), -1);
}

// A list kept in memory has nothing to gather: the batch leaves it alone.
TEST(BeatRewriteBatchTest, OverAListWithoutAFileDoesNothing) {
    MemorySignal signal{250, 1};
    MemoryBeatList list(&signal);
    list.addBeat(beatAt(&signal, 1.0));
    {
        // The constructor takes a list without a file too, so callers need not ask which kind they
        // have. The deletion takes effect as usual.
        const storage::BeatRewriteBatch batch(list);
        list.deleteBeat(0);
    }
    TBeat beat;
    ASSERT_TRUE(list.getBeat(0, beat));
    EXPECT_EQ(beat.classId, -1);
}

TEST_F(BeatFileTest, BisectionsWorkOverTheFile) {
    TRawFileBeatList list(&signal2, path.c_str(), 1);
    for (int i = 0; i < 100; ++i) {
        TBeat beat = beatAt(&signal2, i * 0.8);
        // Beats start 0.8 s apart and last 0.3 s, with gaps between them. Their times rise with
        // the index, which a bisection depends on.
        beat.duration = 0.3;
        list.addBeat(beat);
    }
    TBeat beat;
    // Beat 50 starts at 50 * 0.8 = 40.0 and lasts until 40.3, so it covers 40.1.
    ASSERT_TRUE(list.findBeatAt(40.1, beat));
    EXPECT_EQ(beat.id, 50);
    // Beat 50 starts at exactly 40.0 and is passed over: the search wants a start strictly later
    // than the given time.
    ASSERT_TRUE(list.findFirstAfter(40.0, beat));
    EXPECT_EQ(beat.id, 51);
}

}  // namespace
