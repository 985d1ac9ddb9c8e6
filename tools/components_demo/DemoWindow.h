#pragma once

#include <QTabWidget>
#include <memory>
#include <string>

class DemoSeries;
class SyntheticStudy;
class TBeatClassDisplay;
class TBeatSelectionDisplay;
class TCompressedEcgDisplay;
class THistogramGraphic;
class TLinearEcgDisplay;
class TPacemakerFinder;
class TPlot3DGraphic;
class TPlotGraphic;
class TTrendGraphic;

// Every display control over one synthetic study, wired as the review pages
// wire them: a trend click moves the strip, a strip beat selects it on the
// full-disclosure page, a class selection fills the gallery.
class DemoWindow : public QTabWidget {
public:
    DemoWindow(SyntheticStudy& study, DemoSeries& series);
    ~DemoWindow() override;

    // One PNG per control (grabbed from the screen) and one PDF per picture
    // (drawn by its renderer on a PDF painter) into folder.
    void saveShots(const std::string& folder);

private:
    QWidget* makeEcgPage();
    QWidget* makeDisclosurePage();
    QWidget* makeClassPage();
    QWidget* makeGraphPage();
    void fillColours();

    SyntheticStudy& study;
    DemoSeries& series;
    std::unique_ptr<TPacemakerFinder> pacemakerFinder;
    TLinearEcgDisplay* strip = nullptr;
    TCompressedEcgDisplay* disclosure = nullptr;
    TBeatClassDisplay* classGrid = nullptr;
    TBeatSelectionDisplay* gallery = nullptr;
    TTrendGraphic* trend = nullptr;
    THistogramGraphic* histogram = nullptr;
    TPlotGraphic* plot = nullptr;
    TPlot3DGraphic* plot3d = nullptr;
};
