#pragma once

#include <QCursor>

#include "components/ITrendValues.h"
#include "components/TGraphPanel.h"
#include "components/TrendRenderer.h"

// A time series of a study result against clock time. Clicking selects a
// moment (selectTime), dragging inside the plot zooms to a band, dragging on
// a scale pans it (stretches with Ctrl), the wheel over a scale scrolls it
// (zooms with Shift) and the keypad + and - zoom the time range. The source
// is not owned and must outlive the graphic or be replaced first.
class TTrendGraphic : public TGraphPanel {
    Q_OBJECT

public:
    using ITrendValues = ::ITrendValues;
    using TGraphStyle = TrendStyle;

    explicit TTrendGraphic(QWidget* parent = nullptr);

    // Stores the source, sets the time limits to its first and last times
    // (both 0 without samples), then redraws.
    void setValues(ITrendValues* values);
    void setStyle(TrendStyle style);
    // Selects the sample at or before t (sample 0 before all of them).
    void setSelectedTime(double t);
    // Current and saved limits; no redraw.
    void setTimeLimits(double start, double end);
    void setValueLimits(double minimum, double maximum);
    void setScaleInterval(double timeTick, double valueTick);
    void setNumberFormat(const std::string& format);
    // Back to the limits last set.
    void reset();
    // Value limits around the data, one value tick apart; no redraw.
    void normalize();
    double startTime() const;
    double endTime() const;

    double getTimeStart() const { return params.startTime; }
    double getTimeEnd() const { return params.endTime; }
    double getValueMin() const { return params.minValue; }
    double getValueMax() const { return params.maxValue; }
    double getTimeTick() const { return timeTick; }
    double getValueTick() const { return valueTick; }
    double selectedTime() const { return params.selectedTime; }
    double selectedValue() const { return params.selectedValue; }
    // Pointer shape for a paint-box position and the keys held.
    void updateCursor(QPoint pos, Qt::KeyboardModifiers modifiers);

signals:
    void selectTime();

protected:
    void draw(QPainter& painter, QRect target) override;
    void paintBoxMousePress(QMouseEvent& event) override;
    void paintBoxMouseMove(QMouseEvent& event) override;
    void paintBoxMouseRelease(QMouseEvent& event) override;
    void paintBoxClick(QPoint pos) override;
    void paintBoxWheel(QWheelEvent& event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void drag(QPoint pos, bool stretch);
    void finishBand();
    double timeAtX(int x) const;
    QPoint cursorInBox() const;

    TrendParams params;
    double savedStart = 0, savedEnd = 0, savedMin = 0, savedMax = 0;
    double timeTick = 10.0 / 86400;
    double valueTick = 1.0;
    bool dragging = false;
};
