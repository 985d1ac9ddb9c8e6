/*
 * Checks what the report form puts into each graphic, text and picture just before it prints. A
 * test fills a HolterReportStudy with results, options or settings and binds a form to it;
 * `printed` then passes a fresh, named object to the form's before-print handler, and the test
 * reads the object's fields back. The handler chooses the data by the object's name, so the names
 * carry the meaning here, down to the channel digit at their end. Where the content depends on a
 * current event, segment or page, the test sets that on the form before printing the object.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "model/TAvgGroupTrend.h"
#include "model/TChannelResult.h"
#include "model/TGroupTrend.h"
#include "model/TTrend.h"
#include "model/TValue.h"
#include "model/TValueArray.h"
#include "platform/text/Translation.h"
#include "report/ReportPicture.h"
#include "report/ReportRichText.h"
#include "report/ReportText.h"
#include "report/TfrxEcgView.h"
#include "report/TfrxFullDisclosureView.h"
#include "report/TfrxHistogramView.h"
#include "report/TfrxPlot3DView.h"
#include "report/TfrxPlotView.h"
#include "report/TfrxSignalView.h"
#include "report/TfrxTrendView.h"
#include "report/ViewRegistry.h"
#include "support/HolterReportStudy.h"

namespace {

using holter_report_test::HolterReportStudy;

// A fresh object of `className` named `name`, handed to the form's
// before-print handler.
template <class T>
std::unique_ptr<T> printed(report::TFormHolterReport& form, const std::string& className,
                           const std::string& name) {
    // The registry is asked first; the three plain classes below are built by hand when it does
    // not know them. Another unknown class name would leave no object to work on, so className
    // must be registered or one of these three.
    std::unique_ptr<report::ReportObject> object = report::ViewRegistry::create(className);
    if (!object) {
        if (className == "TfrxPictureView") object = std::make_unique<report::ReportPicture>();
        if (className == "TfrxRichView") object = std::make_unique<report::ReportRichText>();
        if (className == "TfrxMemoView") object = std::make_unique<report::ReportText>();
    }
    // The handler goes by the name, so it has to be set before the call.
    object->name = name;
    form.report().events.beforePrint(*object);
    // T has to be the class that className stands for, as a cast that fails gives a null pointer
    // and the callers read through the result without a check.
    return std::unique_ptr<T>(dynamic_cast<T*>(object.release()));
}

// Replaces what the trend holds with one value a minute: value i goes in at time 60 * i, so four
// values land at 0, 60, 120 and 180.
void setTrend(TTrend& trend, const std::vector<double>& values) {
    trend.clear();
    for (std::size_t i = 0; i < values.size(); ++i)
        trend.add(60.0 * static_cast<double>(i), values[i]);
}

TEST(HolterReportFill, DispatchComparesNamesWithCaseAndReadsTheChannel) {
    HolterReportStudy s(23);
    auto& st = s.result<TChannelResult<TAvgGroupTrend>>("ST", "STLEVEL_PER_MINUTE");
    // The results count channels from 0 and the object names from 1: channel 1 is read by
    // STTrendGraphic2, channel 3 by STTrendGraphic4.
    st.channels[1]->setValue(0, -0.5);
    st.channels[3]->setValue(0, 0.7);
    auto form = s.boundForm();
    auto second = printed<report::TfrxTrendView>(*form, "TfrxTrendView", "STTrendGraphic2");
    ASSERT_FALSE(second->values.empty());
    EXPECT_EQ(second->values.front(), -0.5);
    EXPECT_EQ(second->style, 1);
    EXPECT_EQ(std::pair(second->minValue, second->maxValue), std::pair(-2.5, 2.5));
    // The time axis is in days, so a 23-hour recording spans 23/24.
    EXPECT_NEAR(second->maxTime - second->minTime, 23.0 / 24, 1e-9);
    EXPECT_EQ(
        printed<report::TfrxTrendView>(*form, "TfrxTrendView", "STTrendGraphic4")->values.front(),
        0.7);
    // A missing digit, 0, a digit past the four channels, a letter and a wrong case must all match
    // nothing: the maximum is 1, not the 2.5 of an ST graphic or the 200 of the BPM one.
    for (const char* name : {"STTrendGraphic", "STTrendGraphic0", "STTrendGraphic5",
                             "STTrendGraphicX", "stTrendGraphic2", "bpmTrendGraphic"})
        EXPECT_EQ(printed<report::TfrxTrendView>(*form, "TfrxTrendView", name)->maxValue, 1)
            << name;
}

TEST(HolterReportFill, RhythmAndEctopyGraphicsTakeTheirLimits) {
    HolterReportStudy s(23);
    setTrend(s.result<TTrend>("HEART_RATE", "RR_TREND"), {0.8, 1.0, 2.0, 1.99});
    auto& pr = s.result<TChannelResult<TTrend>>("PR", "PR_TREND");
    setTrend(*pr.channels[2], {0.15, 0.29, 0.3});
    auto form = s.boundForm();
    auto rr = printed<report::TfrxHistogramView>(*form, "TfrxHistogramView", "RRHistogramGraphic");
    EXPECT_EQ(rr->bins.size(), 199u);  // 2 / 0.01 truncated in floating point
    int counted = 0;
    for (int bin : rr->bins) counted += bin;
    // Three of the four RR values are counted: 2.0 lies on the upper limit and falls outside the
    // bins, while 1.99 still gets in.
    EXPECT_EQ(counted, 3);
    // Text after the channel digit is ignored: "3abc" reads as 3, the channel at index 2 that was
    // filled above.
    auto prHist =
        printed<report::TfrxHistogramView>(*form, "TfrxHistogramView", "PRHistogramGraphic3abc");
    EXPECT_EQ(prHist->numberFormat, "0.0");
    counted = 0;
    for (int bin : prHist->bins) counted += bin;
    EXPECT_EQ(counted, 2);
    auto stHist =
        printed<report::TfrxHistogramView>(*form, "TfrxHistogramView", "STHistogramGraphic1");
    // No ST result was set in this study, and the bins are laid out all the same.
    EXPECT_EQ(stHist->bins.size(), 16u);
    auto bpm = printed<report::TfrxTrendView>(*form, "TfrxTrendView", "BPMTrendGraphic");
    EXPECT_EQ(std::tuple(bpm->maxValue, bpm->valueInterval, bpm->numberFormat),
              std::tuple(200.0, 10.0, std::string("0")));
    // The unit is a day, so 1/48 puts a mark every half hour.
    EXPECT_DOUBLE_EQ(bpm->timeInterval, 1.0 / 48);
    EXPECT_EQ(printed<report::TfrxTrendView>(*form, "TfrxTrendView", "PVCTrendGraphic")->style, 1);
}

TEST(HolterReportFill, QtPlotsPairEachMinutesRrWithItsQt) {
    HolterReportStudy s(23);
    auto& rr = s.result<TGroupTrend>("QT", "RR_TREND");
    auto& qtc = s.result<TChannelResult<TAvgGroupTrend>>("QT", "QTC_TREND");
    // Minutes 0, 1 and 2 get RR 0.8, 0.9, 1.0 and QTc 0.40, 0.41, 0.42, so a point paired with the
    // wrong minute would show.
    for (int minute = 0; minute < 3; ++minute) {
        rr.setValue(minute, 0.8 + 0.1 * minute);
        qtc.channels[0]->setValue(minute, 0.4 + 0.01 * minute);
    }
    auto form = s.boundForm();
    auto plot = printed<report::TfrxPlotView>(*form, "TfrxPlotView", "QTcvsRRPlotGraphic1");
    // The plot has one point for each entry of the QTc channel, so the size is compared with the
    // channel's own count and not with the three minutes set here. Point 1 must be (0.9, 0.41).
    ASSERT_EQ(plot->xValues.size(), static_cast<std::size_t>(qtc.channels[0]->getCount()));
    EXPECT_DOUBLE_EQ(plot->xValues[1], 0.9);
    EXPECT_DOUBLE_EQ(plot->yValues[1], 0.41);
    EXPECT_EQ(std::pair(plot->maxX, plot->maxY), std::pair(2.0, 2.0));
}

TEST(HolterReportFill, VariabilityGraphicsBuildTheirArrays) {
    HolterReportStudy s(3);
    setTrend(s.result<TTrend>("HRV", "NN_TREND"), {0.8, 0.9, 1.0});
    s.result<TValueArray>("HRV", "PSD").values.assign(256, 0.0001);
    s.result<TValueArray>("HRV", "PSD_PER_HOUR").values.assign(700, 0.002);
    auto form = s.boundForm();
    auto lorenz = printed<report::TfrxPlotView>(*form, "TfrxPlotView", "LorenzPlot");
    EXPECT_EQ(lorenz->xValues, (std::vector<double>{0.8, 0.9, 1.0}));
    // Each interval is plotted against the one before it; the first has none before it and gets 0.
    EXPECT_EQ(lorenz->yValues, (std::vector<double>{0, 0.8, 0.9}));
    auto psd = printed<report::TfrxPlotView>(*form, "TfrxPlotView", "PSDPlot");
    ASSERT_EQ(psd->xValues.size(), 256u);
    // The frequency step is 1/512 = 0.001953125, so 256 entries run from 0 to 255/512 =
    // 0.498046875.
    EXPECT_DOUBLE_EQ(psd->xValues[1], 0.001953125);
    EXPECT_DOUBLE_EQ(psd->xValues.back(), 0.498046875);
    EXPECT_EQ(psd->style, 1);
    auto grid = printed<report::TfrxPlot3DView>(*form, "TfrxPlot3DView", "PSD3DPlot");
    EXPECT_EQ(std::pair(grid->xCount, grid->yCount), std::pair(256, 3));
    EXPECT_EQ(grid->yValues, (std::vector<double>{0, 1, 2}));
    // The grid is stored hour by hour, 256 cells each, 768 in all, but only 700 values were given.
    // Hour 2 starts at 512, so cell 512 + 187 = 699 holds the last value and the next one must be
    // filled with 0 rather than read past the end.
    EXPECT_EQ(grid->zValues[2 * 256 + 187], 0.002);
    EXPECT_EQ(grid->zValues[2 * 256 + 188], 0);
    auto avg = printed<report::TfrxTrendView>(*form, "TfrxTrendView", "AVGNN5Trend");
    EXPECT_EQ(std::tuple(avg->style, avg->maxValue, avg->numberFormat),
              std::tuple(0, 2000.0, std::string("###0")));
}

TEST(HolterReportFill, RiskScaleMarksTheClassAndMovesThePointer) {
    HolterReportStudy s;
    s.result<TValue>("HRV", "SDNN").value = 75;
    auto form = s.boundForm();
    auto pointer = printed<report::ReportText>(*form, "TfrxMemoView", "MemoRiskIndicator");
    // 75 is half of 150, where the scale begins, so the pointer sits halfway down a scale of 96:
    // 48.
    EXPECT_EQ(pointer->top, 48);
    auto medium = printed<report::ReportText>(*form, "TfrxMemoView", "MemoRiskMedium");
    EXPECT_TRUE(medium->bold);
    EXPECT_EQ(medium->frame.width, 2);
    // The mark goes to one box only: 75 lies from 50 up to below 100, so the box for low must stay
    // plain.
    EXPECT_FALSE(printed<report::ReportText>(*form, "TfrxMemoView", "MemoRiskLow")->bold);
}

TEST(HolterReportFill, PicturesFollowTheInstitutionSettings) {
    QTemporaryDir dir;
    const QString logoPath = dir.filePath("logo.png");
    QImage(8, 8, QImage::Format_RGB32).save(logoPath);
    struct Case {
        std::string logo, printSign, sign;
        bool logoVisible, signVisible;
        int warnings;
    };
    const std::string missing = dir.filePath("missing.png").toStdString();
    // An empty logo setting keeps the picture visible without a warning, while a file that is
    // missing hides it and warns once. Only "1" shows the sign; "0", "", "10" and "true" do not.
    // The sign's file is read even when the sign is hidden: the case with "10" still warns about
    // its missing file.
    for (const Case& c : std::vector<Case>{{"", "0", logoPath.toStdString(), true, false, 0},
                                           {missing, "", "", false, false, 1},
                                           {logoPath.toStdString(), "1", "", true, true, 0},
                                           {"", "10", missing, true, false, 1},
                                           {"", "true", logoPath.toStdString(), true, false, 0}}) {
        HolterReportStudy s;
        s.settings.values = {{"institution/logo", c.logo},
                             {"institution/printSign", c.printSign},
                             {"institution/sign", c.sign}};
        std::vector<std::string> warnings;
        report::HolterReportHost host;
        host.warn = [&](const std::string& text) { warnings.push_back(text); };
        auto form = s.boundForm(host);
        EXPECT_EQ(printed<report::ReportPicture>(*form, "TfrxPictureView", "PictureLogo")->visible,
                  c.logoVisible)
            << c.logo;
        EXPECT_EQ(printed<report::ReportPicture>(*form, "TfrxPictureView", "PictureSign")->visible,
                  c.signVisible)
            << c.printSign;
        EXPECT_EQ(static_cast<int>(warnings.size()), c.warnings) << c.logo << c.sign;
        // The file at fault has to stand at the end of the warning.
        for (const std::string& warning : warnings) EXPECT_TRUE(warning.ends_with(missing));
    }
}

TEST(HolterReportFill, PictureWarningsAreInTheInterfaceLanguage) {
    QTemporaryDir dir;
    const QString notAnImage = dir.filePath("logo.png");
    // The file exists but holds no image, so these warnings come from failing to decode it and not
    // from a missing path.
    QFile file(notAnImage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    platform::setLanguage("en");
    HolterReportStudy s;
    s.settings.values = {{"institution/logo", notAnImage.toStdString()},
                         {"institution/printSign", "1"},
                         {"institution/sign", notAnImage.toStdString()}};
    std::vector<std::string> warnings;
    report::HolterReportHost host;
    host.warn = [&](const std::string& text) { warnings.push_back(text); };
    // Preparing the whole report takes both pictures through the handler, which gives one warning
    // for the logo and one for the sign.
    s.boundForm(host)->prepare();
    // The language is shared by the whole process. It is put back before the first assertion,
    // since a failing ASSERT leaves the test at once and later tests would run in English.
    platform::setLanguage("");
    ASSERT_EQ(warnings.size(), 2u);
    for (const std::string& warning : warnings) EXPECT_TRUE(warning.starts_with("Warning: "));
}

TEST(HolterReportFill, ConclusionComesFromTheStudyData) {
    HolterReportStudy s;
    auto form = s.boundForm();
    EXPECT_EQ(printed<report::ReportRichText>(*form, "TfrxRichView", "RichTextConclusion")->rtf,
              "");
    // Changed after the form was bound: the conclusion is read when the object prints, not when
    // the study is set.
    s.study.studyData["conclusion"] = "{\\rtf1 Normal}";
    EXPECT_EQ(printed<report::ReportRichText>(*form, "TfrxRichView", "RichTextConclusion")->rtf,
              "{\\rtf1 Normal}");
}

TEST(HolterReportFill, StripWindowsFollowTheEventAndTheStudyWindow) {
    HolterReportStudy s;
    s.addEvent(60, 20);
    s.setOption("printCompleteEvent", "true");
    s.setOption("rhythmIndex", "2");
    report::HolterReportHost host;
    host.studyWindowStrip = [] { return report::StudyWindowStrip{"20", false}; };
    auto form = s.boundForm(host);
    // The strip graphics draw the current event, so the dataset has to stand on one before they
    // are printed.
    form->report().dataset("dataEventStrips").moveFirst();
    // Replaces the length the form works out itself, 710 / 3.6 / 25 or about 7.89 s, so that the
    // times below come out round.
    form->stripLength = 8;
    form->segmentIndex = 2;
    auto event = printed<report::TfrxSignalView>(*form, "TfrxSignalView", "EventStripGraphic");
    EXPECT_EQ(std::tuple(event->startTime, event->viewTime, event->heightUnit),
              std::tuple(60.0, 8.0, 0.5));
    EXPECT_EQ(event->data.samples.size(), 3u);
    auto reference = printed<report::TfrxEcgView>(*form, "TfrxEcgView", "ReferenceStripGraphic");
    // The reference strip shows one strip length before and after the event strip: it starts at 60
    // - 8 = 52 and lasts 3 * 8 = 24 seconds.
    EXPECT_EQ(std::tuple(reference->startTime, reference->viewTime, reference->heightUnit),
              std::tuple(52.0, 24.0, 0.5));
    // Just the channel chosen by rhythmIndex, against all three in the event strip.
    EXPECT_EQ(reference->data.samples.size(), 1u);
    EXPECT_TRUE(reference->oneColumn);
    EXPECT_FALSE(reference->showGrid || reference->showTimeLabels || reference->showCalibrator);
    auto extra = printed<report::TfrxSignalView>(*form, "TfrxSignalView", "EventStripGraphicExtra");
    // Further strip number 2 starts two strip lengths into the event, 60 + 2 * 8 = 76, and its
    // reference one length earlier, at 68.
    EXPECT_EQ(std::pair(extra->startTime, extra->heightUnit), std::pair(76.0, 0.5));
    auto extraReference =
        printed<report::TfrxEcgView>(*form, "TfrxEcgView", "ReferenceStripGraphicExtra");
    EXPECT_EQ(extraReference->startTime, 68.0);
}

TEST(HolterReportFill, FullDisclosurePageTakesTheOptions) {
    HolterReportStudy s;
    s.setOption("printFullDisclosure", "true");
    s.setOption("fullDisclosureMinutesPerPage", "30");
    s.setOption("fullDisclosurePrintChannel(0)", "true");
    s.setOption("fullDisclosurePrintChannel(2)", "true");
    auto form = s.boundForm();
    form->fullDisclosurePosition = 1800;
    auto page = printed<report::TfrxFullDisclosureView>(*form, "TfrxFullDisclosureView",
                                                        "FullDisclosureGraphic");
    // 30 minutes a page are laid out as 40 lines of 45 s, which is 1800 s; the start is the
    // position set on the form.
    EXPECT_EQ(std::tuple(page->startTime, page->lineCount, page->lineLength, page->heightFactor),
              std::tuple(1800.0, 40, 45.0, 2.5));
    // One signal for each channel switched on, here 0 and 2.
    EXPECT_EQ(page->samples.size(), 2u);
}

}  // namespace
