/*
 * Runs the acquisition dialog against a scripted source and a signal held in memory, through
 * normal ends, failures, cancelling, aborting and waits. A worker thread reads the source, and the
 * dialog takes the blocks on the UI thread, so a test has to keep the event loop running while it
 * waits. In a script each number is the sample count of one read, -1 is a read error, and the end
 * of the list is the end of the data. The dialog's result is 1 for a complete run and 2 for one
 * that was stopped or failed.
 */
#include "app/dialogs/TFormAcquire.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest/QTest>
#include <cerrno>
#include <memory>

#include "DueHandOffs.h"
#include "ScriptedUserPrompt.h"
#include "app/support/ScriptedSource.h"
#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "platform/qt/wait/ServedWait.h"
#include "tests/support/InertDatabase.h"
#include "tests/support/MemorySignal.h"

namespace {

// A new study with an empty one-channel signal at 100 Hz, and the dialog.
struct AcquireFixture {
    InertDatabase database;
    MemorySignal signal{100, 1};
    THolterStudy study;
    // Declared after the database, signal and study it works on, so it is destroyed before them.
    TFormAcquire form{database};
    ScriptedUserPrompt prompt;

    AcquireFixture() {
        study.signal = &signal;
        form.setStudy(&study);
    }

    // blockingRead is the zero-based index of the read that hangs until released, so 1 stops the
    // second read; -1 lets them all through. The source is set before FormShow, which checks the
    // dialog's inputs.
    std::shared_ptr<ScriptedSource> start(std::vector<int> reads, int blockingRead = -1) {
        auto source = std::make_shared<ScriptedSource>(1, 100, std::move(reads));
        source->blockAtRead(blockingRead);
        form.setSource(source);
        form.FormShow();
        form.btStartClick();
        return source;
    }

    // The UI thread keeps serving the worker's calls while it waits.
    static bool waitUntilBlocked(ScriptedSource& source) {
        return QTest::qWaitFor([&] { return source.isBlocked(); }, 10000);
    }

    bool waitForEnd() {
        // Gives up after ten seconds and returns false, so a run that hangs fails the test instead
        // of stopping the suite.
        return QTest::qWaitFor([this] { return form.isAcquisitionEnded(); }, 10000);
    }
};

TEST(AcquireDialog, CopiesEveryBlockAndEndsWithOne) {
    AcquireFixture f;
    const auto source = f.start({8192, 8192, 100});
    ASSERT_TRUE(f.waitForEnd());
    EXPECT_EQ(f.form.result(), 1);
    // 8192 + 8192 + 100: the short last block is kept in full.
    EXPECT_EQ(f.signal.getSampleCount(), 16484);
    EXPECT_TRUE(source->ended);
    EXPECT_EQ(f.form.gauge()->value(), 100);
    EXPECT_TRUE(f.prompt.messages().empty());
}

TEST(AcquireDialog, ASourceWithoutDataEndsWithOneAtOnce) {
    AcquireFixture f;
    f.start({});
    ASSERT_TRUE(f.waitForEnd());
    EXPECT_EQ(f.form.result(), 1);
    EXPECT_EQ(f.signal.getSampleCount(), 0);
}

TEST(AcquireDialog, AFirstReadErrorShowsOneBoxAndEndsWithTwo) {
    AcquireFixture f;
    const auto source = f.start({-1, 100});
    ASSERT_TRUE(f.waitForEnd());
    EXPECT_EQ(f.form.result(), 2);
    // The source is marked as ended after a complete run, but not after one broken off by an
    // error.
    EXPECT_FALSE(source->ended);
    EXPECT_EQ(f.prompt.texts(),
              std::vector<std::string>{"Error durante la adquisición: error de lectura"});
}

// A signal whose appends fail after the first, as on a full disk.
class FullDiskSignal : public MemorySignal {
public:
    FullDiskSignal() : MemorySignal(100, 1) {}
    void appendSamples(const signed char* bytes, int count) override {
        // The counter goes up before the test, so the first call stores its samples and the second
        // throws before storing anything. That leaves 10 samples of the 40 scripted.
        if (++appends > 1) throw EHolterError("error writing file");
        MemorySignal::appendSamples(bytes, count);
    }
    int appends = 0;
};

TEST(AcquireDialog, AFailedAppendEndsTheRunWithItsText) {
    AcquireFixture f;
    FullDiskSignal full;
    f.study.signal = &full;
    f.start({10, 10, 10, 10});
    ASSERT_TRUE(f.waitForEnd());
    EXPECT_EQ(f.form.result(), 2);
    EXPECT_EQ(full.getSampleCount(), 10);
    EXPECT_EQ(f.prompt.texts(),
              std::vector<std::string>{"Error durante la adquisición: error writing file"});
}

// An append that the full drive refused ends the run without a word of
// the dialog's own: the road that runs it tells the user, knowing what it
// kept.
TEST(AcquireDialog, AnAppendThatTheFullDriveRefusedIsLeftToTheRoad) {
    class FullDriveSignal : public MemorySignal {
    public:
        FullDriveSignal() : MemorySignal(100, 1) {}
        void appendSamples(const signed char*, int) override {
            // The system error code sets this case apart from the plain text error above: the
            // dialog keeps the exception for its caller and shows no message.
            throw ESystemCallError("error writing file: /db/1.ecg", "write", ENOSPC, "/db/1.ecg");
        }
    };
    AcquireFixture f;
    FullDriveSignal full;
    f.study.signal = &full;
    f.start({10, 10});
    ASSERT_TRUE(f.waitForEnd());
    EXPECT_EQ(f.form.result(), 2);
    EXPECT_TRUE(f.prompt.messages().empty());
    // Must be an ASSERT, since rethrowing a null exception pointer is undefined.
    ASSERT_TRUE(f.form.refusedAppend());
    try {
        std::rethrow_exception(f.form.refusedAppend());
    } catch (const ESystemCallError& error) {
        EXPECT_EQ(error.path(), "/db/1.ecg");
    }
}

// Cancelar, and the loss of the database folder (closeModalsForLoss), stop
// a run the same way.
TEST(AcquireDialog, CancelStopsWithoutMessage) {
    // Pointers to member functions let one loop body check both ways of stopping.
    const struct {
        const char* name;
        void (TFormAcquire::*stop)();
    } stops[] = {{"Cancelar", &TFormAcquire::btCancelClick},
                 {"the loss", &TFormAcquire::stopForLoss}};
    for (const auto& s : stops) {
        SCOPED_TRACE(s.name);
        AcquireFixture f;
        const auto source = f.start({10, 10, 10, 10}, 1);
        ASSERT_TRUE(f.waitUntilBlocked(*source));
        (f.form.*s.stop)();
        // The stop has been asked for, but the worker is still held in its read, so the user is
        // offered the abort.
        EXPECT_TRUE(f.form.abortButton()->isEnabled());
        source->release();  // the read under way finishes first
        ASSERT_TRUE(f.waitForEnd());
        EXPECT_EQ(f.form.result(), 2);
        EXPECT_TRUE(f.prompt.messages().empty());
        // The blocked second read completes and a third is never begun.
        EXPECT_EQ(source->reads, 2);
    }
}

// Before the start the loss closes the dialog at once, without asking the
// user to wait as a close does.
TEST(AcquireDialog, ALossBeforeTheStartClosesItWithoutAWord) {
    AcquireFixture f;
    f.form.setSource(std::make_shared<ScriptedSource>(1, 100, std::vector<int>{}));
    f.form.FormShow();
    // Shown for real, so that being invisible afterwards means it was closed.
    f.form.show();
    f.form.stopForLoss();
    EXPECT_TRUE(f.form.isAcquisitionEnded());
    EXPECT_FALSE(f.form.isVisible());
    EXPECT_EQ(f.form.result(), 2);
    EXPECT_TRUE(f.prompt.messages().empty());
}

TEST(AcquireDialog, AbortWhileAReadBlocksClosesAtOnceAndTheSourceOutlivesTheWorker) {
    AcquireFixture f;
    auto source = f.start({10, 10, 10}, 1);
    ASSERT_TRUE(f.waitUntilBlocked(*source));
    f.form.btCancelClick();
    // Ends the dialog while the read is still blocked, with no release first as in the cancel
    // test.
    f.form.btAbortClick();
    EXPECT_TRUE(f.form.isAcquisitionEnded());
    EXPECT_EQ(f.form.result(), 2);
    EXPECT_EQ(f.prompt.texts(), std::vector<std::string>{"Error durante la adquisición"});
    // Once the dialog and the test drop their pointers, the worker may still hold the source. The
    // weak pointer expires when the last owner lets go, without keeping the source alive itself.
    std::weak_ptr<ScriptedSource> watched = source;
    const int samplesAtAbort = f.signal.getSampleCount();
    f.form.setSource(nullptr);
    source.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.expired(); }, 10000));
    // Nothing the worker still had in hand may reach the signal after the abort.
    EXPECT_EQ(f.signal.getSampleCount(), samplesAtAbort);
}

// A block, or the run's end, that comes due while the window's thread waits
// on a folder is taken after the wait, never inside it; the worker reads
// nothing more meanwhile.
TEST(AcquireDialog, ABlockOrTheEndDueDuringAWaitIsTakenAfterIt) {
    const struct {
        const char* name;
        std::vector<int> reads;
        int samples;
    } cases[] = {{"a block", {10, 20}, 30}, {"the run's end", {}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcquireFixture f;
        platform::ServedWait served;
        // The wait is entered before the run starts, so the first block or the end falls due
        // inside it.
        served.serve();
        const auto source = f.start(c.reads);
        ASSERT_TRUE(servedUntilDue(served));
        // Further passes give the dialog several chances to take the hand-off too early.
        for (int pass = 0; pass < 3; ++pass) served.serve();
        EXPECT_EQ(f.signal.getSampleCount(), 0);
        EXPECT_FALSE(f.form.isAcquisitionEnded());
        // The worker may have done one read, but does not go on to the next until its block is
        // taken.
        EXPECT_LE(source->reads, 1);
        served.release();
        ASSERT_TRUE(f.waitForEnd());
        EXPECT_EQ(f.form.result(), 1);
        EXPECT_EQ(f.signal.getSampleCount(), c.samples);
        EXPECT_TRUE(f.prompt.messages().empty());
    }
}

TEST(AcquireDialog, MissingInputsAreReportedStudyFirst) {
    InertDatabase database;
    TFormAcquire form(database);
    try {
        form.FormShow();
        // Reached if FormShow did not throw. Neither study nor source is set, and the message has
        // to name the study.
        FAIL();
    } catch (const EFormError& error) {
        EXPECT_STREQ(error.what(), "TFormAcquire : no se determinó el estudio a procesar");
    }
}

TEST(AcquireDialog, CannotBeClosedBeforeStart) {
    AcquireFixture f;
    f.form.setSource(std::make_shared<ScriptedSource>(1, 100, std::vector<int>{}));
    f.form.FormShow();
    EXPECT_FALSE(f.form.FormCloseQuery());
    ASSERT_EQ(f.prompt.texts().size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this compares the
    // beginning of the message and leaves the rest open.
    EXPECT_EQ(f.prompt.texts()[0].rfind("Debe esperar que finalize la adquisición", 0), 0u);
}

TEST(AcquireDialog, StatusTimeWrapsTheHours) {
    // 25 hours wrap to 01, and 4.9 seconds are cut to 04, not rounded up.
    EXPECT_EQ(TFormAcquire::progressStatusText(25 * 3600 + 3 * 60 + 4.9),
              "Adquiriendo...  01:03:04  (presione <Cancelar> para detener)");
    // 1.99 seconds still reads as 01.
    EXPECT_EQ(TFormAcquire::progressStatusText(199 / 100.0),
              "Adquiriendo...  00:00:01  (presione <Cancelar> para detener)");
}

}  // namespace
