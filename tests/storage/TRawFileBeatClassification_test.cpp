/*
 * Checks how beat classes travel to and from a binary class file, comparing raw bytes in one
 * direction and what the reader returns in the other. A test either builds a file with record()
 * and writeFile(), or creates classes through open(1) and lets them be saved; open() with its
 * default mode then reads the file. Destroying a classification saves it, so many tests use an
 * inner block that must close before the file is examined or opened again. The fixture fills a
 * beat list in memory first, because members are checked against it on reading. Later tests cover
 * damaged files, failed saves and RR subtype labels that differ between runs.
 */
#include "storage/TRawFileBeatClassification.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/TBeatClass.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "storage/ByteWriter.h"
#include "tests/support/ExpectThrows.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"

namespace {

constexpr int kChannels = 3;
constexpr int kPattern = 125;  // 0.5 s at 250 Hz

// Copies four bytes in the host's byte order. There is no range check: the caller must make sure
// that at + 4 does not pass the end of b.
std::int32_t i32At(const std::vector<unsigned char>& b, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// One record as the file stores it; `label` goes into the 64-byte field as is.
std::string record(int id, std::string_view label, std::vector<int> ids = {},
                   int patternLength = kPattern) {
    // Without members the id is at byte 0, the label at 4, the member count at 68, the pattern
    // length at 72 and the pattern at 76. Each member id shifts what follows the count by 4 bytes.
    // With 125 samples on 3 channels the pattern takes 3000 bytes, so a record of n members has
    // 3152 + 4n.
    storage::ByteWriter out;
    out.i32(id);
    out.field(label, 64);
    out.i32(static_cast<int>(ids.size()));
    for (int beatId : ids) out.i32(beatId);
    // The length is stored as given and the samples below grow with it, so a record with a pattern
    // unsuited to the signal is still complete in itself.
    out.i32(patternLength);
    for (int i = 0; i < patternLength * kChannels; ++i) out.f64(i * 0.5);
    out.f64(8.5);                                          // RR sum
    for (int c = 0; c < kChannels; ++c) out.f64(0.1 * c);  // QRS widths
    out.f64(-0.25);                                        // RR deviation
    for (int c = 0; c < kChannels; ++c) out.f64(99.0);     // reserved
    for (int c = 0; c < kChannels; ++c) out.i32(c - 1);    // polarities
    return out.bytes();
}

class ClassFileTest : public ::testing::Test {
protected:
    // Beats 0 to 15 have to exist before a class file is opened, since a member id without a beat
    // is kept out of its class.
    void SetUp() override {
        useTestTypeLabels();
        for (int id = 0; id < kBeats; ++id) beats.addBeat(TBeat(id, &signal));
    }

    void writeFile(const std::string& bytes) {
        writeFileBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    // Mode 1 creates the file and mode 0 reads an existing one. The result holds pointers to the
    // fixture's signal and beats, and destroying it writes to path, so it must go before the
    // fixture does.
    std::unique_ptr<TRawFileBeatClassification> open(int mode = 0) {
        return std::make_unique<TRawFileBeatClassification>(&signal, &beats, path.c_str(), mode);
    }

    // Members are built in this order, and two of them need an earlier one: path asks folder for a
    // name, and beats takes the address of signal.
    TempFolder folder;
    std::string path = folder.file("00000001.class");
    MemorySignal signal{250, kChannels};
    MemoryBeatList beats{&signal};
    static constexpr int kBeats = 16;
};

// ------------------------------------------------------------------ layout

TEST_F(ClassFileTest, ANewClassificationSavesTheTwoFixedClasses) {
    auto classes = open(1);
    // Creating the classification makes an empty file; the two records arrive with save().
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    classes->save();
    const auto b = readFileBytes(path);
    ASSERT_EQ(b.size(), 6304u);  // 2 x (92 + 3000 + 60)
    // The deleted class (-1) comes first and the unclassified one (0) second. Neither has members,
    // so the second record starts at exactly 3152.
    for (std::size_t at : {std::size_t{0}, std::size_t{3152}}) {
        EXPECT_EQ(i32At(b, at), at == 0 ? -1 : 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + at + 4)), "%U");
        // "%U" takes bytes 4 and 5 of the record, and the rest of the 64-byte label, up to byte
        // 67, must be zero rather than leftover memory.
        for (std::size_t i = at + 6; i < at + 68; ++i) ASSERT_EQ(b[i], 0) << i;
        EXPECT_EQ(i32At(b, at + 68), 0);
        EXPECT_EQ(i32At(b, at + 72), kPattern);
        // From byte 76 on come the pattern and the sums, all zero in a class that has gathered no
        // beats.
        for (std::size_t i = at + 76; i < at + 3152; ++i) ASSERT_EQ(b[i], 0) << i;
    }
}

TEST_F(ClassFileTest, ClassesRoundTripWithTheirSums) {
    {
        // There is no call to save() in this block: the destructor at its end writes the file.
        // Class 4 is created before class 2 so that the order of the records can be told from the
        // order of creation.
        auto classes = open(1);
        TBeatClass* c = classes->createClass(4);
        c->setLabel(1, "Bigeminado");
        c->setBeatIds({10, 3, 7});
        std::vector<double> pattern(kPattern);
        for (int i = 0; i < kPattern; ++i) pattern[i] = i * 0.25 - 3;
        c->setPatternSum(2, pattern);
        c->setRRSum(2.4);
        c->setRRDeviationSum(-0.125);
        c->setQRSWidthSum(1, 0.3);
        c->setPolaritySum(0, -3);
        classes->getDeletedClass()->setBeatIds({1});
        classes->createClass(2);
    }
    const auto b = readFileBytes(path);
    // deleted (n = 1), unclassified, class 2, class 4 (n = 3)
    EXPECT_EQ(b.size(), 4 * 3152u + 4 + 12);
    // The deleted class has one member, so its record ends at 3152 + 4 = 3156. One more record of
    // 3152 leads to class 2, which shows that records are sorted by id.
    EXPECT_EQ(i32At(b, 3156 + 3152), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 3156 + 2 * 3152 + 4)),
              "%V/Bigeminado");

    auto classes = open();
    ASSERT_EQ(classes->getClassCount(), 2);
    TBeatClass* c = classes->getClass(4);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getType(), 1);
    EXPECT_EQ(c->getSubtype(), "Bigeminado");
    EXPECT_EQ(c->getBeatIds(), (std::vector<int>{10, 3, 7}));
    // Multiples of a quarter are exact in binary, and the sums are stored as 64-bit values, so
    // exact comparison is right here.
    EXPECT_EQ(c->getPatternSum(2)[5], 5 * 0.25 - 3);
    EXPECT_EQ(c->getRRSum(), 2.4);
    EXPECT_EQ(c->getRRDeviationSum(), -0.125);
    EXPECT_EQ(c->getQRSWidthSum(1), 0.3);
    EXPECT_EQ(c->getPolaritySum(0), -3);
    EXPECT_EQ(classes->getDeletedClass()->getBeatIds(), std::vector<int>{1});
    // Reading a class with a subtype also adds its full label, type and subtype together, to the
    // end of the label list.
    EXPECT_EQ(classes->getLabel(classes->getLabelCount() - 1), "V/Bigeminado");
    // Never labelled: stored as %U, read back as indeterminate.
    EXPECT_EQ(classes->getClass(2)->getType(), 5);
    EXPECT_EQ(classes->getClass(2)->getLabel(), "U");
    EXPECT_EQ(classes->getUnclassifiedClass()->getType(), 5);
}

TEST_F(ClassFileTest, StoredLabelsAndTheirTypes) {
    // A letter after the percent sign selects the type and is case-sensitive: "%N" gives 0 but
    // "%n" falls to 5, indeterminate. A label without the sign is compared as a whole name, where
    // case does not matter. The subtype is whatever follows the first slash, so "%S/a/b" keeps
    // "a/b".
    const struct {
        std::string stored;
        int type;
        std::string subtype;
    } cases[] = {
        {"%N", 0, ""},
        {"%V", 1, ""},
        {"%F", 2, ""},
        {"%S", 3, ""},
        {"%P", 4, ""},
        {"%U", 5, ""},
        {"%n", 5, ""},
        {"%X/abc", 5, "abc"},
        {"%V/", 1, ""},
        {"%S/a/b", 3, "a/b"},
        {"%", 5, ""},
        {"Normal", 0, ""},
        {"ventricular", 1, ""},
        {"SUPRA VENTRICULAR", 3, ""},
        {"Marcapasos", 4, ""},
        {"Fusion", 5, ""},
        {"%V/Big\xE9mino", 1, "Big\xC3\xA9mino"},
        {"%N/" + std::string(61, 'x') + "yz", 0, std::string(60, 'x')},  // no NUL: 63 kept
    };
    // In the last case "%N/" and 61 letters fill all 64 bytes with no terminator. The reader keeps
    // 63 of them, which leaves 60 letters after the 3 of the prefix.
    for (const auto& c : cases) {
        writeFile(record(6, c.stored));
        auto classes = open();
        const TBeatClass* read = classes->getClass(6);
        ASSERT_NE(read, nullptr) << c.stored;
        EXPECT_EQ(read->getType(), c.type) << c.stored;
        EXPECT_EQ(read->getSubtype(), c.subtype) << c.stored;
    }
}

TEST_F(ClassFileTest, LabelsAreStoredInLatin1AndCutAtACharacterBoundary) {
    const std::string filler(59, 'a');
    {
        auto classes = open(1);
        classes->createClass(1)->setLabel(0, "Bigémino");
        // In Latin-1 the prefix, the filler and one accented letter make 3 + 59 + 1 = 63 bytes.
        // The second accented letter would take the byte needed for the terminator, so it is
        // dropped whole.
        classes->createClass(2)->setLabel(0, filler + "éé");
        classes->createClass(3)->setLabel(0, "Łódź");
    }
    const auto b = readFileBytes(path);
    // Stepping by 3152 works because none of these classes has members. Index 2 is class 1, after
    // the two fixed classes.
    auto labelAt = [&](int index) {
        return std::string(reinterpret_cast<const char*>(b.data() + index * 3152 + 4));
    };
    EXPECT_EQ(labelAt(2), "%N/Big\xE9mino");
    EXPECT_EQ(labelAt(3), "%N/" + filler + "\xE9");
    // The two letters that Latin-1 lacks become question marks. The expected text is split into
    // two literals because a hex escape takes in all hex digits that follow, and "d" is one.
    EXPECT_EQ(labelAt(4),
              "%N/?\xF3"
              "d?");
    auto classes = open();
    EXPECT_EQ(classes->getClass(1)->getSubtype(), "Bigémino");
    EXPECT_EQ(classes->getClass(2)->getSubtype(), filler + "é");
}

// ------------------------------------------------------- classes and ids

TEST_F(ClassFileTest, NewIdsFollowTheHighestIdEverUsed) {
    // The highest stored id is 17, so the next is 18. Deleting 18 does not free it: the class
    // after that gets 19.
    writeFile(record(-1, "%U") + record(0, "%U") + record(5, "%N") + record(17, "%V"));
    auto classes = open();
    EXPECT_EQ(classes->getClassCount(), 2);
    EXPECT_EQ(classes->newClass()->getId(), 18);
    classes->deleteClass(18);
    EXPECT_EQ(classes->newClass()->getId(), 19);
    // The fixed classes cannot be looked up by id, nor do they count in getClassCount(); they are
    // reached through their own getters.
    EXPECT_EQ(classes->getClass(0), nullptr);
    EXPECT_EQ(classes->getClass(-1), nullptr);
    EXPECT_EQ(classes->getUnclassifiedClass()->getId(), 0);
    EXPECT_EQ(classes->getDeletedClass()->getId(), -1);
    auto fresh = open(1);
    EXPECT_EQ(fresh->newClass()->getId(), 1);
}

TEST_F(ClassFileTest, MergeMovesTheMembersAndIgnoresTheFixedClasses) {
    for (int i = 0; i < 4; ++i) {
        TBeat beat(0, &signal);
        beat.time = i;
        beats.addBeat(beat);
    }
    auto classes = open(1);
    classes->createClass(3)->addBeat(0);
    TBeatClass* seven = classes->createClass(7);
    seven->addBeat(1);
    seven->addBeat(2);
    // Merging with the unclassified class, on either side, or with the class itself must change
    // nothing. Class 3 would otherwise lose its member or vanish.
    classes->mergeClasses(3, 0);
    classes->mergeClasses(0, 3);
    classes->mergeClasses(3, 3);
    EXPECT_EQ(classes->getClassCount(), 2);
    // The first argument survives and the second is emptied into it and removed. The members of
    // class 7 go after those of class 3, and their beats in the beat list get the new class id as
    // well.
    classes->mergeClasses(3, 7);
    EXPECT_EQ(classes->getClass(7), nullptr);
    EXPECT_EQ(classes->getClass(3)->getBeatIds(), (std::vector<int>{0, 1, 2}));
    TBeat beat;
    ASSERT_TRUE(beats.getBeat(2, beat));
    EXPECT_EQ(beat.classId, 3);
}

TEST_F(ClassFileTest, IterationStepsPastADeletedClass) {
    auto classes = open(1);
    for (int id : {1, 2, 3}) classes->createClass(id);
    EXPECT_EQ(classes->getFirstClass()->getId(), 1);
    // Deletes the class the iteration would return next. The position must remain usable, so the
    // following step gives 3 and the one after it null.
    classes->deleteClass(2);
    EXPECT_EQ(classes->getNextClass()->getId(), 3);
    EXPECT_EQ(classes->getNextClass(), nullptr);
}

TEST_F(ClassFileTest, APacedClassReadsBackNotPaced) {
    TBeat paced(0, &signal);
    paced.setValue(TBeat::PACEMAKER_SPIKE, 100);
    const int pacedId = beats.addBeat(paced);
    {
        auto classes = open(1);
        // The class becomes paced through a member that carries a spike. Reading it back restores
        // the member but not that state, although the beat in the list still has its spike.
        classes->createClass(1)->addBeat(pacedId);
        ASSERT_TRUE(classes->getClass(1)->isPaced());
    }
    EXPECT_FALSE(open()->getClass(1)->isPaced());
}

// ------------------------------------------------------- malformed files

// Members naming no beat (a beat file cut short) are kept out of the classes
// in memory but written back at every save, so the file loses none of them
// and is not copied aside; merging carries them, deleting lets them go.
TEST_F(ClassFileTest, MembersThatNameNoBeatAreLeftOutAndKeptInTheFile) {
    {
        auto classes = open(1);
        // With beats 0 to 15 in the list, -1, 16 and 1016 name no beat here, nor do 20 in class 4,
        // 22 in class 6 and -7 in the unclassified class. That makes the six counted after
        // reopening.
        classes->createClass(3)->setBeatIds({-1, 2, kBeats, 5, kBeats + 1000, kBeats - 1});
        classes->createClass(4)->setBeatIds({1, kBeats + 4});
        classes->createClass(6)->setBeatIds({kBeats + 6});
        classes->getUnclassifiedClass()->setBeatIds({-7, 0});
    }
    const std::vector<unsigned char> written = readFileBytes(path);
    {
        auto classes = open();
        EXPECT_EQ(classes->getClass(3)->getBeatIds(), (std::vector<int>{2, 5, kBeats - 1}));
        EXPECT_EQ(classes->getUnclassifiedClass()->getBeatIds(), std::vector<int>{0});
        EXPECT_EQ(classes->membersNamingNoBeat(), 6);
        EXPECT_FALSE(classes->openNotice().has_value()) << "the file itself read whole";
    }
    EXPECT_EQ(readFileBytes(path).size(), written.size()) << "written back without a loss";
    // One entry in the folder means that neither a copy of the class file nor a leftover temporary
    // file was made.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
    {
        auto classes = open();
        // Class 3 takes over both the member 1 and the unmatched 20 of class 4, while deleting
        // class 6 drops its 22. Five unmatched ids remain: -1, 16, 1016, 20 and -7.
        classes->mergeClasses(3, 4);
        classes->deleteClass(6);
    }
    beats.addBeat(TBeat(kBeats, &signal));  // the beat file holds one more again
    auto classes = open();
    // Id 16 now names a beat and joins the class, which leaves four unmatched. It comes last
    // because a save puts the matched members first and the held-back ones after them.
    EXPECT_EQ(classes->getClass(3)->getBeatIds(), (std::vector<int>{2, 5, kBeats - 1, 1, kBeats}));
    EXPECT_EQ(classes->getClass(6), nullptr);
    EXPECT_EQ(classes->membersNamingNoBeat(), 4);
}

TEST_F(ClassFileTest, ReadingStopsAtTheFirstFieldThatDoesNotFit) {
    const std::string whole = record(-1, "%U") + record(0, "%U") + record(2, "%N", {1, 2});
    // The last column counts the classes apart from the two fixed ones. Class 2 is whole in the
    // cases that hold anything. A damaged class 9 still counts once its id has been read, and
    // class 10 after it does not, since reading has stopped by then.
    const struct {
        std::string name;
        std::string bytes;
        int classes;
    } cases[] = {
        {"empty", "", 0},
        {"cut in the middle of a record", whole + record(9, "%V").substr(0, 500), 2},
        {"cut inside the id", whole + "\x09\x00", 1},
        {"member count beyond the file",
         whole + record(9, "%V", {1}).replace(68, 4, "\xFF\xFF\xFF\x7F", 4) + record(10, "%N"), 2},
        {"negative member count", whole + record(9, "%V").replace(68, 4, "\xFF\xFF\xFF\xFF", 4), 2},
        {"pattern of another signal", whole + record(9, "%V", {}, 50) + record(10, "%N"), 2},
    };
    for (const auto& c : cases) {
        // The file has to be written anew for each case, because the classification of the
        // previous round saved over it.
        writeFile(c.bytes);
        auto classes = open();
        EXPECT_EQ(classes->getClassCount(), c.classes) << c.name;
        if (c.classes > 0) {
            const TBeatClass* two = classes->getClass(2);
            ASSERT_NE(two, nullptr) << c.name;
            EXPECT_EQ(two->getBeatIds(), (std::vector<int>{1, 2})) << c.name;
            EXPECT_EQ(two->getPolaritySum(2), 1) << c.name;
            EXPECT_EQ(two->getRRDeviationSum(), -0.25) << c.name;
        }
        if (c.classes == 2) {
            // The cut class stays with what was read: its id and label.
            const TBeatClass* nine = classes->getClass(9);
            ASSERT_NE(nine, nullptr) << c.name;
            EXPECT_EQ(nine->getType(), 1) << c.name;
            // The stored RR sum is 8.5, so zero shows that nothing after the damaged field was
            // taken.
            EXPECT_EQ(nine->getRRSum(), 0.0) << c.name;
        }
        classes.reset();  // saves what it holds, which must not throw
    }
}

TEST_F(ClassFileTest, OpenErrors) {
    EXPECT_EQ(expectThrows([&] { open(0); }), "error opening file: " + path);
    EXPECT_EQ(expectThrows([&] { open(2); }), "invalid open mode");
    const std::string nowhere = folder.file("none/x.class");
    EXPECT_EQ(
        expectThrows([&] { TRawFileBeatClassification(&signal, &beats, nowhere.c_str(), 1); }),
        "error creating file: " + nowhere);
    // Path was missing from the start, and neither a refused mode nor a failed open may create it.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// ------------------------------------------------------------ failed saves

TEST_F(ClassFileTest, AFailedSaveLeavesTheOldFileAndTheDestructorOnlyLogs) {
    // The temporary file of a save is named after the target plus a suffix:
    // with a target name near the name limit the temporary file cannot be
    // made, which fails the save even for root.
    path = folder.file(std::string(250, 'c'));
    writeFile(record(-1, "%U") + record(0, "%U") + record(3, "%S"));
    const auto old = readFileBytes(path);
    platform::LogCapture log;
    {
        auto classes = open();
        // With an eighth-numbered class added, a save that went through would change the file, so
        // equal bytes below prove that it did not.
        classes->createClass(8);
        EXPECT_EQ(expectThrows([&] { classes->save(); }).rfind("error writing file", 0), 0u);
        EXPECT_EQ(readFileBytes(path), old);
    }
    EXPECT_EQ(readFileBytes(path), old);
    // The explicit save threw and logged nothing. The single record comes from the destructor,
    // which tries once more and must not let the exception out.
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level, platform::LogLevel::Error);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace

namespace {

// A study labelled in Spanish and opened with translated labels: the RR
// subtypes read as this run names them; the user's own subtypes stay.
TEST_F(ClassFileTest, StoredRRSubtypesReadAsTheLabelsOfThisRun) {
    // The label is shared by the whole process, not held by one classification, so it is put back
    // at the end for the tests that follow.
    TBeatClassification::setRRSubtypeLabel(TBeatClassification::RR_UNDEFINED, "Undetermined RR");
    const std::pair<const char*, const char*> cases[] = {
        {"%U/RR indeterminado", "Undetermined RR"},
        {"%U/rr INDETERMINADO", "Undetermined RR"},
        {"%U/RR prematuro", "RR prematuro"},
        {"%V/Bigeminado", "Bigeminado"},
    };
    // The stored text is matched without regard to case. The renamed label is the undefined one
    // alone, so the other two subtypes come back as they were stored.
    for (const auto& [stored, subtype] : cases) {
        writeFile(record(6, stored));
        auto classes = open();
        EXPECT_EQ(classes->getClass(6)->getSubtype(), subtype) << stored;
        const std::string label =
            TBeatClassification::getBasicTypeLabel(classes->getClass(6)->getType()) + "/" + subtype;
        bool listed = false;
        for (int i = 0; i < classes->getLabelCount(); ++i)
            listed = listed || classes->getLabel(i) == label;
        EXPECT_TRUE(listed) << stored;
    }
    TBeatClassification::setRRSubtypeLabel(TBeatClassification::RR_UNDEFINED, "RR indeterminado");
}

// A study saved by a run in another language keeps its RR subtypes in their
// source texts, so the next run shows them in its own language.
TEST_F(ClassFileTest, RRSubtypesAreSavedInTheirSourceTexts) {
    writeFile(record(6, "%U/RR indeterminado") + record(7, "%V/Bigeminado"));
    TBeatClassification::setRRSubtypeLabel(TBeatClassification::RR_UNDEFINED, "Undetermined RR");
    // The temporary object reads, saves and is destroyed within this statement, all while the
    // translated label is in force. Restoring the label earlier would make the test pass without
    // any translation back.
    open()->save();
    TBeatClassification::setRRSubtypeLabel(TBeatClassification::RR_UNDEFINED, "RR indeterminado");
    const auto bytes = readFileBytes(path);
    // Built from the iterators, the string keeps the zero bytes of the file, so the search runs
    // over all records and not just up to the first zero.
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("%U/RR indeterminado"), std::string::npos);
    EXPECT_EQ(text.find("Undetermined"), std::string::npos);
    auto classes = open();
    EXPECT_EQ(classes->getClass(6)->getSubtype(), "RR indeterminado");
    EXPECT_EQ(classes->getClass(7)->getSubtype(), "Bigeminado");
}

}  // namespace
