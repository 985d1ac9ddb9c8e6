/*
 * Shows a study's heart rate variability results in four interchangeable views, beside a fixed
 * column with summary figures, view buttons and a risk scale. The constructor builds the widgets
 * and graphics once, without data. setStudy reads the results, points each graphic at its trend or
 * values object, fills the texts and tables and opens the time table. updateResults repeats just
 * the filling and refreshing, so it relies on an earlier setStudy. The page owns the values
 * objects behind its plots through unique_ptr, which is why replacing them and destroying the page
 * follow a strict order.
 */
#include "views/TFrameHRV.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <limits>

#include "components/THistogramGraphic.h"
#include "components/TPlot3DGraphic.h"
#include "components/TPlotGraphic.h"
#include "components/TTrendGraphic.h"
#include "model/THolterStudy.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"
#include "views/HRVTable.h"
#include "views/HRVText.h"
#include "views/TGraphRows.h"
#include "views/TLorenzPlotGraphicValues.h"
#include "views/TPSDPlot3DGraphicValues.h"
#include "views/TPSDPlotGraphicValues.h"
#include "views/TranslatedPattern.h"

namespace {

// Colours 0x00BBGGRR.
constexpr int kGray = 0x808080;
constexpr int kBlack = 0;
constexpr int kBinsPerHour = 256;
constexpr int kColumnWidth = 160;

// The same array goes to newHRVTable and fillHRVTable, so headings and cells stay in step when a
// column is added here.
constexpr HRVColumn kTimeColumns[] = {
    {"NN med. (ms)", 80, "AVGNN", "0"},
    {"SDNN (ms)", 80, "SDNN", "0"},
    {"rMSSD (ms)", 80, "RMSSD", "0"},
    {"pNN50 (%)", 80, "PNN50", "0"},
};

constexpr HRVColumn kFreqColumns[] = {
    {"NN med. (ms)", 80, "AVGNN", "0"},   {"ULF (ms^2)", 80, "ULF_POWER", "0"},
    {"VLF (ms^2)", 80, "VLF_POWER", "0"}, {"LF (ms^2)", 80, "LF_POWER", "0"},
    {"LF norm.", 50, "LF_NORM", "0"},     {"HF (ms^2)", 50, "HF_POWER", "0"},
    {"HF norm.", 50, "HF_NORM", "0"},     {"LF/HF", 50, "LF_HF_RATIO", "0.00"},
    {"Total", 50, "TOTAL_POWER", "0"},
};

// Ties one line of the summary to its result: the member that receives the value label, the
// caption, the result key and the number pattern. createSummary and updateSummary both walk the
// table, so a label and its value stay paired.
struct SummaryRow {
    QLabel* TFrameHRV::*label;
    const char* caption;
    const char* key;
    const char* pattern;
    bool translated;
};

// Rows are 20 pixels apart starting at 8, so these end at 146, just above the first view button at
// 152. One more row would begin at 148 and run into it.
constexpr SummaryRow kSummary[] = {
    {&TFrameHRV::lbSDNN, "SDNN", "SDNN", "0 ms.", true},
    {&TFrameHRV::lbSDNN_IDX, "SDNN index", "SDNN_IDX", "0 ms.", true},
    {&TFrameHRV::lbSDANN_IDX, "SDANN index", "SDANN_IDX", "0 ms.", true},
    {&TFrameHRV::lbRMSSD, "RMSSD", "RMSSD", "0 ms.", true},
    {&TFrameHRV::lbPNN50, "PNN50", "PNN50", "0 %", false},
    {&TFrameHRV::lbHRV_INDEX, "HRV index", "HRV_INDEX", "0", false},
    {&TFrameHRV::lbTINN_INDEX, "TINN index", "TINN_INDEX", "0 ms.", true},
};

QLabel* newLabel(QWidget* parent, const QString& text, QRect bounds) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(bounds);
    return label;
}

QFont boldFont(const QWidget& widget, const char* family) {
    QFont font = widget.font();
    font.setFamily(family);
    font.setBold(true);
    // Set in pixels, not points, to suit labels whose bounds are fixed in pixels.
    font.setPixelSize(11);
    return font;
}

void fillBackground(QLabel& label, const QColor& color) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, color);
    label.setPalette(palette);
    // Without this the label would leave its background to the parent and the palette colour would
    // not show.
    label.setAutoFillBackground(true);
}

// A risk band as laid out, and marked: bold, flat, silver.
void plainBand(QLabel& band) {
    QFont font = band.font();
    font.setBold(false);
    band.setFont(font);
    band.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The Button role is read because fillBackground overwrites only Window: after markBand,
    // Window holds silver and could not give back the plain look.
    fillBackground(band, band.palette().color(QPalette::Button));
}

void markBand(QLabel& band) {
    QFont font = band.font();
    font.setBold(true);
    band.setFont(font);
    band.setFrameStyle(QFrame::Box | QFrame::Plain);
    fillBackground(band, QColor(192, 192, 192));
}

// Gives the graphic its new source; the one it had is freed only after.
template <class Graphic, class Values>
void bindValues(Graphic& graphic, std::unique_ptr<Values>& slot, std::unique_ptr<Values> made) {
    // Comes first: the assignment below destroys the previous values object, which the graphic
    // would otherwise still point to. Moving made hands over ownership but leaves the object's
    // address unchanged.
    graphic.setValues(made.get());
    slot = std::move(made);
}

}  // namespace

TFrameHRV::TFrameHRV(QWidget* parent) : TResultGraphicsPage(parent) {
    auto* body = new QWidget(this);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    scrollBoxRiskHRV = new QScrollArea(body);
    scrollBoxRiskHRV->setFixedWidth(kColumnWidth);
    auto* column = new QWidget(scrollBoxRiskHRV);
    column->setMinimumSize(kColumnWidth - 4, 445);
    scrollBoxRiskHRV->setWidget(column);
    createSummary(column);
    createViewButtons(column);
    createRiskScale(column);
    panelRight = new QWidget(body);
    auto* views = new QGridLayout(panelRight);
    views->setContentsMargins(0, 0, 0, 0);
    scrollBoxTime = rowsScrollBox(panelRight, timeRows);
    tableTime = newHRVTable(panelRight, kTimeColumns);
    scrollBoxFreq = rowsScrollBox(panelRight, freqRows);
    tableFreq = newHRVTable(panelRight, kFreqColumns);
    // All four views share one grid cell and showView leaves one visible, so they replace each
    // other in place. The casts give the list a single element type.
    for (QWidget* view : {static_cast<QWidget*>(scrollBoxTime), static_cast<QWidget*>(tableTime),
                          static_cast<QWidget*>(scrollBoxFreq), static_cast<QWidget*>(tableFreq)}) {
        views->addWidget(view, 0, 0);
    }
    bodyLayout->addWidget(scrollBoxRiskHRV);
    bodyLayout->addWidget(panelRight, 1);
    pageLayout->addWidget(body, 1);
    createTimeGraphics();
    createFreqGraphics();
}

// The graphics go before their sources.
TFrameHRV::~TFrameHRV() {
    detachStudy();
    // C++ destroys the members before the QWidget base deletes its children, so the unique_ptr
    // values would be gone while graphics still pointed to them. Deleting the scroll boxes here
    // takes the graphics down first.
    delete scrollBoxTime;
    delete scrollBoxFreq;
}

void TFrameHRV::createSummary(QWidget* column) {
    int top = 8;
    for (const SummaryRow& row : kSummary) {
        newLabel(column, qtText::tr(row.caption), QRect(8, top, 81, 18))
            ->setFont(boldFont(*column, "MS Sans Serif"));
        QLabel* value = newLabel(column, {}, QRect(96, top, 49, 18));
        fillBackground(*value, Qt::white);
        this->*row.label = value;
        top += 20;
    }
}

void TFrameHRV::createViewButtons(QWidget* column) {
    // QButtonGroup is exclusive by default, so checking one button releases the other three.
    viewButtons = new QButtonGroup(this);
    const auto button = [&](const char* caption, int top, void (TFrameHRV::*click)()) {
        auto* made = new QToolButton(column);
        made->setText(qtText::tr(caption));
        made->setCheckable(true);
        made->setAutoRaise(true);
        made->setGeometry(-6, top, 153, 40);
        viewButtons->addButton(made);
        // click is captured by value since the connection outlives this call.
        connect(made, &QToolButton::clicked, this, [this, click] { (this->*click)(); });
        return made;
    };
    btTableTime = button("Tabla (tiempo)", 152, &TFrameHRV::btTableTimeClick);
    btGraphicsTime = button("Gráficos (tiempo)", 192, &TFrameHRV::btGraphicsTimeClick);
    btTableFreq = button("Tabla (frec.)", 232, &TFrameHRV::btTableFreqClick);
    btGraphicsFreq = button("Gráficos (frec.)", 278, &TFrameHRV::btGraphicsFreqClick);
}

// The three bands are 25 pixels high and touch at 381 and 406. The figures sit around the band
// edges: 100 spans 372 to 385, across the edge at 381. Low is thus drawn between 150 and 100,
// medium from there to 50 and high down to 0.
void TFrameHRV::createRiskScale(QWidget* column) {
    newLabel(column, qtText::tr("Riesgo"), QRect(56, 340, 60, 14))
        ->setFont(boldFont(*column, "Tahoma"));
    const auto band = [&](const char* caption, int top) {
        QLabel* label = newLabel(column, qtText::tr(caption), QRect(42, top, 71, 25));
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    stLow = band("BAJO", 356);
    stMedium = band("MEDIO", 381);
    stHigh = band("ALTO", 406);
    // The scale figures end just left of the bands.
    for (auto [text, top] : {std::pair{"150", 349}, {"100", 372}, {"50", 399}, {"0", 421}}) {
        newLabel(column, text, QRect(12, top, 28, 13))->setAlignment(Qt::AlignRight);
    }
    for (QLabel* label : {stLow, stMedium, stHigh}) plainBand(*label);
}

// Lays out the time view by fixed coordinates: three 160-pixel squares down the left, three hourly
// trends beside them, and the two 5-minute trends below, from 480 to 880. Changing one height
// means moving everything under it.
void TFrameHRV::createTimeGraphics() {
    const auto histogram = [&](int top, double minimum, double maximum, double tick,
                               const char* format, const char* title) {
        auto* made = new THistogramGraphic(timeRows);
        made->setMinValue(minimum);
        made->setMaxValue(maximum);
        made->setBinSize(0.01);
        made->setScaleInterval(tick);
        made->setNumberFormat(format);
        made->setColor(kGray);
        made->setTitle(platform::translate(title));
        timeRows->place(made, QRect(0, top, 160, 160));
        return made;
    };
    histogramNN = histogram(0, 0, 2, 0.1, "0.0", "Intervalos NN");
    histogramNNDiff = histogram(160, -0.25, 0.25, 0.05, "0.00", "Diferencia NN(i) - NN(i-1)");
    plotLorenz = new TPlotGraphic(timeRows);
    plotLorenz->setXValueLimits(0, 2);
    plotLorenz->setYValueLimits(0, 2);
    plotLorenz->setScaleInterval(0.5, 0.5);
    plotLorenz->setNumberFormat("0.0", "0.0");
    plotLorenz->setColor(kGray);
    plotLorenz->setTitle(platform::translate("Lorenz - NN(i)/NN(i-1)"));
    timeRows->place(plotLorenz, QRect(0, 320, 160, 160));
    const auto trend = [&](QRect bounds, const TrendLook& look, const char* title) {
        TTrendGraphic* made = newTrend(timeRows, look, platform::translate(title));
        timeRows->placeStretched(made, bounds, 20);
        return made;
    };
    const TrendStyle bar = TrendStyle::gsBar;
    // The zero width in these rectangles is not final: placeStretched settles the real one. The 24
    // hours in the titles last until bindTimeGraphics writes the actual number.
    trendSDNN = trend({160, 0, 0, 160}, {0, 300, 50, kGray, bar, "###0"}, "SDNN - 24 horas");
    trendRMSSD = trend({160, 160, 0, 160}, {0, 300, 50, kGray, bar, "###0"}, "RMSSD - 24 horas");
    trendPNN50 = trend({160, 320, 0, 160}, {0, 100, 10, kGray, bar, "###0"}, "PNN50 - 24 horas");
    const TrendStyle line = TrendStyle::gsLine;
    trendAVGNN5 = trend({0, 480, 0, 200}, {0, 2000, 100, kBlack, line, "###0"},
                        "NN promedio - segmentos 5 min.");
    trendSDNN5 =
        trend({0, 680, 0, 200}, {0, 300, 50, kBlack, line, "###0"}, "SDNN - segmentos 5 min.");
}

// The three spectra share this one scale, which lets the whole recording, awake and asleep curves
// be compared by eye. Both axes are cut into ten steps: 0.5 / 0.05 and 0.001 / 0.0001.
TPlotGraphic* TFrameHRV::newPSDPlot(int top, const char* title) {
    auto* plot = new TPlotGraphic(freqRows);
    plot->setStyle(PlotStyle::gsLine);
    plot->setXValueLimits(0, 0.5);
    plot->setYValueLimits(0, 0.001);
    plot->setScaleInterval(0.05, 0.0001);
    plot->setNumberFormat("0.00", "0.0000");
    plot->setColor(kBlack);
    plot->setTitle(platform::translate(title));
    freqRows->place(plot, QRect(0, top, 240, 160));
    return plot;
}

void TFrameHRV::createFreqGraphics() {
    plotPSD = newPSDPlot(0, "Espectro de potencia - 24 horas");
    plotPSDAwake = newPSDPlot(160, "Espectro de potencia - vigilia");
    plotPSDAsleep = newPSDPlot(320, "Espectro de potencia - sueño");
    const auto trend = [&](int top, const char* title) {
        TTrendGraphic* made = newTrend(freqRows, {0, 2000, 100, kGray, TrendStyle::gsBar, "0"},
                                       platform::translate(title));
        freqRows->placeStretched(made, QRect(240, top, 0, 160), 20);
        return made;
    };
    trendVLF = trend(0, "Potencia VLF - tendencia 24 horas");
    trendLF = trend(160, "Potencia LF - tendencia 24 horas");
    trendHF = trend(320, "Potencia HF - tendencia 24 horas");
    plot3DPSD = new TPlot3DGraphic(freqRows);
    plot3DPSD->setStyle(Plot3DStyle::gsLine);
    plot3DPSD->setXValueLimits(0, 0.5);
    plot3DPSD->setZValueLimits(0, 0.005);
    // The second axis is time in days, so 1.0 / 24 is one hour; 1 / 24 would be integer division
    // and give 0. Its limits depend on the recording and are set in bindFreqGraphics.
    plot3DPSD->setScaleInterval(0.05, 1.0 / 24, 0.001);
    plot3DPSD->setNumberFormat("0.00", "hh:mm", "0.000");
    plot3DPSD->setColor(kBlack);
    plot3DPSD->setInteraction(TPlot3DGraphic::giZoom);
    plot3DPSD->setTitle(platform::translate("Espectro de potencia - 24 horas"));
    freqRows->placeStretched(plot3DPSD, QRect(0, 480, 0, 400), 20);
}

// results must be renewed before the bind methods, which look up their trends and arrays in it;
// the texts and tables are filled after that. When bindStudy returns false, none of this runs.
void TFrameHRV::setStudy(THolterStudy* newStudy) {
    if (!bindStudy(newStudy)) return;
    results = HRVResults(study);
    bindTimeGraphics();
    bindFreqGraphics();
    updateResults();
    btTableTimeClick();
    // setChecked does not emit clicked, so the direct call above switches the view and this only
    // marks the button.
    btTableTime->setChecked(true);
}

std::string TFrameHRV::hoursTitle(const char* pattern) const {
    return fillTranslatedPrintf(pattern, {std::to_string(hours)});
}

void TFrameHRV::bindTimeGraphics() {
    attach(*histogramNN, results.trend("NN_TREND"));
    attach(*histogramNNDiff, results.trend("NN_DIFF_TREND"));
    bindValues(*plotLorenz, lorenzValues,
               std::make_unique<TLorenzPlotGraphicValues>(results.trend("NN_TREND")));
    attach(*trendSDNN, results.trend("SDNN_PER_HOUR"));
    trendSDNN->setTitle(hoursTitle("SDNN - %d horas"));
    attach(*trendRMSSD, results.trend("RMSSD_PER_HOUR"));
    trendRMSSD->setTitle(hoursTitle("RMSSD - %d horas"));
    attach(*trendPNN50, results.trend("PNN50_PER_HOUR"));
    trendPNN50->setTitle(hoursTitle("PNN50 - %d horas"));
    attach(*trendAVGNN5, results.trend("AVGNN5_TREND"));
    attach(*trendSDNN5, results.trend("SDNN5_TREND"));
}

// The spectra come as arrays, not trends, so each gets a values object of its own and goes through
// bindValues. Titles that name the hours are rewritten here; the awake and asleep ones carry no
// number.
void TFrameHRV::bindFreqGraphics() {
    const auto spectrum = [&](TPlotGraphic& plot, std::unique_ptr<TPSDPlotGraphicValues>& slot,
                              const char* name) {
        bindValues(plot, slot, std::make_unique<TPSDPlotGraphicValues>(results.array(name)));
    };
    spectrum(*plotPSD, psdValues, "PSD");
    plotPSD->setTitle(hoursTitle("Espectro de potencia - %d horas"));
    spectrum(*plotPSDAwake, psdAwakeValues, "PSD_AWAKE");
    spectrum(*plotPSDAsleep, psdAsleepValues, "PSD_ASLEEP");
    attach(*trendVLF, results.trend("VLF_POWER_5MIN_TREND"));
    trendVLF->setTitle(hoursTitle("Potencia VLF - tendencia %d horas"));
    attach(*trendLF, results.trend("LF_POWER_5MIN_TREND"));
    trendLF->setTitle(hoursTitle("Potencia LF - tendencia %d horas"));
    attach(*trendHF, results.trend("HF_POWER_5MIN_TREND"));
    trendHF->setTitle(hoursTitle("Potencia HF - tendencia %d horas"));
    bindValues(
        *plot3DPSD, psd3DValues,
        std::make_unique<TPSDPlot3DGraphicValues>(results.array("PSD_PER_HOUR"), kBinsPerHour,
                                                  recordingStart, results.analysisHours()));
    // Hours become a fraction of a day: 24 hours end the axis at recordingStart + 1.0, 12 hours at
    // recordingStart + 0.5.
    plot3DPSD->setYValueLimits(recordingStart, recordingStart + hours / 24.0);
    plot3DPSD->setTitle(hoursTitle("Espectro de potencia - %d horas"));
}

void TFrameHRV::updateResults() {
    updateSummary();
    updateTimeGraphics();
    updateTimeTable();
    updateFreqGraphics();
    updateFreqTable();
}

// Every label is written on each call, even when its result is missing, so no figure from an
// earlier run stays behind.
void TFrameHRV::updateSummary() {
    for (const SummaryRow& row : kSummary) {
        const std::string pattern = row.translated ? platform::translate(row.pattern) : row.pattern;
        (this->*row.label)
            ->setText(qtText::toQString(hrvSummaryText(results.value(row.key), pattern)));
    }
}

void TFrameHRV::updateTimeGraphics() {
    refresh(histogramNN);
    refresh(histogramNNDiff);
    refresh(plotLorenz);
    for (TTrendGraphic* trend : {trendSDNN, trendRMSSD, trendPNN50, trendAVGNN5, trendSDNN5}) {
        refresh(trend);
    }
}

// Also moves the risk mark, which depends on the same results. study is dereferenced, so one must
// be bound.
void TFrameHRV::updateTimeTable() {
    fillHRVTable(*tableTime, kTimeColumns, results, study->beatHours(), recordingStart);
    // A missing SDNN goes on as NaN rather than 0, which would be a real position on the scale.
    markRisk(results.value("SDNN").value_or(std::numeric_limits<double>::quiet_NaN()));
}

void TFrameHRV::updateFreqGraphics() {
    for (TGraphPanel* graphic : std::initializer_list<TGraphPanel*>{
             plotPSD, plotPSDAwake, plotPSDAsleep, trendVLF, trendLF, trendHF, plot3DPSD}) {
        refresh(graphic);
    }
}

void TFrameHRV::updateFreqTable() {
    fillHRVTable(*tableFreq, kFreqColumns, results, study->beatHours(), recordingStart);
}

// All bands are reset first, so the previous mark disappears and a single band ends up marked.
void TFrameHRV::markRisk(double sdnn) {
    for (QLabel* band : {stLow, stMedium, stHigh}) plainBand(*band);
    const HRVRisk risk = hrvRisk(sdnn);
    markBand(risk == HRVRisk::low ? *stLow : risk == HRVRisk::medium ? *stMedium : *stHigh);
}

void TFrameHRV::btTableTimeClick() { showView(tableTime); }
void TFrameHRV::btGraphicsTimeClick() { showView(scrollBoxTime); }
void TFrameHRV::btTableFreqClick() { showView(tableFreq); }
void TFrameHRV::btGraphicsFreqClick() { showView(scrollBoxFreq); }

// view must be one of these four; a pointer to another widget would hide them all.
void TFrameHRV::showView(QWidget* view) {
    for (QWidget* each : {static_cast<QWidget*>(tableTime), static_cast<QWidget*>(scrollBoxTime),
                          static_cast<QWidget*>(tableFreq), static_cast<QWidget*>(scrollBoxFreq)}) {
        each->setVisible(each == view);
    }
}
