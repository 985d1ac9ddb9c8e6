#pragma once

#include <QColor>
#include <optional>

#include "report/ReportObject.h"

namespace report {

// A rectangle, rounded rectangle or ellipse filling the box, outlined with a
// pen of penWidth units and filled when a fill colour is given.
class ReportShape : public ReportObject {
public:
    enum class Kind { Rectangle, RoundRectangle, Ellipse };

    std::unique_ptr<ReportObject> clone() const override;
    std::string className() const override { return "TfrxShapeView"; }

    Kind kind = Kind::Rectangle;
    QColor color = Qt::black;
    double penWidth = 1;
    std::optional<QColor> fill;

protected:
    void drawContent(const ReportDrawContext& context) override;
};

}  // namespace report
