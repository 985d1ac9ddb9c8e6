#pragma once

#include <set>
#include <string>

#include "components/LinearEcgParams.h"
#include "components/TScrolledPicture.h"

class TBeat;

// The ECG strip control: a window of visibleTime seconds of a recording over
// an ECG paper grid, the visible channels stacked, with beat colours,
// selection, annotations and a caliper. The picture is drawn by
// LinearEcgRenderer into an off-screen image W = max(width, 40) by
// max(height, 40) - 20; a horizontal scroll bar (one unit = 0.1 s) runs along
// the bottom 20 pixels. Signal, beats, classes and pacemaker finder belong to
// the owner, who calls updateGraphic after changing them. UI thread only.
class TLinearEcgDisplay : public TScrolledPicture {
    Q_OBJECT

public:
    explicit TLinearEcgDisplay(QWidget* parent = nullptr);

    void setSignal(TSignal* signal);
    void setBeatList(TBeatList* beatList);
    void setBeatClassification(TBeatClassification* classification);
    // Pacemaker marks are drawn only with a finder; it is not owned.
    void setPacemakerFinder(TPacemakerFinder* finder) { params.pacemakerFinder = finder; }
    void setStartTime(double seconds);
    // Clamped to 1..60 s at standard paper speed.
    void setViewTime(double seconds);
    void setWidthUnit(double unit);
    void setHeightUnit(double unit);
    bool getVisibleChannel(int channel) const;
    void setVisibleChannel(int channel, bool visible);
    int getVisibleChannelCount() const;
    void setInterpolateMode(TInterpolateMode mode);
    void setSampleMarks(bool on);
    void setSignalStart(double dateTime);
    void setShowAnnotations(bool on);
    void setShowCalibrator(bool on);
    // Colour -1 removes the entry.
    void setColorCode(const std::string& name, int color);
    void setHighlight(double start, double end);
    void setSelectedBeatId(int id);
    void setSelectedBeats(const std::set<int>& ids);
    // 1 enables beat selection by mouse and keys.
    void setSelectionMode(int mode) { selectionMode = mode; }
    void setUnitLabels(const std::string& seconds, const std::string& millivolts,
                       const std::string& millimetres);

    double getStartTime() const { return params.startTime; }
    double getVisibleTime() const { return params.visibleTime; }
    double getViewTime() const { return viewTime; }
    double getVerticalOffset() const { return params.verticalOffset; }
    int getSelectedBeatId() const { return selectedBeatId; }
    const std::set<int>& getSelectedBeats() const { return params.selectedBeats; }
    const CaliperState& getCaliper() const { return params.caliper; }
    const LinearEcgParams& paintParams() const { return params; }

    // The trace point within 4 pixels of (x, y) in image coordinates.
    bool hitTest(int x, int y, int& channel, int& sample) const;
    void drawPicture(QPainter& painter, QRect target) override;

signals:
    // The selection changed; read getSelectedBeatId and getSelectedBeats.
    void selectBeat();
    // The scroll bar or the wheel moved the strip.
    void timeChanged();
    // A key reached the control while it shows a signal (after its handling).
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);

protected:
    void changed() override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool hasData() const;
    void updateScroll();
    void scrollOnChange(int position);
    void selectionChanged();
    void zoom(double factor);
    double duration() const;
    double step() const;
    void stepForward();
    void stepBack();
    void pageForward();
    void pageBack();
    bool selecting() const;
    void selectNextCounted(bool forward, bool keepOthers);
    void selectAtClick(const QMouseEvent& event);
    void selectRange(int anchorId, const TBeat& target);
    void updateCaliper(const QMouseEvent& event);

    LinearEcgParams params;
    double viewTime = 10.0;
    int selectedBeatId = -1;
    int selectionMode = 0;
};
