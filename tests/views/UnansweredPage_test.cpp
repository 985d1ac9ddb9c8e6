#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/TCompressedEcgDisplay.h"
#include "components/TLinearEcgDisplay.h"
#include "model/THolterStudy.h"
#include "platform/refusals/FolderLossText.h"
#include "storage/RawFile.h"
#include "storage/TRawFileSignal.h"
#include "tests/support/BeatSequence.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/SilentFolderCalls.h"
#include "tests/support/TempFolder.h"
#include "views/TFrameAverage.h"
#include "views/TFrameCompressedECG.h"
#include "views/TFrameECG.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 250;
// Longer than the signal cache holds (TSignal::kCacheTrigger blocks).
constexpr int kSeconds = 1800;

fs::path madeRecording(const fs::path& file) {
    TRawFileSignal<signed char> signal(file.string().c_str(), 1, kRate, 0,
                                       storage::RawFile::kCreate);
    std::vector<signed char> samples(static_cast<std::size_t>(kRate) * kSeconds);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / (kRate / 2)) % 2 ? 60 : -60;
    signal.appendSamples(samples.data(), static_cast<int>(samples.size()));
    return file;
}

// A study over its recording file: a square wave of 1 Hz on one channel,
// and a beat every 0.8 s.
struct FileStudy {
    explicit FileStudy(const fs::path& file)
        : signal(file.string().c_str(), 1, kRate, 0, storage::RawFile::kOpenExisting),
          sequence(&signal) {
        for (int i = 0; i < kSeconds - 2; ++i) sequence.add("N");
        study.signal = &signal;
        study.beats = &sequence.beats();
        study.classification = &sequence.classification();
        study.recordingDateTime = "20240105100000";
    }
    TRawFileSignal<signed char> signal;
    BeatSequence sequence;
    THolterStudy study;
};

// A recording in a database folder this process holds, and two studies
// over it: one for the page under test, one for the page it should match.
struct HeldRecording {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const LosableFolder held{folder};
    const fs::path file = madeRecording(folder / "00000001.ecg");
    FileStudy shown{file};
    FileStudy answered{file};
};

// A page shown over a study, its picture of the signal, and a move to a
// stretch of the recording it has not read yet.
struct Page {
    std::unique_ptr<QWidget> widget;
    TScrolledPicture* picture;
    std::function<void()> moveOn;
};

struct PageRow {
    const char* name;
    std::function<Page(THolterStudy&)> show;
};

Page stripPage(THolterStudy& study) {
    auto frame = std::make_unique<TFrameECG>();
    frame->resize(900, 400);
    frame->setStudy(&study);
    TLinearEcgDisplay* display = frame->ecgDisplay;
    return {std::move(frame), display, [display] { display->setStartTime(200); }};
}

Page fullDisclosurePage(THolterStudy& study) {
    auto frame = std::make_unique<TFrameCompressedECG>();
    frame->resize(1000, 500);
    frame->setStudy(&study);
    TCompressedEcgDisplay* display = frame->ecgDisplay;
    return {std::move(frame), display, [display] { display->setStartTime(200); }};
}

// Whether every pixel of the picture's left band has one colour: nothing of
// a strip (its frame, grid, trace) is drawn there.
bool leftBandBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 6; ++x)
            if (image.pixel(x, y) != image.pixel(0, 0)) return false;
    return true;
}

// A page painted while the database folder does not answer shows, in place
// of its picture, that the folder does not answer, never a flat trace of
// the zeros a refused read leaves; once the folder answers, the picture is
// drawn again by itself, with the recording's true data: the picture of a
// page that never met the refusal.
TEST(UnansweredPage, APagePaintedWhileTheFolderDoesNotAnswerSaysSoThenShowsTheData) {
    const std::vector<PageRow> rows = {
        {"the ECG strip", stripPage},
        {"the full disclosure", fullDisclosurePage},
    };
    for (const PageRow& row : rows) {
        SCOPED_TRACE(row.name);
        HeldRecording recording;
        Page page = row.show(recording.shown.study);
        Page expected = row.show(recording.answered.study);
        expected.moveOn();
        {
            SilentFolderCalls silent(recording.folder);
            page.moveOn();
            EXPECT_EQ(page.picture->notice(),
                      platform::folderLossText::notAnsweringNow(recording.folder));
            EXPECT_TRUE(leftBandBlank(page.picture->image()));
            silent.answer();
            ASSERT_TRUE(QTest::qWaitFor([&page] { return page.picture->notice().empty(); }, 60000));
        }
        EXPECT_FALSE(leftBandBlank(page.picture->image()));
        EXPECT_EQ(page.picture->image(), expected.picture->image());
    }
}

// The average beat page averages a window of beats when one is selected: a
// read refused on the way (the folder does not answer) is told, and leaves
// the average shown whole, never in part; once the folder answers, the
// selection averages the recording's data.
TEST(UnansweredPage, AnAverageWhoseReadIsRefusedStaysWholeThenAveragesTheData) {
    HeldRecording recording;
    TFrameAverage page;
    TFrameAverage expected;
    for (TFrameAverage* frame : {&page, &expected}) frame->resize(700, 330);
    page.setStudy(&recording.shown.study);
    expected.setStudy(&recording.answered.study);
    page.selectBeat(99);  // about 80 s in
    const int counted = page.averagedBeatCount();
    const QImage before = page.picture();
    {
        SilentFolderCalls silent(recording.folder);
        // About 160 s in, where nothing was read yet.
        EXPECT_THROW(page.selectBeat(199), platform::EFolderUnreachable);
        EXPECT_EQ(page.averagedBeatCount(), counted);
        EXPECT_EQ(page.picture(), before);
    }
    page.selectBeat(199);
    expected.selectBeat(199);
    EXPECT_GT(page.averagedBeatCount(), 0);
    EXPECT_EQ(page.averagedBeatCount(), expected.averagedBeatCount());
    EXPECT_EQ(page.picture(), expected.picture());
}

}  // namespace
