#pragma once

#include <memory>

#include "report/ReportObject.h"

class QTextDocument;

namespace report {

// A rich-text field holding RTF. Laid out at the box width less the text
// field's gaps; grows like a text field and splits between layout lines.
class ReportRichText : public ReportObject {
public:
    std::unique_ptr<ReportObject> clone() const override;
    std::string className() const override { return "TfrxRichView"; }
    double contentHeight() const override;
    std::unique_ptr<ReportObject> splitAt(double available) override;

    std::string rtf;

protected:
    void drawContent(const ReportDrawContext& context) override;

private:
    std::unique_ptr<QTextDocument> document() const;
};

}  // namespace report
