/*
 * Answers page lookups from memory, giving null for a colour group whose name differs from the
 * stored one.
 */
#include "views/support/PageSettingsDatabase.h"

std::string PageSettingsDatabase::readConfigValue(const std::string& key) {
    const auto found = settings.find(key);
    return found != settings.end() ? found->second : std::string();
}

EcgColorData* PageSettingsDatabase::findColorGroup(const std::string& name) {
    return name == group.name ? &group : nullptr;
}
