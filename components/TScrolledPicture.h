#pragma once

#include <QImage>
#include <QWidget>
#include <string>

class QScrollBar;
class QTimer;

// The frame of the ECG and cell-grid controls: an off-screen picture redrawn
// whole on every change and a scroll bar 20 pixels wide along the bottom
// (horizontal) or the right edge (vertical). The picture is max(width, 40)
// wide and max(height, 40) high less the scroll bar. The control redraws on
// entering and leaving the focus (the selection's focus frame).
//
// A picture whose data cannot be read because the study database's folder
// does not answer right now (platform::EFolderUnreachable) is not drawn:
// the zeros of a refused read would look like a flat signal. The picture
// shows that the folder does not answer in its place, and is drawn again
// every second until its data can be read. Each drawing (a change, a
// scroll, a retry) is one operation on the folder
// (platform/door/WriteOperation.h): its reads share one bound, and the notice of
// a folder that answers slowly is told by their waits together. A drawing
// is made apart from the picture shown, on the road that asked for it
// (where its reads' wait is told and can be given up), never in a paint:
// the control paints the picture drawn last, whole, and the new one once
// its data are read and it is drawn. No drawing begins inside another: one
// asked for meanwhile is made after it.
class TScrolledPicture : public QWidget {
public:
    TScrolledPicture(Qt::Orientation orientation, QWidget* parent);

    // Redraws the whole picture at once.
    void updateGraphic();
    // The picture at the control's current size (redrawn first when the
    // control was resized while hidden), the one drawn last while a drawing
    // is under way.
    const QImage& image();
    QScrollBar* scrollBar() const { return scroll; }
    // What the picture shows in place of its drawing (translated); empty
    // when it was drawn.
    const std::string& notice() const { return shownNotice; }
    // Draws the picture on any painter (screen image, PDF, printer).
    virtual void drawPicture(QPainter& painter, QRect target) = 0;

protected:
    // The picture size for the control's current size.
    QSize pictureSize() const;
    // Runs on focus changes: updates the scroll bar and redraws.
    virtual void changed() = 0;
    // Runs when the control gets a new size, before it redraws.
    virtual void resized() {}

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool placeScrollBar();
    // One drawing of the picture, or of the notice in its place.
    void drawOnce();
    void drawNotice(QImage& next);

    Qt::Orientation orientation;
    // The picture shown.
    QImage bitmap;
    QScrollBar* scroll;
    QTimer* retry;
    std::string shownNotice;
    // Whether the picture is being drawn now, and whether it is to be drawn
    // again once that drawing is over.
    bool drawing = false;
    bool redrawDue = false;
};
