#pragma once

#include <QRect>
#include <functional>
#include <memory>
#include <string>

#include "report/ReportDrawContext.h"
#include "report/ReportFrame.h"

namespace report {

// How an object's height follows its content while a band is prepared.
enum class GrowMode { None, Grows, GrowsToBandBottom };
// How an object moves when objects above it grow.
enum class ShiftMode { WithGrowth, WhenOverlapped, Fixed };

// Replaces each bracketed name of a text by its value.
using TextSubstitution = std::function<std::string(const std::string&)>;

// One object of a report band: geometry in report units (1/96 inch). In a
// template, left and top are relative to the band; on a prepared sheet the
// preparer also sets absLeft/absTop, the position on the sheet. Objects are
// copied (clone) for every print of their band, so a template never changes
// while a report is prepared. UI thread only.
class ReportObject {
public:
    virtual ~ReportObject() = default;

    virtual std::unique_ptr<ReportObject> clone() const = 0;
    // The class name of the object kind (views use it to be re-created).
    virtual std::string className() const = 0;

    // Puts variable values into the object's text; nothing for most kinds.
    virtual void substituteVariables(const TextSubstitution&) {}
    // The height the content needs at the object's width; objects without
    // flowing content answer their own height.
    virtual double contentHeight() const { return height; }
    // Cuts the object so that it ends at `available` units below its top,
    // at a line boundary, and returns the rest (top 0) or nullptr when the
    // object cannot be cut there.
    virtual std::unique_ptr<ReportObject> splitAt(double available);
    // The copy that goes into a prepared sheet.
    virtual std::unique_ptr<ReportObject> preparedCopy() { return clone(); }

    // Draws the content, then the frame.
    virtual void draw(const ReportDrawContext& context);

    std::string name;
    double left = 0, top = 0, width = 0, height = 0;
    double absLeft = 0, absTop = 0;
    bool visible = true;
    GrowMode grow = GrowMode::None;
    ShiftMode shift = ShiftMode::WithGrowth;
    ReportFrame frame;

protected:
    ReportObject() = default;
    ReportObject(const ReportObject&) = default;
    ReportObject& operator=(const ReportObject&) = default;

    virtual void drawContent(const ReportDrawContext& context) = 0;
    // The box in device pixels, rounded to the nearest pixel, less the shadow.
    QRect pixelRect(const ReportDrawContext& context) const;
    void drawFrame(const ReportDrawContext& context) const;
    // The painter set up to draw in report units with (0,0) at the box corner.
    void enterUnits(const ReportDrawContext& context) const;
};

}  // namespace report
