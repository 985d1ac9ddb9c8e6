#include "SettingsDatabase.h"

#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/TSignal.h"

std::string SettingsDatabase::getDefaultConfigValue(const std::string& key) {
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
    return found != defaults.end() ? found->second : std::string();
}

std::string SettingsDatabase::readConfigValue(const std::string& key) {
    auto found = settings.find(key);
    if (found != settings.end() && !found->second.empty())
        return found->second;
    return getDefaultConfigValue(key);
}

std::unique_ptr<TSignal> SettingsDatabase::openSignalFile(int) {
    return nullptr;
}

void SettingsDatabase::closeSignal(std::unique_ptr<TSignal>) {}

std::unique_ptr<TSignal> SettingsDatabase::openSignal(const std::string&, const StudyData&) {
    return nullptr;
}

std::unique_ptr<TBeatList> SettingsDatabase::openBeatList(TSignal*, const std::string&) {
    return nullptr;
}

std::unique_ptr<TBeatClassification> SettingsDatabase::openBeatClassification(TSignal*, TBeatList*,
                                                                              const std::string&) {
    return nullptr;
}
