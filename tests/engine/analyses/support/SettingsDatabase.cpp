/*
 * Answers a settings read from the stored map first and from a fixed table of analysis defaults
 * when nothing usable is stored.
 */
#include "SettingsDatabase.h"

std::string SettingsDatabase::getDefaultConfigValue(const std::string& key) {
    // Built on the first call and then shared by all instances.
    static const std::map<std::string, std::string> defaults{
        {"analysis/ST/depressionLimit", "1.0"},
        {"analysis/ST/elevationLimit", "1.0"},
        {"analysis/arrhythmia/pauseInterval", "2.0"},
        {"analysis/arrhythmia/tachycardiaBPMLimit", "120"},
        {"analysis/arrhythmia/bradycardiaBPMLimit", "60"},
        {"analysis/HRV/awakeStartTime", "12:00"},
        {"analysis/HRV/awakeEndTime", "18:00"},
        {"analysis/HRV/asleepStartTime", "00:00"},
        {"analysis/HRV/asleepEndTime", "06:00"},
    };
    auto found = defaults.find(key);
    // A key without a default gives an empty string, not an error.
    return found != defaults.end() ? found->second : std::string();
}

std::string SettingsDatabase::readConfigValue(const std::string& key) {
    auto found = settings.find(key);
    // A value stored as an empty string counts as not set and falls through to the default.
    if (found != settings.end() && !found->second.empty()) return found->second;
    return getDefaultConfigValue(key);
}
