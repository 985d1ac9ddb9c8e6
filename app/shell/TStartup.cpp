/*
 * Carries out the start steps that need no window, from choosing the language to wording a failed
 * start. chooseLanguage() applies the language before it calls setBeatLabels(), because the labels
 * are translated at the moment they are set.
 */
#include "app/shell/TStartup.h"

#include <array>

#include "model/SettingKeys.h"
#include "model/TBeatClassification.h"
#include "model/THolterDatabase.h"
#include "platform/Errors.h"
#include "platform/failures/UnreadableFileText.h"
#include "platform/qtcore/LocaleLanguage.h"
#include "platform/text/Translation.h"

namespace {

// A label that throws counts as different, so setBeatLabels() goes on to set it.
bool labelIs(int type, const std::string& label) {
    try {
        return TBeatClassification::getBasicTypeLabel(type) == label;
    } catch (const EHolterError&) {
        return false;  // never set
    }
}

}  // namespace

std::string TStartup::applicationLanguage(std::string_view stored, std::string_view localeName) {
    return stored.empty() ? platform::languageOfLocale(localeName) : std::string(stored);
}

void TStartup::chooseLanguage(THolterDatabase& database, std::string_view localeName) {
    platform::applyLanguage(applicationLanguage(
        database.readConfigValue(settingKeys::applicationLanguage), localeName));
    setBeatLabels();
}

void TStartup::setBeatLabels() {
    for (int type = 0; type <= 5; ++type) {
        const std::string label = typeLabel(type);
        if (!labelIs(type, label)) TBeatClassification::setBasicTypeLabel(type, label);
    }
    // The position is the subtype number, so the order matters: 2 is "RR compensatorio".
    const std::array<const char*, 4> rrLabels = {"RR indeterminado", "RR prematuro",
                                                 "RR compensatorio", "RR normal"};
    for (int which = 0; which < 4; ++which)
        TBeatClassification::setRRSubtypeLabel(which, platform::translate(rrLabels[which]));
}

std::filesystem::path TStartup::helpFile() {
    return platform::localeFolder() / platform::translate("Reridavo Zuvoru.pdf");
}

std::string TStartup::failureText(const std::exception& error) {
    // The cast gives null for every other kind of error, which then falls through to its own text.
    if (const auto* unreadable = dynamic_cast<const EFileUnreadable*>(&error))
        return platform::unreadableFileText::atStart(unreadable->path());
    return error.what();
}
