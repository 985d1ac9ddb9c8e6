#include "app/support/SettingsDatabase.h"

SettingsDatabase::SettingsDatabase()
    : defaults{{"analysis/arrhythmia/tachycardiaBPMLimit", "120"},
               {"analysis/arrhythmia/bradycardiaBPMLimit", "60"},
               {"analysis/arrhythmia/pauseInterval", "2.0"},
               {"analysis/ST/depressionLimit", "1.0"},
               {"analysis/ST/elevationLimit", "1.0"},
               {"analysis/HRV/awakeStartTime", "12:00"},
               {"analysis/HRV/awakeEndTime", "18:00"},
               {"analysis/HRV/asleepStartTime", "00:00"},
               {"analysis/HRV/asleepEndTime", "06:00"},
               {"filter/baseline", "yes"},
               {"filter/noise", "notch50hz"},
               {"adquisition/userDefinedECGGain", "0"},
               {"adquisition/ECGGain", "4.00"},
               {"adquisition/lead1", "Canal 1"},
               {"adquisition/lead2", "Canal 2"},
               {"adquisition/lead3", "Canal 3"},
               {"adquisition/source", "Memory card"},
               {"colorGroup/name", "Predeterminado"}} {}

std::string SettingsDatabase::getDefaultConfigValue(const std::string& key) {
    auto found = defaults.find(key);
    return found == defaults.end() ? std::string() : found->second;
}

std::string SettingsDatabase::readConfigValue(const std::string& key) {
    auto found = stored.find(key);
    if (found == stored.end() || found->second.empty()) return getDefaultConfigValue(key);
    return found->second;
}

void SettingsDatabase::writeConfigValue(const std::string& key, const std::string& value) {
    stored[key] = value;
    writtenKeys.push_back(key);
}
