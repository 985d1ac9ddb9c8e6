#pragma once

#include <string_view>

#include "report/HolterReportHost.h"

namespace report {

class ReportObject;
class TFormHolterReport;

// The ECG of the event pages and the full-disclosure pages. An event strip
// shows L seconds of every channel from the event's start, with the
// amplitude of the study window's strip; its reference strip shows the
// rhythm channel from L before to 2L after that start. Further strips k
// move both windows on by k * L and are never filtered. The event and
// reference strips show the filtered signal when the study window does.
class HolterReportStrips {
public:
    HolterReportStrips(TFormHolterReport& form, const HolterReportHost& host)
        : form(form), host(host) {}

    // False when the name is no strip or full-disclosure view.
    bool fill(std::string_view name, ReportObject& object);

private:
    void eventStrip(ReportObject& object, int segment, bool mayFilter);
    void referenceStrip(ReportObject& object, int segment);
    void fullDisclosure(ReportObject& object);
    double eventStart() const;

    TFormHolterReport& form;
    const HolterReportHost& host;
};

}  // namespace report
