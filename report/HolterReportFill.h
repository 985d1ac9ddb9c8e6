#pragma once

#include <string>

#include "report/HolterReportHost.h"

namespace report {

class ReportObject;
class TFormHolterReport;

// The report's before-print handler: recognises an object by its name (the
// whole name, or a family prefix followed by the channel number 1-4; letter
// case counts; the first matching row wins) and fills it from the form's
// study: logo and signature pictures, the conclusion, the SDNN risk scale,
// the ECG strips, the full disclosure and every graphic view. Any other
// object is left as it is. A missing analysis or result leaves the object
// as laid out.
class HolterReportFill {
public:
    HolterReportFill(TFormHolterReport& form, const HolterReportHost& host)
        : form(form), host(host) {}

    void fill(ReportObject& object);

    // The SDNN pointer's move down the scale of height `areaHeight` for an
    // SDNN of `sdnn` ms (clamped to 0-150); the box a value marks: 0 high,
    // 1 medium, 2 low, -1 none (150 or more, or no number).
    static int riskOffset(double sdnn, double areaHeight);
    static int riskClass(double sdnn);

private:
    void fillPicture(ReportObject& object, const char* pathSetting, const char* warning);
    void fillSignature(ReportObject& object);
    void fillConclusion(ReportObject& object);
    void fillRiskIndicator(ReportObject& object);
    void fillRiskBox(ReportObject& object, int riskClassOfBox);
    bool sdnn(double& value) const;
    std::string setting(const char* key) const;

    TFormHolterReport& form;
    const HolterReportHost& host;
};

}  // namespace report
