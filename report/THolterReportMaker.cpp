#include "report/THolterReportMaker.h"

#include "platform/Translation.h"
#include "platform/qt/IUserPrompt.h"
#include "report/TFormHolterReport.h"

namespace report {

THolterReportMaker::THolterReportMaker(THolterDatabase& database) : settings(&database) {}

std::unique_ptr<Report> THolterReportMaker::makeReport(THolterStudy& study) {
    HolterReportHost host;
    host.settings = &settings;
    host.warn = [](const std::string& text) { platform::userPrompt().warning(text); };
    host.uiLanguage = platform::language();
    if (studyWindowStrip)
        host.studyWindowStrip = [this, &study] { return studyWindowStrip(study); };
    auto form = std::make_shared<TFormHolterReport>(std::move(host));
    form->setStudy(&study);
    std::unique_ptr<Report> made = form->takeReport();
    made->owner = form;
    return made;
}

}  // namespace report
