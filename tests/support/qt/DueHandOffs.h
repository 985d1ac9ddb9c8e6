#pragma once

#include <QObject>

namespace platform {
class ServedWait;
}

// Counts, for its life, the worker threads' calls that came due on the
// window's thread: the queued runs that reached a platform::WorkerHandOff.
class DueHandOffs : public QObject {
public:
    DueHandOffs();
    int count() const { return due; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int due = 0;
};

// Serves the wait `served` until a worker's call came due inside it; false
// when not within 10 s, which only a broken test waits.
bool servedUntilDue(platform::ServedWait& served, const DueHandOffs& due);
