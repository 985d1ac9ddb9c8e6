#pragma once

#include <QFrame>
#include <QImage>
#include <QPainter>
#include <string>

#include "components/GraphScales.h"

class QMouseEvent;
class QWheelEvent;

// The frame shared by the graph panels: a bevelled panel with its title at
// (5, 2) and a child "paint box" at (4, 20) of (width - 8) x (height - 25)
// that shows the off-screen picture and receives the mouse; the panel is at
// least 50 x 50. Subclasses draw through a renderer and handle the paint
// box's mouse; coordinates they get are paint-box (picture) pixels.
class TGraphPanel : public QFrame {
    Q_OBJECT

public:
    explicit TGraphPanel(QWidget* parent = nullptr, bool interactive = true);
    ~TGraphPanel() override;

    // The title is drawn on the panel, outside the picture.
    void setTitle(const std::string& title);
    const std::string& getTitle() const { return title; }
    // Colour of the data, 0x00BBGGRR.
    void setColor(int color);
    int getColor() const { return color; }
    // Redraws the picture and shows it.
    void updateGraphic();
    // The picture at the panel's current size.
    const QImage& image();
    QWidget* paintBox() const;
    // Draws the picture on any painter (PDF, printer) into target.
    void drawPicture(QPainter& painter, QRect target) { draw(painter, target); }

signals:
    // A double click on the picture (not on the histogram).
    void dblClick();

protected:
    // Draws the whole picture into target.
    virtual void draw(QPainter& painter, QRect target) = 0;
    virtual void paintBoxMousePress(QMouseEvent&) {}
    virtual void paintBoxMouseMove(QMouseEvent&) {}
    virtual void paintBoxMouseRelease(QMouseEvent&) {}
    // A left-button release over the picture, before paintBoxMouseRelease.
    virtual void paintBoxClick(QPoint) {}
    virtual void paintBoxWheel(QWheelEvent&) {}

    // Starts a drag on a scale or margin: a left-button press outside the plot
    // area takes the focus and records the pointer; false for other presses.
    bool startScaleDrag(const QMouseEvent& event);
    // The pointer's move since the last drag step, then recorded.
    QPoint dragStep(QPoint pos);
    // Moves two ranges by a drag of delta pixels over the picture: panning
    // shifts both ends of each range with the pointer, stretching moves them
    // toward each other (drag right or up) or apart.
    void dragRanges(double& xLow, double& xHigh, double& yLow, double& yHigh, QPoint delta,
                    bool stretch) const;

    graph::Layout layout() const { return graph::layoutOf(bitmap.width(), bitmap.height()); }
    QSize pictureSize() const { return bitmap.size(); }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    int color = 0;

private:
    class PaintBox;
    friend class PaintBox;
    bool syncSize();

    std::string title;
    QPoint dragLast;
    PaintBox* box;
    QImage bitmap;
    bool interactive;
};
