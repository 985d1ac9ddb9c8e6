/*
 * Builds a tabbed window of display controls over one study and its graph series, and can save
 * their pictures. The constructor makes the pages in tab order, then colours the controls. Signals
 * link the pages: a time picked on the trend moves the strip, a beat picked on the strip moves the
 * disclosure page, and a class picked in the grid fills the gallery. The controls work on pointers
 * to the study, the series and the pacemaker finder, so the study and series must outlive the
 * window.
 */
#include "tools/components_demo/DemoWindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPdfWriter>
#include <QVBoxLayout>
#include <functional>

#include "components/CompressedEcgRenderer.h"
#include "components/LinearEcgRenderer.h"
#include "components/TBeatClassDisplay.h"
#include "components/TBeatSelectionDisplay.h"
#include "components/TCompressedEcgDisplay.h"
#include "components/THistogramGraphic.h"
#include "components/TLinearEcgDisplay.h"
#include "components/TPlot3DGraphic.h"
#include "components/TPlotGraphic.h"
#include "components/TTrendGraphic.h"
#include "model/TPacemakerFinder.h"
#include "model/TSignal.h"
#include "tools/components_demo/DemoSeries.h"
#include "tools/components_demo/SyntheticStudy.h"

namespace {

// Beat-type colours of a colour group, 0x00BBGGRR.
const std::pair<const char*, int> kTypeColours[] = {
    {"Normal", 0x000000}, {"Ventricular", 0x800080}, {"Supra ventricular", 0x008080},
    {"Fusion", 0x808000}, {"Marcapasos", 0x0060C0},  {"Indeterminado", 0x404040},
};

// Draws one picture on a single PDF page sized to fit it, with 10 pixels of space on each side. A
// picture 1280 pixels wide gives (1280 + 20) * 0.75 = 975 points.
void writePdf(const QString& path, QSize size, const std::function<void(QPainter&, QRect)>& draw) {
    QPdfWriter writer(path);
    writer.setResolution(96);
    // 96 pixels per inch: a point is 4/3 of a pixel.
    writer.setPageSize(QPageSize(QSizeF((size.width() + 20) * 0.75, (size.height() + 20) * 0.75),
                                 QPageSize::Point));
    // Zero page margins leave the 10 pixel offset below as the only border, so the picture fits
    // the computed page.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Declared after the writer, the painter is destroyed first and finishes the page while its
    // device still exists.
    QPainter painter(&writer);
    draw(painter, QRect(QPoint(10, 10), size));
}

}  // namespace

DemoWindow::DemoWindow(SyntheticStudy& study, DemoSeries& series)
    : study(study),
      series(series),
      pacemakerFinder(
          std::make_unique<TPacemakerFinder>(&study.signal(), study.signal().getMarkerValue())) {
    // The strip page must come first, because the disclosure and graph pages connect to strip.
    // Colours come last, once the four controls they are set on exist.
    addTab(makeEcgPage(), "ECG strip");
    addTab(makeDisclosurePage(), "Full disclosure");
    addTab(makeClassPage(), "Classes");
    addTab(makeGraphPage(), "Graphs");
    fillColours();
    resize(1280, 900);
}

// Defined here because the header only forward-declares TPacemakerFinder, and unique_ptr needs the
// full type to delete it.
DemoWindow::~DemoWindow() = default;

QWidget* DemoWindow::makeEcgPage() {
    // Created without a parent; addTab takes the widget over when the constructor adds the page.
    strip = new TLinearEcgDisplay;
    strip->setUnitLabels("seg.", "mV.", "mm.");
    strip->setSelectionMode(1);
    strip->setPacemakerFinder(pacemakerFinder.get());
    strip->setSignal(&study.signal());
    strip->setBeatList(&study.beats());
    strip->setBeatClassification(&study.classes());
    strip->setSignalStart(study.startDateTime());
    strip->setViewTime(6);
    // The synthetic pause is placed at 5 h 30 s, so a 6 s view from 5 h 27 s shows it from the
    // middle.
    strip->setStartTime(5 * 3600 + 27);  // around a pause: missing-beat hatching
    strip->setHighlight(5 * 3600 + 29, 5 * 3600 + 30);
    return strip;
}

QWidget* DemoWindow::makeDisclosurePage() {
    disclosure = new TCompressedEcgDisplay;
    disclosure->setSelectionMode(1);
    disclosure->setPacemakerFinder(pacemakerFinder.get());
    disclosure->setSignal(&study.signal());
    disclosure->setBeatList(&study.beats());
    disclosure->setBeatClassification(&study.classes());
    disclosure->setSignalStart(study.startDateTime());
    disclosure->setLineCount(20);
    disclosure->setLineLength(30);
    // The disclosure page takes the strip's start time, not the time of the selected beat.
    connect(strip, &TLinearEcgDisplay::selectBeat, disclosure,
            [this] { disclosure->setStartTime(strip->getStartTime()); });
    return disclosure;
}

QWidget* DemoWindow::makeClassPage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    classGrid = new TBeatClassDisplay;
    gallery = new TBeatSelectionDisplay;
    layout->addWidget(classGrid, 1);
    layout->addWidget(gallery, 2);
    // The gallery follows the grid through the class id alone, so both must be given the same
    // classification.
    connect(classGrid, &TBeatClassDisplay::selectClass, gallery,
            [this] { gallery->setSelectedClassId(classGrid->getSelectedClassId()); });
    gallery->setBeatClassification(&study.classes());
    classGrid->setBeatClassification(&study.classes());
    return page;
}

QWidget* DemoWindow::makeGraphPage() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    trend = new TTrendGraphic;
    trend->setTitle("Heart rate (bpm)");
    trend->setValueLimits(30, 150);
    trend->setNumberFormat("0");
    // The series object keeps the data; the graph is only given a pointer to its source.
    trend->setValues(&series.heartRate());
    connect(trend, &TTrendGraphic::selectTime, strip, [this] {
        // Trend times are in days and strip times in seconds from the start. A click one hour in
        // gives 1/24 * 86400 - 2 = 3598, leaving 2 s of signal before the chosen moment.
        strip->setStartTime((trend->selectedTime() - study.startDateTime()) * 86400 - 2);
    });
    connect(trend, &TGraphPanel::dblClick, trend, &TTrendGraphic::reset);
    histogram = new THistogramGraphic;
    histogram->setTitle("RR intervals (s)");
    histogram->setMinValue(0.3);
    histogram->setMaxValue(1.5);
    histogram->setBinSize(0.02);
    histogram->setScaleInterval(0.1);
    histogram->setNumberFormat("0.0");
    histogram->setColor(0x800000);
    histogram->setValues(&series.rrValues());
    plot = new TPlotGraphic;
    plot->setTitle("RR(i+1) against RR(i) (s)");
    plot->setXValueLimits(0.3, 1.6);
    plot->setYValueLimits(0.3, 1.6);
    plot->setScaleInterval(0.1, 0.1);
    plot->setNumberFormat("0.0", "0.0");
    plot->setInteraction(TPlotGraphic::giZoom);
    plot->setValues(&series.lorenz());
    plot3d = new TPlot3DGraphic;
    plot3d->setTitle("RR histogram per hour");
    plot3d->setXValueLimits(0, 1.2);
    // Limits on this axis are date-times in days, so adding 2 covers 48 hours and the 1.0 / 24
    // interval below is one hour.
    plot3d->setYValueLimits(study.startDateTime(), study.startDateTime() + 2);
    plot3d->setZValueLimits(0, 0.4);
    plot3d->setScaleInterval(0.1, 1.0 / 24, 0.1);
    plot3d->setNumberFormat("0.0", "hh:mm", "0.00");
    plot3d->setInteraction(TPlot3DGraphic::giZoom);
    plot3d->setColor(0x802000);
    plot3d->setValues(&series.hourlyHistograms());
    // saveShots uses these object names as the PDF file names of the graphs.
    trend->setObjectName("trend");
    histogram->setObjectName("histogram");
    plot->setObjectName("plot");
    plot3d->setObjectName("plot3d");
    // Three grid rows of at least 380 pixels make the page at least 1140 pixels high.
    for (QWidget* w : std::initializer_list<QWidget*>{trend, histogram, plot, plot3d})
        w->setMinimumHeight(380);
    layout->addWidget(trend, 0, 0, 1, 2);
    layout->addWidget(histogram, 1, 0);
    layout->addWidget(plot, 1, 1);
    layout->addWidget(plot3d, 2, 0, 1, 2);
    return page;
}

// The names must equal the basic type labels set by useColourGroupTypeLabels, spelling included,
// for colours and beat types to share one set of names.
void DemoWindow::fillColours() {
    for (const auto& [name, colour] : kTypeColours) {
        strip->setColorCode(name, colour);
        disclosure->setColorCode(name, colour);
        classGrid->setColorCode(name, colour);
        gallery->setColorCode(name, colour);
    }
}

// PNGs are taken from the widgets as shown, so each control's tab is brought forward first. PDFs
// are drawn afresh through the renderers, with the page size taken from each control's image.
void DemoWindow::saveShots(const std::string& folder) {
    const QString dir = QString::fromStdString(folder) + "/";
    const std::pair<QWidget*, const char*> shots[] = {
        {strip, "strip"}, {disclosure, "disclosure"}, {classGrid, "classes"}, {gallery, "gallery"},
        {trend, "trend"}, {histogram, "histogram"},   {plot, "plot"},         {plot3d, "plot3d"}};
    for (const auto& [control, name] : shots) {
        // The strip and disclosure controls are tab pages themselves, while the others sit inside
        // a page, hence the test for both identity and ancestry.
        for (int tab = 0; tab < count(); ++tab) {
            if (widget(tab) == control || widget(tab)->isAncestorOf(control)) setCurrentIndex(tab);
        }
        // Lets the layout and paint events queued by the tab change run before the control is
        // grabbed.
        QApplication::processEvents();
        control->grab().save(dir + name + ".png");
    }
    writePdf(dir + "strip.pdf", strip->image().size(),
             [&](QPainter& p, QRect r) { LinearEcgRenderer::draw(p, r, strip->paintParams()); });
    writePdf(dir + "disclosure.pdf", disclosure->image().size(), [&](QPainter& p, QRect r) {
        CompressedEcgRenderer::draw(p, r, disclosure->paintParams());
    });
    writePdf(dir + "classes.pdf", classGrid->image().size(),
             [&](QPainter& p, QRect r) { classGrid->drawPicture(p, r); });
    writePdf(dir + "gallery.pdf", gallery->image().size(),
             [&](QPainter& p, QRect r) { gallery->drawPicture(p, r); });
    // The graphs share the TGraphPanel interface, so one loop draws them all.
    for (TGraphPanel* panel : std::initializer_list<TGraphPanel*>{trend, histogram, plot, plot3d}) {
        writePdf(dir + panel->objectName() + ".pdf", panel->image().size(),
                 [&](QPainter& p, QRect r) { panel->drawPicture(p, r); });
    }
}
