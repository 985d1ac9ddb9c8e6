/*
 * Parses layout XML in one forward pass into a tree of pages, bands and objects. Each level reads
 * its own attributes first, then its children, and leaves the stream at its end tag so that the
 * level above finds the next sibling. Unknown elements, band types and text styles throw at once,
 * while malformed XML ends the loops and is caught by one check at the end.
 */
#include "report/HolterReportTemplate.h"

#include <QXmlStreamReader>
#include <map>

#include "platform/Errors.h"
#include "report/ReportLine.h"
#include "report/ReportPicture.h"
#include "report/ReportRichText.h"
#include "report/ReportShape.h"
#include "report/ReportText.h"

namespace report {

// The extern gives this const pointer external linkage; without it a namespace-scope const would
// be local to its own source file.
extern const char* const kHolterReportXml;

namespace {

struct TextStyle {
    double height;
    bool bold;
};

// Font defaults by style name, matched with exact case. The "default" entry must stay: texts
// without a style attribute use it.
const std::map<QString, TextStyle>& textStyles() {
    static const std::map<QString, TextStyle> styles = {
        {"title", {15, true}},   {"label", {12, true}}, {"value", {12, false}},
        {"caption", {11, true}}, {"cell", {11, false}}, {"default", {13, false}}};
    return styles;
}

// Band types by their XML name; a name not listed here makes readBand fail.
const std::map<QString, BandType>& bandTypes() {
    static const std::map<QString, BandType> types = {{"title", BandType::ReportTitle},
                                                      {"header", BandType::PageHeader},
                                                      {"footer", BandType::PageFooter},
                                                      {"master", BandType::MasterData},
                                                      {"detail", BandType::DetailData}};
    return types;
}

class TemplateReader {
public:
    // QByteArray copies the bytes, so the caller's view need not outlive the constructor.
    explicit TemplateReader(std::string_view xml)
        : in(QByteArray(xml.data(), static_cast<qsizetype>(xml.size()))) {}

    std::unique_ptr<Report> read() {
        auto out = std::make_unique<Report>();
        while (in.readNextStartElement()) {
            // Going on from the report element steps inside it, so the next start elements are its
            // pages. Its end tag then ends the loop.
            if (in.name() == u"report") continue;
            if (in.name() != u"page") fail();
            readPage(*out);
        }
        // readNextStartElement returns false for a syntax error as well as for an end tag, so
        // without this check a truncated file would pass as a shorter report.
        if (in.hasError()) fail();
        return out;
    }

private:
    // For an unknown element or style the parser itself has no error text, and the line number is
    // what locates the fault.
    [[noreturn]] void fail() const {
        throw EHolterError("HolterReportTemplate: " + in.errorString().toStdString() + " (line " +
                           std::to_string(in.lineNumber()) + ")");
    }
    // Attributes belong to the current start tag and are gone once the stream moves on, so callers
    // read them before any child or text.
    QString attr(const char* name) const { return in.attributes().value(name).toString(); }
    // The fallback serves an absent or empty attribute only; text that is no number gives 0.
    double number(const char* name, double fallback = 0) const {
        const QString text = attr(name);
        return text.isEmpty() ? fallback : text.toDouble();
    }
    bool flag(const char* name) const { return attr(name) == "1"; }

    void readPage(Report& report) {
        auto page = std::make_unique<ReportPage>(attr("name").toStdString());
        page->leftMarginMm = number("leftMargin", 20);
        page->rightMarginMm = number("rightMargin", 10);
        page->topMarginMm = number("topMargin", 10);
        page->bottomMarginMm = number("bottomMargin", 10);
        // A page marked data="1" is made invisible.
        page->visible = !flag("data");
        page->topFrame = flag("topFrame");
        while (in.readNextStartElement()) readBand(*page);
        report.add(std::move(page));
    }

    void readBand(ReportPage& page) {
        const auto type = bandTypes().find(attr("type"));
        if (in.name() != u"band" || type == bandTypes().end()) fail();
        auto band = std::make_unique<ReportBand>(attr("name").toStdString(), type->second,
                                                 number("top"), number("height"));
        band->dataset = attr("dataset").toStdString();
        band->stretch = flag("stretch");
        band->maySplit = flag("split");
        // On unless the attribute is "0", the reverse of the flags around it, which are off unless
        // "1".
        band->printOnFirstSheet = attr("firstSheet") != "0";
        band->alsoWithoutDetails = flag("withoutDetails");
        while (in.readNextStartElement()) band->add(readObject());
        page.add(std::move(band));
    }

    std::unique_ptr<ReportObject> readObject() {
        std::unique_ptr<ReportObject> object = makeObject();
        object->name = attr("name").toStdString();
        object->left = number("l");
        object->top = number("t");
        object->width = number("w");
        object->height = number("h");
        readFrame(object->frame);
        // An absent or unknown value leaves the object's own default mode.
        const QString grow = attr("grow"), shift = attr("shift");
        if (grow == "grows") object->grow = GrowMode::Grows;
        if (grow == "bottom") object->grow = GrowMode::GrowsToBandBottom;
        if (shift == "fixed") object->shift = ShiftMode::Fixed;
        if (shift == "overlap") object->shift = ShiftMode::WhenOverlapped;
        // Both branches must consume the element up to its end tag; otherwise the band's loop
        // would take that end tag for its own and stop early.
        if (auto* text = dynamic_cast<ReportText*>(object.get()))
            readText(*text);
        else
            in.skipCurrentElement();
        return object;
    }

    // Picks the class from the element name and reads the attributes only that class has, while
    // the start tag is still current.
    std::unique_ptr<ReportObject> makeObject() {
        const auto kind = in.name();
        if (kind == u"text") return std::make_unique<ReportText>();
        if (kind == u"line") {
            auto line = std::make_unique<ReportLine>();
            // Here "width" is the pen's thickness; the line's extent comes from "w" and "h" in
            // readObject.
            line->penWidth = number("width", 1);
            return line;
        }
        if (kind == u"shape") {
            auto shape = std::make_unique<ReportShape>();
            // An absent colour attribute gives an invalid QColor.
            shape->fill = QColor(attr("fill"));
            shape->color = QColor(attr("color"));
            return shape;
        }
        if (kind == u"picture") return std::make_unique<ReportPicture>();
        if (kind == u"rich") return std::make_unique<ReportRichText>();
        fail();
    }

    void readFrame(ReportFrame& frame) const {
        const QString sides = attr("frame");
        if (sides == "all") frame.sides = ReportFrame::All;
        // The letters add up, so "LB" frames left and bottom. The match is case-sensitive, so the
        // "l" in "all" does not count as a side.
        if (sides.contains('L')) frame.sides |= ReportFrame::Left;
        if (sides.contains('T')) frame.sides |= ReportFrame::Top;
        if (sides.contains('R')) frame.sides |= ReportFrame::Right;
        if (sides.contains('B')) frame.sides |= ReportFrame::Bottom;
        frame.width = number("frameWidth", 1);
    }

    void readText(ReportText& text) {
        const auto style = textStyles().find(attr("style").isEmpty() ? "default" : attr("style"));
        if (style == textStyles().end()) fail();
        text.fontHeight = number("size", style->second.height);
        // Absence is tested first because flag() would read it as false and undo a bold style. A
        // "label" text is bold at height 12; with bold="0" it is regular at the same height.
        text.bold = attr("bold").isEmpty() ? style->second.bold : flag("bold");
        text.italic = flag("italic");
        if (!attr("font").isEmpty()) text.fontFamily = attr("font").toStdString();
        text.wordWrap = attr("wrap") != "0";
        text.rotation = static_cast<int>(number("rotation"));
        if (!attr("fill").isEmpty()) text.fill = QColor(attr("fill"));
        text.alignment = alignment();
        // Must stay last: reading the content moves the stream to the end tag and drops the
        // attributes. A child element inside the text raises a parser error, which read() reports.
        text.text = in.readElementText().toStdString();
    }

    // Joins one horizontal and one vertical flag; absent or unknown values mean left and top.
    Qt::Alignment alignment() const {
        Qt::Alignment out = Qt::AlignLeft;
        if (attr("align") == "center") out = Qt::AlignHCenter;
        if (attr("align") == "right") out = Qt::AlignRight;
        return out | (attr("valign") == "center" ? Qt::AlignVCenter : Qt::AlignTop);
    }

    QXmlStreamReader in;
};

}  // namespace

// Parses anew at each call, so every caller owns a separate report and may change it in place.
std::unique_ptr<Report> HolterReportTemplate::load() { return read(xml()); }

std::unique_ptr<Report> HolterReportTemplate::read(std::string_view xml) {
    return TemplateReader(xml).read();
}

// The view's length is measured up to the terminating null character.
std::string_view HolterReportTemplate::xml() { return kHolterReportXml; }

}  // namespace report
