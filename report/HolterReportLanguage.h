#pragma once

#include <string>

namespace report {

class Report;

// The report language and the translation of a layout's own texts into it,
// in the text domain "HolterReport", leaving the application's language as
// it was. The layout's texts are Spanish and serve as the message ids.
class HolterReportLanguage {
public:
    // The setting "language/report" when not empty, else the primary
    // language of the user-interface language ("es_MX" gives "es") when it is
    // one of en, es, it, pt, else "en".
    static std::string choose(const std::string& reportSetting, const std::string& uiLanguage);
    // The user-interface language of the session ("es_AR", "en-US").
    static std::string systemUiLanguage();
    // Every line of every text of the report, translated on its own.
    static void translate(Report& report, const std::string& language);
};

}  // namespace report
