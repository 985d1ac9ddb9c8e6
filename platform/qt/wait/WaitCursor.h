#pragma once

// The hourglass while a long operation runs: shown by the constructor,
// restored by the destructor on every path (return or exception). Guards nest.
// UI thread only; harmless without a QApplication.
namespace platform {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace platform
