/*
 * Cuts a locale name down to one of four language codes, then hands a code to the program's texts,
 * the month and day names and Qt's catalogue in turn.
 */
#include "platform/qtcore/LocaleLanguage.h"

#include <QLocale>

#include "platform/qtcore/LocaleFormat.h"
#include "platform/qtcore/QtText.h"
#include "platform/qtcore/QtTranslations.h"
#include "platform/text/Translation.h"

namespace platform {

std::string languageOfLocale(std::string_view localeName) {
    // Without a separator find_first_of gives npos and substr keeps the whole name, so "es" stays
    // "es".
    const std::string_view language = localeName.substr(0, localeName.find_first_of("_-.@"));
    for (const char* known : {"en", "es", "it", "pt"})
        if (language == known) return known;
    return "en";
}

void applyLanguage(std::string_view language) {
    setLanguage(language);
    applyInterfaceLanguage(language);
    installQtTranslations(language);
}

void applyLocaleLanguage() {
    applyLanguage(languageOfLocale(qtText::toStdString(QLocale().name())));
}

}  // namespace platform
