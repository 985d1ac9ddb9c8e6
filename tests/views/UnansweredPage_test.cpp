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
#include "platform/FolderLossText.h"
#include "storage/RawFile.h"
#include "storage/TRawFileSignal.h"
#include "tests/support/BeatSequence.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/SilentFolderCalls.h"
#include "tests/support/TempFolder.h"
#include "views/TFrameCompressedECG.h"
#include "views/TFrameECG.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 250;
// Longer than the signal cache holds (TSignal::kCacheTrigger blocks).
constexpr int kSeconds = 1800;

// A study over its recording file: a square wave of 1 Hz on one channel,
// and a beat every second.
struct FileStudy {
    explicit FileStudy(const fs::path& file)
        : signal(file.string().c_str(), 1, kRate, 0, storage::RawFile::kOpenExisting),
          sequence(&signal) {
        for (int i = 0; i < kSeconds - 2; ++i) sequence.add("N:1");
        study.signal = &signal;
        study.beats = &sequence.beats();
        study.classification = &sequence.classification();
        study.recordingDateTime = "20240105100000";
    }
    TRawFileSignal<signed char> signal;
    BeatSequence sequence;
    THolterStudy study;
};

void makeRecording(const fs::path& file) {
    TRawFileSignal<signed char> signal(file.string().c_str(), 1, kRate, 0,
                                       storage::RawFile::kCreate);
    std::vector<signed char> samples(static_cast<std::size_t>(kRate) * kSeconds);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / (kRate / 2)) % 2 ? 60 : -60;
    signal.appendSamples(samples.data(), static_cast<int>(samples.size()));
}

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
        const TempFolder temp;
        const fs::path folder = madeFolder(temp / "database");
        const LosableFolder held(folder);
        makeRecording(folder / "00000001.ecg");
        FileStudy shown(folder / "00000001.ecg");
        FileStudy answered(folder / "00000001.ecg");
        Page page = row.show(shown.study);
        Page expected = row.show(answered.study);
        expected.moveOn();
        {
            SilentFolderCalls silent(folder);
            page.moveOn();
            EXPECT_EQ(page.picture->notice(), platform::folderLossText::notAnsweringNow(folder));
            EXPECT_TRUE(leftBandBlank(page.picture->image()));
            silent.answer();
            QTRY_VERIFY_WITH_TIMEOUT(page.picture->notice().empty(), 60000);
        }
        EXPECT_FALSE(leftBandBlank(page.picture->image()));
        EXPECT_EQ(page.picture->image(), expected.picture->image());
    }
}

}  // namespace
