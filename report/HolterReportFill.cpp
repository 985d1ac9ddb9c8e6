/*
 * Fills a report object just before it prints, according to its name. A fixed table maps the name
 * to a kind of content, and fill() branches on that kind: pictures come from files named in the
 * settings, the conclusion from the study's data and the risk scale from the SDNN result, while
 * strips and graphics are passed on to their own classes. Objects are changed in place, so each
 * print needs a fresh copy. The object behind a known name must have the class its kind expects,
 * or the reference cast throws.
 */
#include "report/HolterReportFill.h"

#include <QByteArray>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/detection/IConfigReader.h"
#include "model/SettingKeys.h"
#include "model/THolterAnalysis.h"
#include "model/THolterStudy.h"
#include "model/TValue.h"
#include "platform/Errors.h"
#include "platform/files/FileReads.h"
#include "platform/text/Translation.h"
#include "report/HolterReportGraphics.h"
#include "report/HolterReportStrips.h"
#include "report/Report.h"
#include "report/ReportPicture.h"
#include "report/ReportRichText.h"
#include "report/ReportText.h"
#include "report/TFormHolterReport.h"

namespace report {

namespace {

enum class Kind { Logo, Conclusion, Graphic, Strip, RiskIndicator, RiskBox, Signature };

// One known name. With `prefix` set it is the beginning of a family's names, otherwise it has to
// match whole. `riskClass` is given for the risk boxes alone and uses the numbering of
// HolterReportFill::riskClass.
struct Row {
    const char* name;
    bool prefix;
    Kind kind;
    int riskClass = -1;
};

// In the order the names are tried; the first match wins.
constexpr Row kRows[] = {
    {"PictureLogo", false, Kind::Logo},
    {"RichTextConclusion", false, Kind::Conclusion},
    {"BPMTrendGraphic", false, Kind::Graphic},
    {"EventStripGraphic", false, Kind::Strip},
    {"ReferenceStripGraphic", false, Kind::Strip},
    {"EventStripGraphicExtra", false, Kind::Strip},
    {"ReferenceStripGraphicExtra", false, Kind::Strip},
    {"RRHistogramGraphic", false, Kind::Graphic},
    {"RRAvgTrendGraphic", false, Kind::Graphic},
    {"PVCTrendGraphic", false, Kind::Graphic},
    {"PSVCTrendGraphic", false, Kind::Graphic},
    {"STHistogramGraphic", true, Kind::Graphic},
    {"STTrendGraphic", true, Kind::Graphic},
    {"NNHist", false, Kind::Graphic},
    {"NNDiffHist", false, Kind::Graphic},
    {"LorenzPlot", false, Kind::Graphic},
    {"SDNN24Trend", false, Kind::Graphic},
    {"RMSSD24Trend", false, Kind::Graphic},
    {"PNN5024Trend", false, Kind::Graphic},
    {"AVGNN5Trend", false, Kind::Graphic},
    {"SDNN5Trend", false, Kind::Graphic},
    {"PSDPlot", false, Kind::Graphic},
    {"PSDAwakePlot", false, Kind::Graphic},
    {"PSDAsleepPlot", false, Kind::Graphic},
    {"VLFPowerTrend", false, Kind::Graphic},
    {"LFPowerTrend", false, Kind::Graphic},
    {"HFPowerTrend", false, Kind::Graphic},
    {"PSD3DPlot", false, Kind::Graphic},
    {"MemoRiskIndicator", false, Kind::RiskIndicator},
    {"MemoRiskHigh", false, Kind::RiskBox, 0},
    {"MemoRiskMedium", false, Kind::RiskBox, 1},
    {"MemoRiskLow", false, Kind::RiskBox, 2},
    {"FullDisclosureGraphic", false, Kind::Strip},
    {"QTvsRRPlotGraphic", true, Kind::Graphic},
    {"QTTrendGraphic", true, Kind::Graphic},
    {"QTcvsRRPlotGraphic", true, Kind::Graphic},
    {"QTcTrendGraphic", true, Kind::Graphic},
    {"PRHistogramGraphic", true, Kind::Graphic},
    {"PRTrendGraphic", true, Kind::Graphic},
    {"PictureSign", false, Kind::Signature},
};

// SDNN at the top of the scale: here the pointer's move reaches 0, and from here on no box is
// marked.
constexpr double kRiskScaleTop = 150;

const Row* rowOf(const std::string& name) {
    // Strip names have to match whole: taken as a prefix, "EventStripGraphic" would also catch
    // "EventStripGraphicExtra".
    for (const Row& row : kRows)
        if (row.prefix ? name.starts_with(row.name) : name == row.name) return &row;
    return nullptr;
}

// The 0-based channel of a family member ("STTrendGraphic2" gives 1), read
// as a decimal after the prefix; -1 unless it is 1 to 4.
int channelOf(const std::string& name, const char* prefix) {
    int number = 0;
    // The prefix becomes part of a scanf pattern, so a family name must not contain a percent
    // sign. A name that ends without a number fails the read and gives -1; text after the number
    // is ignored.
    const std::string pattern = std::string(prefix) + "%d";
    if (std::sscanf(name.c_str(), pattern.c_str(), &number) != 1) return -1;
    return number >= 1 && number <= 4 ? number - 1 : -1;
}

}  // namespace

void HolterReportFill::fill(ReportObject& object) {
    const Row* row = rowOf(object.name);
    if (!row) return;
    switch (row->kind) {
        case Kind::Logo:
            fillPicture(
                object, settingKeys::institutionLogo,
                "Advertencia: no se pudo abrir el archivo con el logo de la institucion : ");
            break;
        case Kind::Signature:
            fillSignature(object);
            break;
        case Kind::Conclusion:
            fillConclusion(object);
            break;
        case Kind::RiskIndicator:
            fillRiskIndicator(object);
            break;
        case Kind::RiskBox:
            fillRiskBox(object, row->riskClass);
            break;
        case Kind::Strip:
            HolterReportStrips(form, host).fill(object.name, object);
            break;
        case Kind::Graphic: {
            // A graphic outside a family gets channel 0, which its lookup does not use. A family
            // name without a number from 1 to 4 gives -1, and the object stays as laid out.
            const int channel = row->prefix ? channelOf(object.name, row->name) : 0;
            if (channel >= 0) HolterReportGraphics(form).fill(row->name, channel, object);
            break;
        }
    }
}

// The scale has 0 at its bottom: for a height of 200, an SDNN of 75 moves the pointer down by 100,
// 0 by the full 200, and 150 or more not at all. A NaN would pass through the clamp and has no int
// value, so callers must rule it out first, as fillRiskIndicator does.
int HolterReportFill::riskOffset(double sdnn, double areaHeight) {
    const double v = std::clamp(sdnn, 0.0, kRiskScaleTop);
    return static_cast<int>(std::trunc((1 - v / kRiskScaleTop) * areaHeight));
}

// Each limit belongs to the class above it: 49.9 gives 0, 50 gives 1, 100 gives 2 and 150 gives
// -1.
int HolterReportFill::riskClass(double sdnn) {
    if (std::isnan(sdnn) || sdnn >= kRiskScaleTop) return -1;
    if (sdnn < 50) return 0;
    return sdnn < 100 ? 1 : 2;
}

// Without a settings source each setting reads as empty, which leaves the logo as laid out and
// hides the signature.
std::string HolterReportFill::setting(const char* key) const {
    return host.settings ? host.settings->readConfigValue(key) : std::string();
}

// Has three outcomes: an empty path leaves the object as laid out without a warning, a file that
// cannot be read or decoded hides it and warns, and a loaded picture is made visible. Exceptions
// other than EFileUnreadable reach the caller.
void HolterReportFill::fillPicture(ReportObject& object, const char* pathSetting,
                                   const char* warning) {
    const std::string path = setting(pathSetting);
    if (path.empty()) return;
    std::optional<std::string> bytes;
    try {
        bytes = platform::readEntireFile(path);
    } catch (const EFileUnreadable&) {
        // Told as a picture that is not there: the report goes on without it.
    }
    auto& picture = dynamic_cast<ReportPicture&>(object);
    const bool loaded = bytes && picture.loadFromData(QByteArray::fromStdString(*bytes));
    picture.visible = loaded;
    // The text is translated before the path is added, so that the lookup sees the fixed sentence.
    // The warning callback is optional.
    if (!loaded && host.warn) host.warn(platform::translate(warning) + path);
}

void HolterReportFill::fillSignature(ReportObject& object) {
    // Any value that does not begin with '1', an empty one included, hides the object before its
    // path is looked at.
    if (!setting(settingKeys::institutionPrintSign).starts_with('1')) {
        object.visible = false;
        return;
    }
    fillPicture(object, settingKeys::institutionSign,
                "Advertencia: no se pudo abrir el archivo con la imagen de la rúbrica: ");
}

void HolterReportFill::fillConclusion(ReportObject& object) {
    const auto& data = form.study->studyData;
    const auto found = data.find("conclusion");
    // The laid-out text is replaced even when the study has no conclusion, so template text does
    // not print in its place.
    dynamic_cast<ReportRichText&>(object).rtf = found == data.end() ? std::string() : found->second;
}

// `value` is written only when the result is true; callers must test that before using it.
bool HolterReportFill::sdnn(double& value) const {
    const THolterAnalysis* hrv = form.study->getAnalysis("HRV");
    const TValue* result = hrv ? hrv->getResultAs<TValue>("SDNN") : nullptr;
    if (result) value = result->value;
    return result != nullptr;
}

void HolterReportFill::fillRiskIndicator(ReportObject& object) {
    double value = 0;
    const ReportObject* area = form.report().findObject("MemoRiskIndicatorArea");
    if (!sdnn(value) || std::isnan(value) || !area) return;
    // The move is added to the laid-out position, so filling the same object twice would shift the
    // pointer twice.
    object.top += riskOffset(value, area->height);
}

void HolterReportFill::fillRiskBox(ReportObject& object, int riskClassOfBox) {
    double value = 0;
    // A NaN has class -1 and matches no box. Boxes that do not match keep their laid-out style, as
    // emphasis is only added here.
    if (!sdnn(value) || riskClass(value) != riskClassOfBox) return;
    auto& box = dynamic_cast<ReportText&>(object);
    box.bold = true;
    box.italic = box.underline = false;
    box.frame.width = 2;
}

}  // namespace report
