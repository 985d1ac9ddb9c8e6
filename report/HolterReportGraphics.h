#pragma once

#include <string_view>

namespace report {

class ReportObject;
class TFormHolterReport;

// The graphic views of the report, filled by name from the study's
// heart-rate, ectopy, ST, QT, PR and heart-rate variability results with
// their fixed limits, ticks, formats and styles. Trends run over the whole
// recording span (whole hours of beats) with a 30-minute tick.
class HolterReportGraphics {
public:
    explicit HolterReportGraphics(TFormHolterReport& form) : form(form) {}

    // False when the name is no graphic of the report. `channel` is the
    // 0-based channel of a numbered family (else ignored).
    bool fill(std::string_view row, int channel, ReportObject& object);

private:
    TFormHolterReport& form;
};

}  // namespace report
