/*
 * Fills a HolterReportHost with settings, a warning callback and the current language, moves it
 * into a new form and binds the study to it.
 */
#include "report/THolterReportMaker.h"

#include "platform/qt/windows/IUserPrompt.h"
#include "platform/text/Translation.h"
#include "report/TFormHolterReport.h"

namespace report {

THolterReportMaker::THolterReportMaker(THolterDatabase& database) : settings(&database) {}

std::unique_ptr<IBoundReport> THolterReportMaker::makeReport(THolterStudy& study) {
    HolterReportHost host;
    host.settings = &settings;
    host.warn = [](const std::string& text) { platform::userPrompt().warning(text); };
    host.uiLanguage = platform::language();
    // The callback refers to this maker and the study, so both must outlive the form.
    if (studyWindowStrip)
        host.studyWindowStrip = [this, &study] { return studyWindowStrip(study); };
    auto form = std::make_unique<TFormHolterReport>(std::move(host));
    form->setStudy(&study);
    return form;
}

}  // namespace report
