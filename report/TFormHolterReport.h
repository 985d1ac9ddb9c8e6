#pragma once

#include <QString>
#include <memory>
#include <string>

#include "report/HolterPrintOptions.h"
#include "report/HolterReportHost.h"
#include "report/IBoundReport.h"
#include "report/PreparedSheet.h"
#include "report/Report.h"
#include "report/ReportProgressHandlers.h"
#include "report/ReportValueContext.h"
#include "report/TReportVariables.h"

class THolterStudy;

namespace report {

// The report of one study: the shipped layout bound to the study, its
// datasets and handlers. One form serves one generation: make it, call
// setStudy once, then prepare (or writePdf). The study is borrowed and must
// stay open while the form prepares; a prepared report no longer needs it.
// The form owns its layout, whose handlers call back into the form, so the
// two are handed on together as one bound report. UI thread only.
class TFormHolterReport : public IBoundReport {
public:
    explicit TFormHolterReport(HolterReportHost host = {});
    ~TFormHolterReport() override;
    TFormHolterReport(const TFormHolterReport&) = delete;
    TFormHolterReport& operator=(const TFormHolterReport&) = delete;

    // Binds the study: recording start, print options, pages and views, and
    // the layout's texts in the report language. Throws EHolterError when the
    // study's start text is no valid date and time.
    void setStudy(THolterStudy* study);

    // Runs the report's handlers over the bound study into sheets.
    PreparedReport prepare();
    // prepare() written as a PDF file, each sheet let go once drawn (see
    // ReportPdfWriter).
    void writePdf(const QString& path);

    Report& report() override { return *layout; }
    // The report language chosen by setStudy ("es", "en" ...).
    const std::string& reportLanguage() const { return language; }

    // --- state shared by the handlers while the report prints ---
    THolterStudy* study = nullptr;
    double recordingStart = 0;
    HolterPrintOptions options;
    int eventIndex = 0;
    int segmentIndex = 0;
    double stripLength = 0;
    double fullDisclosurePosition = 0;
    int hourRow = 0;
    bool summaryPending = false;

    // Hourly values of the tables, the physician's edited value in place of
    // the computed one; 0 for a result the study lacks.
    double getHourValue(int hour, const std::string& analysis, const std::string& result) const;
    double getChannelHourValue(int hour, const std::string& analysis, const std::string& result,
                               int channel) const;

    void loadOptions(THolterStudy& study);
    void configurePages();
    // Puts a new view of `className` over the placeholder, which grows by a
    // unit on every side and stays beneath the view.
    void placeView(const std::string& placeholder, const std::string& className,
                   const std::string& viewName);

private:
    void bindDatasets();
    void bindEvents();
    void tableRule(bool on, std::initializer_list<const char*> bands);
    void hideBand(const char* name);
    // A view over a placeholder; a family takes the numbers 1 to 3 on both names.
    struct Placement {
        const char* placeholder;
        const char* className;
        const char* view;
        bool family = false;
    };
    void graphicRule(bool on, const char* band, std::initializer_list<Placement> views);
    void hidePages();
    bool eventStripsEnd() const;
    // Whether a full-disclosure sheet starts at `position` s: inside the
    // window and before the recording's last sample.
    bool fullDisclosureSheetAt(double position) const;
    void skipExcludedEvents();
    double eventDuration() const;
    ReportValue reportGetValue(const std::string& name);
    void reportBeforePrint(ReportObject& object);

    HolterReportHost host;
    std::unique_ptr<Report> layout;
    std::unique_ptr<ReportProgressHandlers> progress;
    ReportValueContext context;
    TReportVariables variables{context};
    std::string language;
};

}  // namespace report
