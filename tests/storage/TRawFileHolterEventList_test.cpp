/*
 * Exercises an event list that is backed by a file of fixed-size records, from opening and editing
 * to saving and reopening. The fixture supplies a temporary folder, a file path and an in-memory
 * signal, and the tests either write raw bytes and open them as a list, or fill a list and inspect
 * the bytes it leaves. A record takes 273 bytes: start and duration as 8-byte doubles, a 256-byte
 * text field and a one-byte report flag, so the offsets below are sums of these sizes. Destroying
 * a list also saves it, which is why many tests put the list in an inner block and look at the
 * file only after that block ends.
 */
#include "storage/TRawFileHolterEventList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/THolterEvent.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "storage/ByteWriter.h"
#include "tests/support/ExpectThrows.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UnprivilegedRun.h"

namespace {

// Copies the eight bytes out instead of casting the pointer, because the second record starts at
// 273, which is not aligned for a double. There is no bounds check, so callers must know that at +
// 8 lies within the buffer.
double f64At(const std::vector<unsigned char>& b, std::size_t at) {
    double v;
    std::memcpy(&v, b.data() + at, 8);
    return v;
}

// Builds one record without using the list, so reading is tested against independent bytes. The
// text goes in as raw file bytes, one per character, not as the UTF-8 that events hold in memory.
// A text of 256 bytes fills the field and leaves no terminating zero.
std::string eventRecord(double start, double duration, std::string_view text, unsigned char flag) {
    storage::ByteWriter out;
    out.f64(start);
    out.f64(duration);
    out.field(text, 256);
    out.u8(flag);
    return out.bytes();
}

class EventFileTest : public ::testing::Test {
protected:
    using List = TRawFileHolterEventList;

    // Mode 0 reads an existing file and mode 1 starts an empty one, discarding what was there. The
    // list receives a pointer to the fixture's signal, so it must be destroyed before the fixture
    // is.
    std::unique_ptr<List> open(int mode = 0) {
        return std::make_unique<List>(&signal, path.c_str(), mode);
    }
    void writeFile(const std::string& bytes) {
        writeFileBytes(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    // The fixed duration of 5.0 is what the tests expect to find again in the file and after
    // reopening.
    void add(List& list, double start, const std::string& text, bool inReport = true) {
        THolterEvent* event = list.addEvent();
        event->start = start;
        event->duration = 5.0;
        event->text = text;
        event->inReport = inReport;
    }

    // Must stay declared before path, whose initializer calls it; members are initialized in
    // declaration order.
    TempFolder folder;
    std::string path = folder.file("00000001.events");
    MemorySignal signal{250, 2};
};

TEST_F(EventFileTest, ANewListIsAnEmptyFileUntilSaved) {
    writeFile(eventRecord(1, 2, "old", 1));
    auto list = open(1);
    EXPECT_EQ(list->getCount(), 0);
    // The old record is gone as soon as the list is opened in mode 1, before any save.
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    add(*list, 10.5, "Dolor", false);
    add(*list, 20.0, "Mareo");
    add(*list, 30.0, "");
    list->save();
    const auto b = readFileBytes(path);
    // Three records of 273 bytes. The later reads index up to byte 545, so a wrong size has to
    // stop the test here.
    ASSERT_EQ(b.size(), 819u);
    EXPECT_EQ(f64At(b, 0), 10.5);
    EXPECT_EQ(f64At(b, 8), 5.0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 16)), "Dolor");
    // Text starts at 16 and "Dolor" takes five bytes, so 21 to 271 must be zero padding, with no
    // leftover memory written to disk. The flag follows at 272.
    for (std::size_t i = 16 + 5; i < 272; ++i) ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(b[272], 0);
    EXPECT_EQ(f64At(b, 273), 20.0);
    EXPECT_EQ(b[273 + 272], 1);
}

TEST_F(EventFileTest, AddedEventsAreNumberedAndOwnedByTheSignal) {
    auto list = open(1);
    THolterEvent* first = list->addEvent();
    EXPECT_EQ(first->number, 0);
    EXPECT_EQ(first->owner, &signal);
    EXPECT_EQ(first->start, 0.0);
    EXPECT_TRUE(first->inReport);
    EXPECT_EQ(list->addEvent()->number, 1);
    // The pointer from the first addEvent still identifies event 0 after a second one was added,
    // so callers may hold on to it while the list grows. Indexes outside the list give null
    // instead of throwing.
    EXPECT_EQ(list->getEvent(0), first);
    EXPECT_EQ(list->getEvent(-1), nullptr);
    EXPECT_EQ(list->getEvent(2), nullptr);
}

TEST_F(EventFileTest, DeletingMovesLaterEventsDownAndKeepsTheirNumbers) {
    auto list = open(1);
    for (int i = 0; i < 3; ++i) add(*list, i, "e" + std::to_string(i));
    // With three events the valid indexes are 0 to 2, so both of these calls must change nothing.
    list->deleteEvent(3);
    list->deleteEvent(-1);
    EXPECT_EQ(list->getCount(), 3);
    list->deleteEvent(0);
    ASSERT_EQ(list->getCount(), 2);
    // A number is given when the event is added and is not its index: after event 0 goes, index 0
    // holds number 1.
    EXPECT_EQ(list->getEvent(0)->number, 1);
    EXPECT_EQ(list->getEvent(1)->number, 2);
    EXPECT_EQ(list->getEvent(1)->text, "e2");
}

TEST_F(EventFileTest, TheDestructorSavesAndReopeningReadsEverything) {
    {
        auto list = open(1);
        add(*list, 1.25, "Palpitaciones <&\"> ñandú", false);
        // 255 characters is the longest text that fits the field together with its terminating
        // zero.
        add(*list, 7200.0, std::string(255, 'x'));
        add(*list, 9000.0, "");
    }
    auto list = open();
    ASSERT_EQ(list->getCount(), 3);
    EXPECT_EQ(list->getEvent(0)->start, 1.25);
    EXPECT_EQ(list->getEvent(0)->duration, 5.0);
    EXPECT_EQ(list->getEvent(0)->text, "Palpitaciones <&\"> ñandú");
    EXPECT_FALSE(list->getEvent(0)->inReport);
    EXPECT_EQ(list->getEvent(1)->text, std::string(255, 'x'));
    EXPECT_TRUE(list->getEvent(1)->inReport);
    EXPECT_EQ(list->getEvent(2)->text, "");
    // Numbers are not part of the record; on reading they follow the position in the file,
    // starting at 0.
    EXPECT_EQ(list->getEvent(2)->number, 2);
}

TEST_F(EventFileTest, LongTextsAreCutAtACharacterBoundary) {
    {
        auto list = open(1);
        add(*list, 0, std::string(300, 'a'));
        std::string accents;
        // Each of these characters is two bytes in UTF-8 but one byte, 0xE9, in the file. The
        // limit of 255 therefore counts characters: the stored text ends at field byte 254, byte
        // 255 is the zero, and reading it back gives 255 * 2 = 510 bytes.
        for (int i = 0; i < 300; ++i) accents += "é";
        add(*list, 1, accents);
        add(*list, 2, "Łódź");
    }
    const auto b = readFileBytes(path);
    EXPECT_EQ(b[273 + 16 + 254], 0xE9);
    EXPECT_EQ(b[273 + 16 + 255], 0);
    auto list = open();
    EXPECT_EQ(list->getEvent(0)->text, std::string(255, 'a'));
    EXPECT_EQ(list->getEvent(1)->text.size(), 510u);
    // Characters that the file's single-byte encoding lacks are replaced by a question mark, one
    // for one, while the others survive.
    EXPECT_EQ(list->getEvent(2)->text, "?ód?");
}

TEST_F(EventFileTest, IncompleteAndUnterminatedRecords) {
    const std::string two = eventRecord(1, 2, "a", 1) + eventRecord(3, 4, "b", 0);
    const std::string third = eventRecord(77.5, 9, "c", 0);
    // Cuts are measured from the start of the third record. At 14 bytes the start is whole but the
    // duration has only 6 of its 8 bytes, so it reads as 0. At 19 bytes three characters of text
    // remain, "Dol". At 7 bytes even the start is incomplete, and no event is made.
    const struct {
        std::string name;
        std::string bytes;
        int count;
        double duration;  // of the third event
        std::string text;
    } cases[] = {
        {"empty", "", 0, 0, ""},
        {"546 bytes", two, 2, 0, ""},
        {"560 bytes", two + third.substr(0, 14), 3, 0.0, ""},
        {"text field cut after the text", two + third.substr(0, 100), 3, 9.0, "c"},
        {"text cut", two + eventRecord(77.5, 9, "Dolor", 0).substr(0, 19), 3, 9.0, "Dol"},
        {"flag missing", two + third.substr(0, 272), 3, 9.0, "c"},
        {"start cut", two + third.substr(0, 7), 2, 0, ""},
    };
    for (const auto& c : cases) {
        writeFile(c.bytes);
        auto list = open();
        ASSERT_EQ(list->getCount(), c.count) << c.name;
        if (c.count > 1) {
            EXPECT_EQ(list->getEvent(1)->text, "b") << c.name;
        }
        if (c.count == 3) {
            const THolterEvent* event = list->getEvent(2);
            EXPECT_EQ(event->start, 77.5) << c.name;
            EXPECT_EQ(event->duration, c.duration) << c.name;
            EXPECT_EQ(event->text, c.text) << c.name;
            // The stored flag is 0, but each of these cuts removes it, so the event gets the
            // default of being in the report.
            EXPECT_TRUE(event->inReport) << c.name;
        }
    }
    // With no zero in the field, reading must stop at 255 characters and not run on into the flag
    // byte.
    writeFile(eventRecord(1, 2, std::string(256, 'z'), 1));
    EXPECT_EQ(open()->getEvent(0)->text, std::string(255, 'z'));
}

// The signal holds 100 s. Records whose time is no finite, non-negative
// number are damaged and skipped; events reaching or lying past the end are
// kept as stored (an event's length is never checked against the recording)
// and only drawn within it. The file as it was is copied aside before the
// list can rewrite it.
TEST_F(EventFileTest, DamagedRecordsAreSkippedAndEventsPastTheEndKept) {
    // Two channels at 250 samples per second for 100 seconds, which sets the end that the drawn
    // values below are clipped to.
    const std::vector<signed char> frames(2 * 250 * 100, 0);
    signal.appendSamples(frames.data(), static_cast<int>(frames.size()));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::string bytes;
    for (const auto& [start, duration] : std::vector<std::pair<double, double>>{{0, 1},
                                                                                {nan, 1},
                                                                                {1, nan},
                                                                                {-1e218, 1},
                                                                                {inf, 1},
                                                                                {5, -2},
                                                                                {99.5, 0.5},
                                                                                {99.9, 0.5},
                                                                                {100.6, 0},
                                                                                {1e218, 1},
                                                                                {50, 3}})
        bytes += eventRecord(start, duration, "e", 1);
    writeFile(bytes);
    auto list = open();
    std::vector<double> starts;
    for (int i = 0; i < list->getCount(); ++i) starts.push_back(list->getEvent(i)->start);
    // Six of the eleven records survive in file order. The five skipped have a NaN or infinite
    // start, a NaN duration, a negative start or a negative duration; 1e218 is finite and so is
    // kept.
    EXPECT_EQ(starts, (std::vector<double>{0, 99.5, 99.9, 100.6, 1e218, 50}));
    EXPECT_EQ(list->unreadRecords(), 5);
    ASSERT_FALSE(list->setAsideCopy().empty());
    EXPECT_EQ(readFileBytes(list->setAsideCopy()),
              std::vector<unsigned char>(bytes.begin(), bytes.end()));

    // Start 99.9 plus duration 0.5 would reach 100.4, so only 0.1 is drawn. The event at 1e218 is
    // drawn at the end itself, with no length.
    const THolterEvent& pastTheEnd = *list->getEvent(2);
    EXPECT_DOUBLE_EQ(pastTheEnd.drawnStart(), 99.9);
    EXPECT_NEAR(pastTheEnd.drawnDuration(), 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(list->getEvent(4)->drawnStart(), 100.0);
    EXPECT_DOUBLE_EQ(list->getEvent(4)->drawnDuration(), 0.0);
}

// Every file that does not read whole is copied aside unchanged; a whole
// one leaves no copy. A record is either read (an event, the cut last one
// too) or skipped, never both.
TEST_F(EventFileTest, AFileNotReadWholeIsCopiedAside) {
    const std::string whole = eventRecord(1, 2, "a", 1) + eventRecord(1800, 10, "FC Máxima", 1);
    // The seven stray bytes cannot hold a start, so they count as one unread record and not as a
    // cut event. In the last case the negative start is unread, while the 30-byte remainder still
    // yields a third event with 14 bytes of its text field.
    const struct {
        const char* name;
        std::string bytes;
        int events;
        int unread;
        bool lastCut;
    } cases[] = {
        {"whole", whole, 2, 0, false},
        {"record cut", whole + eventRecord(3, 4, "c", 1).substr(0, 100), 3, 0, true},
        {"start cut", whole + std::string(7, 'x'), 2, 1, false},
        {"damaged and cut",
         eventRecord(-1, 2, "a", 1) + whole + eventRecord(3, 4, "c", 1).substr(0, 30), 3, 1, true},
    };
    for (const auto& c : cases) {
        // Empties the folder so that files and copies from the previous case do not upset the
        // count below: one file when it read whole, two when a copy was made.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove(entry.path());
        writeFile(c.bytes);
        auto list = open();
        EXPECT_EQ(list->getCount(), c.events) << c.name;
        EXPECT_EQ(list->unreadRecords(), c.unread) << c.name;
        const bool copied = c.unread > 0 || c.lastCut;
        EXPECT_EQ(list->setAsideCopy().empty(), !copied) << c.name;
        const auto files = std::distance(std::filesystem::directory_iterator(folder.path()),
                                         std::filesystem::directory_iterator());
        EXPECT_EQ(files, copied ? 2 : 1) << c.name;
        const std::optional<TStudyFileNotice> notice = list->openNotice();
        ASSERT_EQ(notice.has_value(), copied) << c.name;
        // Without a copy there is no notice, and the checks below dereference it.
        if (!copied) continue;
        EXPECT_EQ(readFileBytes(list->setAsideCopy()),
                  std::vector<unsigned char>(c.bytes.begin(), c.bytes.end()))
            << c.name;
        EXPECT_EQ(notice->problem, TStudyFileNotice::Problem::EventsDamaged) << c.name;
        EXPECT_EQ(notice->recordsRead, c.events) << c.name;
        EXPECT_EQ(notice->recordsLost, c.unread) << c.name;
        EXPECT_EQ(notice->lastRecordCut, c.lastCut) << c.name;
        EXPECT_EQ(notice->keptAs, list->setAsideCopy()) << c.name;
    }
}

// A last record cut inside its text field keeps every character read, and
// the save writes it back whole: the file never ends up shorter than it was,
// and what it held stays its first bytes.
TEST_F(EventFileTest, ACutLastRecordKeepsItsTextAndIsWrittenBackWhole) {
    // The last record keeps 36 bytes: start, duration and 20 bytes of text field, enough for the
    // 14 characters and six zeros. The literal is split after \xE1 because the c that follows is a
    // hex digit and would be taken into the escape.
    const std::string cut = eventRecord(1, 2, "a", 1) + eventRecord(60, 10, "FC M\xEDnima", 1) +
                            eventRecord(75, 5,
                                        "Dolor tor\xE1"
                                        "cico",
                                        0)
                                .substr(0, 16 + 20);
    writeFile(cut);
    {
        auto list = open();
        ASSERT_EQ(list->getCount(), 3);
        EXPECT_EQ(list->getEvent(2)->text, "Dolor torácico");
        EXPECT_EQ(list->getEvent(2)->duration, 5.0);
    }
    const std::vector<unsigned char> saved = readFileBytes(path);
    EXPECT_EQ(saved.size(), 3u * TRawFileHolterEventList::kRecordSize);
    // Compares the first 546 + 36 = 582 bytes. The flag of the third record lies beyond them, so
    // its default value does not matter here.
    EXPECT_EQ(std::vector<unsigned char>(saved.begin(), saved.begin() + cut.size()),
              std::vector<unsigned char>(cut.begin(), cut.end()));
    auto reread = open();
    EXPECT_FALSE(reread->openNotice().has_value()) << "whole again";
}

TEST_F(EventFileTest, OpenErrors) {
    EXPECT_EQ(expectThrows([&] { open(0); }), "error opening file: " + path);
    EXPECT_EQ(expectThrows([&] { open(2); }), "invalid open mode");
    const std::string nowhere = folder.file("none/x.events");
    EXPECT_EQ(expectThrows([&] { List(&signal, nowhere.c_str(), 1); }),
              "error creating file: " + nowhere);
    // Neither the failed read nor the rejected mode may leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(EventFileTest, AFailedSaveLeavesTheOldFileAndTheDestructorOnlyLogs) {
    // No temporary file can be made beside a target whose name is near the
    // name limit, which fails the save even for root.
    path = folder.file(std::string(250, 'e'));
    writeFile(eventRecord(1, 2, "kept", 1));
    const auto old = readFileBytes(path);
    // Set up before the list exists, so that it also catches what the list's destructor logs.
    platform::LogCapture log;
    {
        auto list = open();
        add(*list, 5, "lost");
        EXPECT_EQ(expectThrows([&] { list->save(); }).rfind("error writing file", 0), 0u);
        EXPECT_EQ(readFileBytes(path), old);
    }
    EXPECT_EQ(readFileBytes(path), old);
    // The explicit save reports its failure by throwing. The single record comes from the
    // destructor, which tries again and must not let an exception escape.
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].level, platform::LogLevel::Error);
}

TEST_F(EventFileTest, ASaveIntoAReadOnlyFolderLeavesTheOldFile) {
    writeFile(eventRecord(1, 2, "kept", 1));
    const auto old = readFileBytes(path);
    // Runs without privileges because root may write to a folder whatever its permission bits say,
    // and the save would then succeed.
    const bool refused = runUnprivileged(folder.path(), [&] {
        auto list = open();
        add(*list, 5, "lost");
        // Changed only after the list has opened its file. The execute bit stays so that files
        // inside can still be reached; without the write bit no new file can be created beside the
        // old one. The destructor runs under the same restriction, so it cannot replace the file
        // either.
        std::filesystem::permissions(
            folder.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        try {
            list->save();
            return false;
        } catch (const EHolterError&) {
            return true;
        }
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(readFileBytes(path), old);
}

}  // namespace
