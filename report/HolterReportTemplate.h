#pragma once

#include <memory>
#include <string_view>

#include "report/Report.h"

namespace report {

// The shipped report layout, kept as XML compiled into the program, and the
// reader that turns such XML into a report without handlers or datasets.
//
// Elements: <report> holds <page name leftMargin rightMargin topMargin
// bottomMargin data topFrame>; a page holds <band name type top height dataset stretch
// split firstSheet withoutDetails>, type one of title, header, footer, master,
// detail; a band holds <text>, <line>, <shape>, <picture> and <rich>, each
// with name and l, t, w, h in report units (a line runs from (l, t) to
// (l + w, t + h)). A text's content is its text; its style (title, label,
// value, caption, cell, default) sets the font, which font, size, bold and
// italic may change; align (left, center, right), valign (top, center),
// wrap="0", rotation, fill, frame (any of L T R B, or all), frameWidth, grow
// (grows, bottom) and shift (fixed, overlap) as the object model has them.
class HolterReportTemplate {
public:
    // The layout of the Holter report. Throws EHolterError when the shipped
    // XML is damaged (a defect of the build, never of the user's data).
    static std::unique_ptr<Report> load();
    static std::unique_ptr<Report> read(std::string_view xml);
    static std::string_view xml();
};

}  // namespace report
