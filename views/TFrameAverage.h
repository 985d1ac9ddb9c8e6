#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <memory>

#include "views/AverageBeatMeasures.h"

class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class TBeatAverager;
class THolterDatabase;
class THolterStudy;

// The average beat page (view "average"): the beats of a 5-30 s window ending
// with the selected beat averaged, the averaged beat of one channel drawn on
// a square grid with twelve measurement cursors the mouse drags, and the
// thirteen measurements made from the cursors in a box at the right.
//
// The page observes nothing: the study window calls selectBeat when the page
// is shown and when the strip selects a beat while it is visible, so beat
// edits show at the next selection. `settings` (not owned, may be null) gives
// the colours of the current colour group, read once at construction. Every
// sample index is clamped to the averaged beat; channels the recording lacks
// cannot be chosen; a page not wider than the measurement box draws only the
// box. UI thread only.
class TFrameAverage : public QWidget {
public:
    using CursorData = AverageCursorData;
    using MeasurementData = AverageMeasurementData;

    explicit TFrameAverage(QWidget* parent = nullptr, THolterDatabase* settings = nullptr);
    ~TFrameAverage() override;

    void setStudy(THolterStudy* study);
    // Averages the window ending with the beat; an unknown id gives an empty
    // (all-zero) average.
    void selectBeat(int beatId);
    void updateView();
    void measureAverageBeat();
    // Builds the whole picture at the paint box's size and repaints the box.
    void drawAverageBeat();
    // Seconds of the averaged beat; 0 before a study is set.
    double averageDuration() const;
    // The beats in the current average.
    int averagedBeatCount() const;

    // Handlers, public so that tests drive them. `x` is in paint-box pixels.
    void pbAverageBeatMouseMove(int x, bool leftButtonDown);
    void btCursorsAllClick();
    void btCursorsWaveClick();
    void btCursorsSTClick();
    // A point-decimal number from 0.001 to 1000 becomes the scale; anything
    // else is ignored.
    void edScaleChange();
    void sbChannel1Click();
    void sbChannel2Click();
    void sbChannel3Click();
    void cbTimeRangeChange();

    // The picture last built (what the paint box shows).
    const QImage& picture() const { return image; }

    AverageCursors cursors;
    AverageMeasurements measurements;
    int currentBeatId = 0;
    double timeWindow = 10.0;  // seconds
    int selectedCursor = -1;
    int channel = 0;
    double scale = 1.0;  // millivolts per centimetre

    std::array<QToolButton*, 3> sbChannels{};
    QToolButton* btCursorsAll = nullptr;
    QToolButton* btCursorsWave = nullptr;
    QToolButton* btCursorsST = nullptr;
    QLineEdit* edScale = nullptr;
    QComboBox* cbTimeRange = nullptr;
    QWidget* pbAverageBeat = nullptr;

private:
    void buildToolBar();
    QToolButton* addRadio(QHBoxLayout& row, QButtonGroup& group, const char* caption,
                          void (TFrameAverage::*handler)());
    void readColors(THolterDatabase* settings);
    void buildPicture();
    void channelClick(int index);
    // The average of the counted beats of the window that ends with `beatId`.
    std::unique_ptr<TBeatAverager> averagedUpTo(int beatId) const;
    void showCursors(bool waves, bool st);
    int hoveredCursor(int x, int plotWidth) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    THolterStudy* study = nullptr;
    std::unique_ptr<TBeatAverager> averager;
    AveragedBeat averagedBeat;  // the shown channel's, as last measured
    int backgroundColor = 0xFFFFFF;
    int gridColor = 0xC0C0C0;
    int signalColor = 0x000000;
    QImage image;
};
