#pragma once

#include <string>

#include "components/CompressedEcgParams.h"
#include "components/TScrolledPicture.h"

class TBeat;

// The full-disclosure control: a page of lineCount lines of lineLength
// seconds, paged with a vertical scroll bar (one unit = one line) along the
// right 20 pixels; the picture, drawn by CompressedEcgRenderer, is
// max(width, 40) - 20 by max(height, 40). Signal, beats, classes and the
// pacemaker finder belong to the owner. UI thread only.
class TCompressedEcgDisplay : public TScrolledPicture {
    Q_OBJECT

public:
    explicit TCompressedEcgDisplay(QWidget* parent = nullptr);

    // Starts at the beginning of the recording.
    void setSignal(TSignal* signal);
    void setBeatList(TBeatList* beatList);
    void setBeatClassification(TBeatClassification* classification);
    void setPacemakerFinder(TPacemakerFinder* finder) { params.pacemakerFinder = finder; }
    // 1 enables beat selection by mouse and keys.
    void setSelectionMode(int mode) { selectionMode = mode; }
    void setStartTime(double seconds);
    // Ignored below 10 s; returns to the start of the recording.
    void setLineLength(double seconds);
    // Ignored below 1; returns to the start of the recording.
    void setLineCount(int count);
    bool getVisibleChannel(int channel) const;
    void setVisibleChannel(int channel, bool visible);
    int getVisibleChannelCount() const;
    double getChannelHeight(int channel) const;
    // Stores only; the caller redraws with updateGraphic.
    void setChannelHeight(int channel, double factor);
    void setSignalStart(double dateTime);
    void setColorCode(const std::string& name, int color);
    void drawPicture(QPainter& painter, QRect target) override;

    double getStartTime() const { return params.startTime; }
    double getLineLength() const { return params.lineLength; }
    int getLineCount() const { return params.lineCount; }
    int getSelectedBeatId() const { return params.selectedBeatId; }
    const CompressedEcgParams& paintParams() const { return params; }

signals:
    void selectBeat();
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);

protected:
    void changed() override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void updateScroll();
    int scrollMaximum() const;
    void scrollOnChange(int position);
    void selectionChanged();
    bool selecting() const;
    double duration() const;
    double page() const { return params.lineCount * params.lineLength; }
    void select(const TBeat& beat);
    void stepBeat(bool forward);
    void stepLine(bool down);

    CompressedEcgParams params;
    int selectionMode = 0;
};
