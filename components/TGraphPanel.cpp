/*
 * Keeps an off-screen image of a graph and shows it through a child widget that also passes mouse
 * input on. updateGraphic fits the image to the panel and lets the subclass draw into it; painting
 * merely copies the image, so changed data shows only after updateGraphic. A scale drag begins
 * with startScaleDrag on the press; dragStep then yields the pointer's moves, which dragRanges
 * turns into new axis limits.
 */
#include "components/TGraphPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "platform/door/WaitsRefused.h"
#include "platform/qtcore/QtText.h"

class TGraphPanel::PaintBox : public QWidget {
public:
    explicit PaintBox(TGraphPanel* panel) : QWidget(panel), panel(panel) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const platform::heldCalls::WaitsRefused painting;
        QPainter painter(this);
        painter.drawImage(0, 0, panel->bitmap);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (panel->interactive) panel->paintBoxMousePress(*event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (panel->interactive) panel->paintBoxMouseMove(*event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!panel->interactive) return;
        // Qt keeps sending the mouse to the pressed widget, so a release can lie outside it; that
        // one is no click.
        const QPoint pos = event->position().toPoint();
        // The click comes first, as the platform delivers it.
        if (event->button() == Qt::LeftButton && rect().contains(pos)) panel->paintBoxClick(pos);
        panel->paintBoxMouseRelease(*event);
    }
    // Qt sends this in place of the second press, so that press does not reach paintBoxMousePress.
    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (panel->interactive) emit panel->dblClick();
    }
    void wheelEvent(QWheelEvent* event) override {
        event->accept();
        if (panel->interactive) panel->paintBoxWheel(*event);
    }

private:
    TGraphPanel* panel;
};

TGraphPanel::TGraphPanel(QWidget* parent, bool interactive)
    : QFrame(parent), box(new PaintBox(this)), interactive(interactive) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    if (interactive) setFocusPolicy(Qt::StrongFocus);
    box->setMouseTracking(interactive);
    // Qt holds the resize event back until the panel is shown, so the pure virtual draw is not
    // called from here.
    resize(300, 200);
}

TGraphPanel::~TGraphPanel() = default;

QWidget* TGraphPanel::paintBox() const { return box; }

void TGraphPanel::setTitle(const std::string& text) {
    if (text == title) return;
    title = text;
    update();
}

void TGraphPanel::setColor(int value) {
    if (value == color) return;
    color = value;
    updateGraphic();
}

bool TGraphPanel::syncSize() {
    // A 300 x 200 panel gives 292 x 175; the lower bound of 50 keeps the image at least 42 x 25.
    const QSize wanted(std::max(width(), 50) - 8, std::max(height(), 50) - 25);
    box->setGeometry(4, 20, wanted.width(), wanted.height());
    if (bitmap.size() == wanted) return false;
    // The new image has undefined pixels, so a true result obliges the caller to draw.
    bitmap = QImage(wanted, QImage::Format_RGB32);
    return true;
}

const QImage& TGraphPanel::image() {
    if (syncSize()) updateGraphic();
    return bitmap;
}

void TGraphPanel::updateGraphic() {
    syncSize();
    QPainter painter(&bitmap);
    draw(painter, bitmap.rect());
    painter.end();
    box->update();
}

void TGraphPanel::paintEvent(QPaintEvent* event) {
    const platform::heldCalls::WaitsRefused painting;
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawText(QPoint(5, 2 + painter.fontMetrics().ascent()), qtText::toQString(title));
}

void TGraphPanel::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    if (syncSize()) updateGraphic();
}

bool TGraphPanel::startScaleDrag(const QMouseEvent& event) {
    const QPoint pos = event.position().toPoint();
    if (event.button() != Qt::LeftButton || layout().plot.contains(pos.x(), pos.y())) return false;
    setFocus(Qt::MouseFocusReason);
    dragLast = pos;
    return true;
}

QPoint TGraphPanel::dragStep(QPoint pos) {
    const QPoint delta = pos - dragLast;
    dragLast = pos;
    return delta;
}

// Panning a range 0..10 by 20 of 200 pixels gives h = 1 and so -1..9; stretching gives 1..9. l is
// negated because pixel y grows downward. Nothing is clamped: stretching by half the width makes
// both ends meet at 5, so limits are up to the caller.
void TGraphPanel::dragRanges(double& xLow, double& xHigh, double& yLow, double& yHigh, QPoint delta,
                             bool stretch) const {
    const double h = (xHigh - xLow) * delta.x() / bitmap.width();
    const double l = -(yHigh - yLow) * delta.y() / bitmap.height();
    const double sign = stretch ? -1.0 : 1.0;
    xLow -= sign * h;
    xHigh -= h;
    yLow -= sign * l;
    yHigh -= l;
}
