#pragma once

#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/wait/WorkerHandOff.h"

class TSource;

// The acquisition's one worker thread: reads the source block by block and
// hands every block, with the source's progress after it, to the UI thread
// through the dialog's hand-off (platform::WorkerHandOff), which runs
// `block` there while the worker waits, so the study's signal is touched
// only on the UI thread, and never inside a wait of it. One call per block:
// the progress of a source counts what it delivered, so it is read before
// the call. The run's end is handed over the same way (`ended`), from a
// worker still there. Started once. The end taken, the worker belongs to
// whoever took it, who deletes it (waiting for the few steps of its run
// left), so that the worker and its share of the source are gone when the
// dialog is; an end dropped (the hand-off closed), the worker is deleted on
// the window's thread once no wait is on there (ServedWait::afterWaits).
//
// Stopping: requestInterruption() ends the loop before the next read (a read
// under way finishes first). abandon() is Abort: it cancels a pending source
// read and makes the worker leave without ending the source; the dialog
// closes its hand-off, so that the worker touches neither the study nor the
// dialog again. The worker shares ownership of the source, so the source
// dies only after the worker has let it go.
//
// finished and errorText are written by the worker and read by `ended`.
class TAcquireThread : public QThread {
    Q_OBJECT

public:
    static constexpr int kBufferSize = 8192;

    // Texts for the errors the worker itself detects, already translated on
    // the UI thread.
    struct ErrorTexts {
        std::string readError;    // "error de lectura"
        std::string unspecified;  // "error no especificado"
    };
    // What the UI thread is handed.
    struct Calls {
        // A block read, and the source's progress after it, 0 to 100.
        std::function<void(const signed char* bytes, int count, int progress)> block;
        // The run is over: isFinished and getErrorText tell how.
        std::function<void()> ended;
    };

    TAcquireThread(std::shared_ptr<TSource> source, ErrorTexts texts,
                   platform::WorkerHandOff::Door handOff, Calls calls);
    ~TAcquireThread() override;

    void abandon();

    // The run ended because the source had no more data.
    bool isFinished() const { return finished; }
    const std::string& getErrorText() const { return errorText; }

protected:
    void run() override;

private:
    void readAll(unsigned char* buffer);
    bool keepsReading();

    std::shared_ptr<TSource> source;
    ErrorTexts texts;
    platform::WorkerHandOff::Door handOff;
    Calls calls;
    std::atomic<bool> abandoned{false};
    bool finished = false;
    std::string errorText;
};
