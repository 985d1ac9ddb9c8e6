#pragma once

// Told by a signal that it changed or grew. The signals derived from another
// signal (filtered, resampled) observe their source and recompute their own
// sample and block counts here. An observer must call removeObserver on the
// signal it registered with before it dies.
class TSignalObserver {
public:
    virtual ~TSignalObserver() = default;

    // Called synchronously on the UI thread after the observed signal changed.
    virtual void signalChanged() = 0;
};
