#pragma once

#include <QWidget>
#include <vector>

// The content of a result page's scroll box: graphics at fixed places, and
// graphics that keep their left edge and stretch to a margin short of the
// right edge as the box is resized. Its minimum height is the lowest bottom,
// so that the scroll box scrolls to every graphic.
class TGraphRows : public QWidget {
public:
    explicit TGraphRows(QWidget* parent = nullptr) : QWidget(parent) {}

    void place(QWidget* graphic, QRect bounds);
    // Width = this width - bounds.left() - rightMargin, following resizes.
    void placeStretched(QWidget* graphic, QRect bounds, int rightMargin);
    // Below everything placed so far, as wide as this.
    void stack(QWidget* graphic, int height);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Stretched {
        QWidget* graphic;
        int rightMargin;
    };

    void fit(const Stretched& row);

    std::vector<Stretched> stretched;
};
