#pragma once

#include <QColor>

#include "report/ReportObject.h"

namespace report {

// A straight line from the box's top-left corner to its bottom-right one
// (a horizontal rule has height 0); penWidth in report units.
class ReportLine : public ReportObject {
public:
    std::unique_ptr<ReportObject> clone() const override;
    std::string className() const override { return "TfrxLineView"; }

    QColor color = Qt::black;
    double penWidth = 1;

protected:
    void drawContent(const ReportDrawContext& context) override;
};

}  // namespace report
