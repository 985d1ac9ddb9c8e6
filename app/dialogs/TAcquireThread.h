#pragma once

#include <QThread>
#include <atomic>
#include <memory>
#include <string>

class TSource;

// The acquisition's one worker thread: reads the source block by block and
// hands every block, with the progress value after it, to the UI thread
// through the blockRead signal, which the dialog connects with
// Qt::BlockingQueuedConnection, so the study's signal is touched only on the
// UI thread while the worker waits. One call per block: the progress of a
// source counts what it delivered, so it is read before the call.
//
// Stopping: requestInterruption() ends the loop before the next read (a read
// under way finishes first). abandon() is Abort: it cancels a pending source
// read and makes the worker skip every further call to the UI thread and
// leave without ending the source. The worker shares ownership of the
// source, so the source dies only after the worker has let it go.
//
// finished and errorText are written by the worker and read by the UI thread
// after QThread::finished.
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

    TAcquireThread(std::shared_ptr<TSource> source, ErrorTexts texts);
    ~TAcquireThread() override;

    void abandon();
    bool isAbandoned() const { return abandoned; }

    // The source's progress after the last block, 0 to 100.
    int getProgress() const { return progress; }
    // The run ended because the source had no more data.
    bool isFinished() const { return finished; }
    const std::string& getErrorText() const { return errorText; }

signals:
    // getProgress() already holds the value after this block.
    void blockRead(const signed char* bytes, int count);

protected:
    void run() override;

private:
    void readAll(unsigned char* buffer);
    bool keepsReading();

    std::shared_ptr<TSource> source;
    ErrorTexts texts;
    std::atomic<bool> abandoned{false};
    std::atomic<int> progress{0};
    bool finished = false;
    std::string errorText;
};
