#include "app/shell/TStartup.h"

#include <QLocale>
#include <array>

#include "model/SettingKeys.h"
#include "model/TBeatClassification.h"
#include "model/THolterDatabase.h"
#include "platform/Errors.h"
#include "platform/Translation.h"
#include "platform/qt/LocaleFormat.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtTranslations.h"

namespace {

bool labelIs(int type, const std::string& label) {
    try {
        return TBeatClassification::getBasicTypeLabel(type) == label;
    } catch (const EHolterError&) {
        return false;  // never set
    }
}

}  // namespace

std::string TStartup::applicationLanguage(std::string_view stored, std::string_view localeName) {
    if (!stored.empty()) return std::string(stored);
    const std::string_view language = localeName.substr(0, localeName.find_first_of("_-.@"));
    for (const char* known : {"en", "es", "it", "pt"})
        if (language == known) return known;
    return "en";
}

void TStartup::chooseLanguage(THolterDatabase& database, std::string_view localeName) {
    applyLanguage(applicationLanguage(database.readConfigValue(settingKeys::applicationLanguage),
                                      localeName));
    setBeatLabels();
}

void TStartup::applyLanguage(const std::string& language) {
    platform::setLanguage(language);
    platform::applyInterfaceLanguage(language);
    platform::installQtTranslations(language);
}

void TStartup::applyLocaleLanguage() {
    applyLanguage(applicationLanguage("", qtText::toStdString(QLocale().name())));
}

void TStartup::setBeatLabels() {
    for (int type = 0; type <= 5; ++type) {
        const std::string label = typeLabel(type);
        if (!labelIs(type, label)) TBeatClassification::setBasicTypeLabel(type, label);
    }
    const std::array<const char*, 4> rrLabels = {"RR indeterminado", "RR prematuro",
                                                 "RR compensatorio", "RR normal"};
    for (int which = 0; which < 4; ++which)
        TBeatClassification::setRRSubtypeLabel(which, platform::translate(rrLabels[which]));
}

std::filesystem::path TStartup::helpFile() {
    return platform::localeFolder() / platform::translate("Reridavo Zuvoru.pdf");
}
