/*
 * Answers setting lookups from the map first and from a fixed table of defaults second, so a test
 * need only store the values it changes.
 */
#include "app/support/SettingsDatabase.h"

std::string SettingsDatabase::getDefaultConfigValue(const std::string& key) {
    static const std::map<std::string, std::string> defaults = {
        {"analysis/arrhythmia/tachycardiaBPMLimit", "120"},
        {"analysis/arrhythmia/bradycardiaBPMLimit", "60"},
        {"analysis/arrhythmia/pauseInterval", "2.0"},
        {"analysis/ST/depressionLimit", "1.0"},
        {"analysis/ST/elevationLimit", "1.0"},
        {"colorGroup/name", "default"}};
    const auto found = defaults.find(key);
    return found != defaults.end() ? found->second : std::string();
}

std::string SettingsDatabase::readConfigValue(const std::string& key) {
    const auto found = settings.find(key);
    // An empty stored value counts as unset; a key without a default gives an empty string.
    if (found != settings.end() && !found->second.empty()) return found->second;
    return getDefaultConfigValue(key);
}
