#pragma once

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <memory>

#include "platform/qt/wait/ServedWait.h"

// A window of the program from the start's first second until its main
// window is on the screen: a start over a slow share spends seconds in
// calls, each answered, that no notice tells (each a short wait of its
// own), and a screen with nothing of the program on it reads as a program
// that did not start. The start tells it each moment it has a hand in (a
// slice of one of its waits, the end of one, a step of long work); the
// first once the start has lasted kShownAfter shows it, with the wait
// cursor over it, and the start's notices are shown inside it
// (THoldWaitNotice). Nothing unattended. UI thread only.
class TStartWindow : public QObject {
public:
    static constexpr std::chrono::milliseconds kShownAfter{1000};

    // `shownAfter`, kShownAfter but in tests.
    explicit TStartWindow(bool unattended, std::chrono::milliseconds shownAfter = kShownAfter);
    ~TStartWindow() override;
    TStartWindow(const TStartWindow&) = delete;
    TStartWindow& operator=(const TStartWindow&) = delete;

    // A moment of the start passed: the window is shown once the start has
    // lasted kShownAfter, or at once at a slice of a wait on the folder
    // (`waitSlice`: a call the folder left unanswered for a slice, which
    // may keep the start for long), and served here until it is on the
    // screen where no wait serves it. Nothing once the start is over.
    void passed(bool waitSlice = false);
    // The start is over: the window goes once `mainWindow` is on the
    // screen, at once when it is.
    void closeOnceShown(QWidget& mainWindow);
    // The window while it is up, none otherwise.
    QWidget* shown() const { return window.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drawOnce();
    void close();

    const bool unattended;
    const std::chrono::milliseconds shownAfter;
    const std::chrono::steady_clock::time_point began;
    bool over = false;
    std::unique_ptr<QLabel> window;
    platform::ServedWait served;
    // The main window's, awaited on the screen.
    QPointer<QWindow> awaited;
};
