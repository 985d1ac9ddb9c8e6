/*
 * Builds a demo Holter report in memory from formulas instead of a recording. The layout functions
 * fill each page with bands and objects. Series for the graphic pages are computed while the page
 * is built, whereas event strips and full-disclosure views stay empty until they are printed. At
 * that point the before-print handler reads a record cursor that the dataset callbacks advance,
 * and computes the samples for that record. The cursors sit in one shared state owned by the
 * report's closures, so dataset names and object names must match between layout and handlers.
 */
#include "SampleReport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <map>

#include "report/ReportLine.h"
#include "report/ReportPicture.h"
#include "report/ReportRichText.h"
#include "report/ReportShape.h"
#include "report/ReportText.h"
#include "report/TfrxEcgView.h"
#include "report/TfrxFullDisclosureView.h"
#include "report/TfrxHistogramView.h"
#include "report/TfrxPlot3DView.h"
#include "report/TfrxPlotView.h"
#include "report/TfrxSignalView.h"
#include "report/TfrxTrendView.h"

namespace report::sample {

namespace {

constexpr int kRate = 250;
// Counted in days, so seconds are divided by 86400 before being added; the fraction 0.375 is 9 h.
constexpr double kStart = 46000.375;  // 2025-12-09 09:00

// A beat every 0.8 s with a slow drift: P, QRS and T waves in 8-bit counts.
double rrAt(double t) { return 0.8 + 0.1 * std::sin(t / 600); }

// Sums Gaussian bumps placed by their phase within a fixed 0.8 s cycle, plus a slow baseline swing
// of 4 counts. The drift of rrAt does not move the waves; it appears in the interval values alone.
// The R wave peaks at phase 0.35, which is 0.28 s into the cycle.
std::int16_t ecgSample(double t, int channel) {
    double phase = std::fmod(t, 0.8) / 0.8;
    auto wave = [&](double centre, double width, double height) {
        double d = (phase - centre) / width;
        return height * std::exp(-d * d);
    };
    // Scales just the tall R wave: channels 0, 1 and 2 get heights of 100, 75 and 50, so the leads
    // can be told apart.
    double gain = 1.0 - 0.25 * channel;
    double v = wave(0.2, 0.03, 12) + wave(0.35, 0.012, 100 * gain) - wave(0.38, 0.01, 25) +
               wave(0.65, 0.06, 25) + 4 * std::sin(t * 0.3);
    return static_cast<std::int16_t>(v);
}

// Result is indexed by channel, then by sample. The cast to double keeps j / kRate from being an
// integer division, which would repeat one value for a whole second.
StripData::Samples samplesOf(double start, int count, int channels) {
    StripData::Samples out(static_cast<std::size_t>(channels), std::vector<std::int16_t>(count));
    for (int c = 0; c < channels; ++c)
        for (int j = 0; j < count; ++j) out[c][j] = ecgSample(start + double(j) / kRate, c);
    return out;
}

// Overwrites the fields it sets, so the same strip can be filled again for another record. Start
// and length are in seconds from the start of the study.
void fillStrip(StripData& data, double start, double length, int channels) {
    data.channelCount = channels;
    // Set before samplesOf, which takes the count from here; 10 s gives 2500 samples per channel.
    data.sampleCount = static_cast<int>(length * kRate);
    data.samples = samplesOf(start, data.sampleCount, channels);
    // Beats are appended below, so those of an earlier fill would otherwise remain.
    data.beats.clear();
    // Begins at the first cycle boundary at or after start and adds 0.28 s to land on the R peak.
    // A start of 590 gives 738 * 0.8 + 0.28 = 590.68.
    for (double t = std::ceil(start / 0.8) * 0.8 + 0.28; t < start + length; t += 0.8)
        data.beats.push_back({t, rrAt(t)});
    data.sampleRate = kRate;
    data.resolutionBits = 8;
    // Far outside the synthetic samples, which stay between about -30 and 105, so none of them
    // equals the marker.
    data.pacemakerMarker = -8192;
    data.channelNames = {"V1", "V3", "V5"};
    // Cuts the three names to the channels in use; the one-channel reference strip keeps V1.
    data.channelNames.resize(static_cast<std::size_t>(channels));
    data.channelMin.assign(static_cast<std::size_t>(channels), -2.5);
    data.channelMax.assign(static_cast<std::size_t>(channels), 2.5);
}

// The caller gets ownership and can still adjust the text before moving it into a band. Names in
// square brackets in the content are variables answered by getValue in bindHandlers.
std::unique_ptr<ReportText> text(const std::string& name, const std::string& content, double left,
                                 double top, double width, double height, double font = 13,
                                 bool bold = false) {
    auto t = std::make_unique<ReportText>();
    t->name = name;
    t->text = content;
    t->left = left;
    t->top = top;
    t->width = width;
    t->height = height;
    t->fontHeight = font;
    t->bold = bold;
    return t;
}

// Hands the new view over to the band and returns a reference to it, so callers go on configuring
// an object they do not own. The cast relies on band.add returning the object it was given.
template <typename View>
View& place(ReportBand& band, const std::string& name, double left, double top, double width,
            double height) {
    auto view = std::make_unique<View>();
    view->name = name;
    view->left = left;
    view->top = top;
    view->width = width;
    view->height = height;
    view->frame.sides = ReportFrame::All;
    return static_cast<View&>(band.add(std::move(view)));
}

// Band names take the page name as a suffix, which keeps them distinct between pages.
void addHeaderAndFooter(ReportPage& page, bool headerOnFirstSheet) {
    auto& header =
        page.add(std::make_unique<ReportBand>("Header" + page.name, BandType::PageHeader, 0, 40));
    header.printOnFirstSheet = headerOnFirstSheet;
    header.add(text("ReportName", "[REPORT_NAME]", 0, 10, 124, 18, 12, true));
    auto study = text("StudyText",
                      "Estudio: [demo/patient/name] [demo/patient/surname]  -  [recordingDateTime]",
                      200, 10, 480, 18, 12, true);
    // The box ends at 200 + 480 = 680, the full content width, so right alignment puts the text
    // flush with the rule's end.
    study->alignment = Qt::AlignRight | Qt::AlignTop;
    study->wordWrap = false;
    header.add(std::move(study));
    auto rule = std::make_unique<ReportLine>();
    rule->top = 28;
    rule->width = 680;
    rule->penWidth = 2;
    header.add(std::move(rule));
    auto& footer = page.add(
        std::make_unique<ReportBand>("Footer" + page.name, BandType::PageFooter, 2000, 32));
    auto number = text("SheetNumber", "Hoja [PAGE#]", 584, 12, 96, 18, 12, true);
    number->alignment = Qt::AlignRight | Qt::AlignTop;
    footer.add(std::move(number));
}

// Draws the logo and encodes it as PNG in memory, so the picture object is loaded from encoded
// bytes without an image file.
QByteArray pngLogo() {
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(QColor(230, 240, 255));
    QPainter p(&logo);
    p.setPen(QPen(QColor(0, 70, 140), 4));
    p.drawPolyline(QPolygon({{5, 40}, {35, 40}, {45, 10}, {55, 55}, {65, 30}, {115, 30}}));
    // Painting must be finished before the image is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return bytes;
}

void addTitleBand(ReportPage& page) {
    auto& title =
        page.add(std::make_unique<ReportBand>("ReportTitle1", BandType::ReportTitle, 50, 150));
    title.add(text("Title", "Informe Holter de muestra", 0, 0, 500, 24, 20, true));
    auto picture = std::make_unique<ReportPicture>();
    picture->name = "Logo";
    picture->left = 560;
    picture->width = 120;
    picture->height = 60;
    picture->loadFromData(pngLogo());
    title.add(std::move(picture));
    // This filled box spans 30 to 140 and goes in before the summary and the rich text, which lie
    // within it.
    auto box = std::make_unique<ReportShape>();
    box->left = 0;
    box->top = 30;
    box->width = 680;
    box->height = 110;
    box->fill = QColor(245, 245, 245);
    title.add(std::move(box));
    title.add(text(
        "Summary",
        "Frecuencia media: [HEART_RATE/avgBPMvalue] lpm   Latidos: [HEART_RATE/totalBeatCount]", 8,
        36, 660, 18));
    auto rich = std::make_unique<ReportRichText>();
    rich->name = "RichTextConclusion";
    rich->left = 8;
    rich->top = 58;
    rich->width = 660;
    rich->height = 80;
    rich->grow = GrowMode::Grows;
    // Adjacent raw literals join into one RTF document. It covers bold, a colour table entry (cf1
    // is the red), accented letters as hex escapes, and a bulleted paragraph; fs20 counts half
    // points, so 10 pt.
    rich->rtf = R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl ;\red180\green0\blue0;})"
                R"(\pard\f0\fs20{\b Conclusi\'f3n:} ritmo sinusal con {\cf1 pausas} aisladas.\par)"
                R"(\pard{\*\pn\pnlvlblt}\f0\fs20 Extras\'edstoles ventriculares raras\par})";
    title.add(std::move(rich));
}

void addEcgStrip(ReportBand& band) {
    band.add(text("EcgCaption", "Tira de ritmo", 0, 0, 300, 16, 13, true));
    auto& ecg = place<TfrxEcgView>(band, "EcgStrip", 0, 18, 680, 200);
    // Filled once at build time. The before-print handler passes over this view because its name
    // is not EcgReference.
    fillStrip(ecg.data, 3600, 10, 3);
    ecg.oneColumn = true;
    ecg.showTimeLabels = false;
    ecg.signalStart = kStart;
    ecg.startTime = 3600;
}

// Beat-level pages carry one point per beat (the heart-rate trend and the
// Lorenz plot of a whole recording) and the ECG strip; the others 5-minute
// series.
void addGraphicBand(ReportPage& page, const SampleOptions& options, bool beatLevel) {
    auto& band = page.add(
        std::make_unique<ReportBand>("Graphics" + page.name, BandType::MasterData, 210, 820));
    // This dataset has a single record, so the band is printed once.
    band.dataset = "dataSummary";
    if (beatLevel) addEcgStrip(band);
    double step = beatLevel ? 0.8 : 300;
    // For 24 h this is 108000 points at beat level and 288 at 5-minute steps.
    int beats = static_cast<int>(options.hours * 3600 / step);
    std::vector<double> times(beats), rates(beats), nn(beats), previous(beats);
    for (int i = 0; i < beats; ++i) {
        double t = i * step;
        times[i] = kStart + t / 86400;
        nn[i] = rrAt(t);
        // The first beat has no predecessor; its 0 falls below the Lorenz plot's lower limit of
        // 0.4.
        previous[i] = i ? nn[i - 1] : 0;
        // Intervals run from 0.7 to 0.9 s, so the division is never by zero and rates stay near 67
        // to 86, inside the 40 to 120 limits.
        rates[i] = 60 / nn[i];
    }
    auto& trend = place<TfrxTrendView>(band, "TrendHR", 0, 230, 680, 150);
    trend.times = times;
    trend.values = rates;
    trend.setTimeLimits(kStart, kStart + options.hours / 24);
    trend.setValueLimits(40, 120);
    trend.setNumberFormat("0");
    // A short fixed series, independent of options.hours, that includes a negative value and a
    // zero.
    auto& bars = place<TfrxTrendView>(band, "TrendBars", 460, 390, 220, 150);
    bars.times = {kStart, kStart + 0.1, kStart + 0.2, kStart + 0.3, kStart + 0.4};
    bars.values = {3, -1, 5, 0, 2};
    bars.setTimeLimits(kStart, kStart + 0.5);
    bars.setValueLimits(-2, 6);
    bars.setStyle(1);
    bars.color = 0x00A000;
    auto& histogram = place<TfrxHistogramView>(band, "HistRR", 0, 390, 220, 150);
    // The range 0.4 to 1.2 in steps of 0.02 makes 40 bins, of which the intervals occupy about the
    // middle ten.
    histogram.setBinSize(0.02);
    histogram.setMinValue(0.4);
    histogram.setMaxValue(1.2);
    histogram.setScaleInterval(0.1);
    histogram.setNumberFormat("0.00");
    histogram.color = 0xC06000;
    histogram.setValues(nn);
    auto& lorenz = place<TfrxPlotView>(band, "PlotLorenz", 230, 390, 220, 150);
    lorenz.setXValueLimits(0.4, 1.2);
    lorenz.setYValueLimits(0.4, 1.2);
    lorenz.setScaleInterval(0.1, 0.1);
    lorenz.setNumberFormat("0.0", "0.0");
    // Each interval is plotted against the one before it. Both arrays must hold the given number
    // of beats, since just pointers are passed.
    lorenz.setValues(beats, nn.data(), previous.data());
    lorenz.color = 0x800000;
    auto& spectra = place<TfrxPlot3DView>(band, "Plot3DSpectra", 0, 550, 680, 270);
    // Fractions of an hour are dropped: 24.5 h gives 24 rows, and less than one hour gives none.
    int hours = static_cast<int>(options.hours);
    std::vector<double> x(256), y(hours), z(256 * hours);
    for (int j = 0; j < 256; ++j) x[j] = j * 0.5 / 256;
    // One row of 256 values per hour, stored row after row. The higher peak moves from 0.1 by
    // 0.004 each hour, reaching 0.192 in row 23, while the lower one stays at 0.25. Over 24 rows
    // their sum remains under the 0.005 Z limit.
    for (int i = 0; i < hours; ++i) {
        y[i] = i;
        for (int j = 0; j < 256; ++j)
            z[i * 256 + j] = 0.004 * std::exp(-std::pow((x[j] - 0.1 - 0.004 * i) / 0.03, 2)) +
                             0.002 * std::exp(-std::pow((x[j] - 0.25) / 0.05, 2));
    }
    spectra.setValues(256, hours, x.data(), y.data(), z.data());
    spectra.setXValueLimits(0, 0.5);
    spectra.setYValueLimits(kStart, kStart + options.hours / 24);
    spectra.setZValueLimits(0, 0.005);
    spectra.setScaleInterval(0.05, 1.0 / 24, 0.001);
    spectra.setNumberFormat("0.00", "hh:mm", "0.000");
}

// Repeated for each event record. The two views get their position and style here, and their
// signal just before printing.
void addStripBand(ReportPage& page) {
    auto& band =
        page.add(std::make_unique<ReportBand>("DatosMaestros5", BandType::MasterData, 50, 180));
    band.dataset = "dataEventStrips";
    band.add(text("EventText", "[eventDescription]", 0, 0, 680, 16, 12, true));
    place<TfrxSignalView>(band, "SignalEvent", 0, 18, 680, 110);
    auto& reference = place<TfrxEcgView>(band, "EcgReference", 0, 132, 680, 44);
    reference.oneColumn = true;
    reference.showGrid = reference.showTimeLabels = reference.showCalibrator = false;
    reference.heightUnit = 0.5;
}

void addFullDisclosureBand(ReportPage& page) {
    auto& band =
        page.add(std::make_unique<ReportBand>("DatosMaestros6", BandType::MasterData, 300, 600));
    band.dataset = "dataFullDisclosureSegments";
    place<TfrxFullDisclosureView>(band, "FullDisclosure", 0, 0, 680, 590);
}

// Zero-based record cursors, one for each dataset.
struct SampleState {
    int summary = 0, event = 0, page = 0;
};

// The closures hold the shared pointer by value, which keeps the cursors alive as long as the
// report. Record counts are copied, so options need not outlive this call.
void bindHandlers(Report& report, const SampleOptions& options, std::shared_ptr<SampleState> s) {
    // Makes a dataset from three callbacks: rewind, advance and test for the end. The member
    // pointer picks the cursor. With a count of 3 the records are 0, 1 and 2; a count of 0 is at
    // its end at once.
    auto records = [s](int SampleState::*field, int count) {
        return ReportDataset{[s, field] { (*s).*field = 0; }, [s, field] { ++((*s).*field); },
                             [s, field, count] { return (*s).*field >= count; }};
    };
    report.setDataset("dataSummary", records(&SampleState::summary, 1));
    report.setDataset("dataEventStrips", records(&SampleState::event, options.eventStrips));
    report.setDataset("dataFullDisclosureSegments",
                      records(&SampleState::page, options.fullDisclosurePages));
    // The beat count is returned as an integer, the other known names as strings. An unknown name
    // yields a default ReportValue.
    report.events.getValue = [s](const std::string& name) -> ReportValue {
        static const std::map<std::string, std::string> kValues = {
            {"REPORT_NAME", "Reridavo Zuvoru"},
            {"demo/patient/name", "Ana"},
            {"demo/patient/surname", "Pérez"},
            {"recordingDateTime", "10/12/2025 09:00"},
            {"HEART_RATE/avgBPMvalue", "72"}};
        if (name == "HEART_RATE/totalBeatCount") return std::int64_t{108000};
        if (name == "eventDescription")
            return "Evento " + std::to_string(s->event + 1) + ": pausa de 2,1 s";
        auto found = kValues.find(name);
        return found == kValues.end() ? ReportValue{} : ReportValue{found->second};
    };
    report.events.beforePrint = [s](ReportObject& object) {
        // Events lie 30 minutes apart: 600, 2400 and 4200 s for the first three.
        double start = 600 + 1800.0 * s->event;
        if (auto* strip = dynamic_cast<TfrxSignalView*>(&object)) {
            strip->setStartTime(start);
            strip->setSignalStart(kStart);
            fillStrip(strip->data, start, strip->viewTime, 3);
        } else if (auto* reference = dynamic_cast<TfrxEcgView*>(&object);
                   reference && reference->name == "EcgReference") {
            // The reference gives context around the event: for a strip at 600 s it runs from 590
            // to 620 s. Its name is checked so that the rhythm strip, of the same type, keeps its
            // own data.
            reference->setStartTime(start - 10);
            reference->setViewTime(30);
            fillStrip(reference->data, start - 10, 30, 1);
        } else if (auto* fd = dynamic_cast<TfrxFullDisclosureView*>(&object)) {
            // Pages advance by 600 s, exactly the 20 lines of 30 s set below, so consecutive pages
            // join without gap or overlap.
            fd->setStartTime(600.0 * s->page + 3);
            fd->setSignalStart(kStart);
            fd->setLineCount(20);
            fd->setLineLength(30);
            fd->channelCount = 3;
            fd->sampleCount = 20 * 30 * kRate;
            // Reads back the start time and sample count, so both must be set first; each channel
            // gets 150000 samples.
            fd->samples = samplesOf(fd->startTime, fd->sampleCount, 3);
            fd->sampleRate = kRate;
            fd->resolutionBits = 8;
            fd->heightFactor = 2.5;
            fd->pacemakerMarker = -8192;
        }
    };
}

}  // namespace

// With graphicPages at 0 the events page is still built, but there is no title band. A
// beatLevelPages above graphicPages just makes all graphic pages beat-level.
std::unique_ptr<Report> buildSampleReport(const SampleOptions& options) {
    auto report = std::make_unique<Report>();
    for (int i = 0; i < options.graphicPages; ++i) {
        ReportPage& page =
            report->add(std::make_unique<ReportPage>("Page" + std::to_string(i + 1)));
        // The first page carries the title band, so its header is left off the first sheet.
        addHeaderAndFooter(page, i != 0);
        if (i == 0) addTitleBand(page);
        addGraphicBand(page, options, i < options.beatLevelPages);
    }
    ReportPage& events = report->add(std::make_unique<ReportPage>("PageEvents"));
    addHeaderAndFooter(events, true);
    addStripBand(events);
    addFullDisclosureBand(events);
    bindHandlers(*report, options, std::make_shared<SampleState>());
    return report;
}

}  // namespace report::sample
