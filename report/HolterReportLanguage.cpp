/*
 * Chooses a language code and rewrites a loaded report's texts in it, in place. For the rewrite, a
 * scope object switches the shared text domain, each text object met on the walk through pages and
 * bands goes through a line splitter, and the domain's former language returns when the scope
 * ends, even by an exception.
 */
#include "report/HolterReportLanguage.h"

#include <QLocale>
#include <QStringList>
#include <array>
#include <string_view>

#include "platform/text/Translation.h"
#include "report/Report.h"
#include "report/ReportText.h"

namespace report {

namespace {

constexpr std::string_view kDomain = "HolterReport";

// Looks up each line as its own message and keeps the line breaks: "A\n\nB" becomes A translated,
// an empty line, B translated. Empty lines are not looked up.
std::string translatedLines(const std::string& text) {
    std::string out;
    std::size_t from = 0;
    while (true) {
        const std::size_t end = text.find('\n', from);
        const std::string_view line =
            std::string_view(text).substr(from, end == std::string::npos ? end : end - from);
        out += line.empty() ? std::string() : platform::translateIn(kDomain, line);
        if (end == std::string::npos) return out;
        out += '\n';
        from = end + 1;
    }
}

// Sets the domain's language for its lifetime, then restores the previous one.
class ScopedDomainLanguage {
public:
    // The initializer reads the current language before the body replaces it; the destructor
    // depends on that order.
    explicit ScopedDomainLanguage(const std::string& language)
        : previous(platform::domainLanguage(kDomain)) {
        platform::setDomainLanguage(kDomain, language);
    }
    ~ScopedDomainLanguage() { platform::setDomainLanguage(kDomain, previous); }
    ScopedDomainLanguage(const ScopedDomainLanguage&) = delete;
    ScopedDomainLanguage& operator=(const ScopedDomainLanguage&) = delete;

private:
    std::string previous;
};

}  // namespace

std::string HolterReportLanguage::choose(const std::string& reportSetting,
                                         const std::string& uiLanguage) {
    // An explicit setting is returned unchecked, even outside the four codes below.
    if (!reportSetting.empty()) return reportSetting;
    static constexpr std::array<std::string_view, 4> known = {"en", "es", "it", "pt"};
    // Without a separator the whole text is kept: "pt-BR" gives "pt", "en" stays "en", and "fr_FR"
    // ends as "en".
    const std::string primary = uiLanguage.substr(0, uiLanguage.find_first_of("_-"));
    for (std::string_view code : known)
        if (primary == code) return primary;
    return "en";
}

std::string HolterReportLanguage::systemUiLanguage() {
    const QStringList languages = QLocale::system().uiLanguages();
    return languages.isEmpty() ? std::string() : languages.front().toStdString();
}

// Overwrites the message ids with their translations, so it belongs on a freshly loaded report; a
// second run would look up already translated lines.
void HolterReportLanguage::translate(Report& report, const std::string& language) {
    ScopedDomainLanguage scoped(language);
    for (auto& page : report.pages)
        for (auto& band : page->bands)
            for (auto& object : band->objects)
                if (auto* text = dynamic_cast<ReportText*>(object.get()))
                    text->text = translatedLines(text->text);
}

}  // namespace report
