/*
 * Serves settings as texts from one INI section and fills the gaps with built-in defaults. A read
 * asks the file first and turns to defaultValue only when the stored text is empty; nothing is
 * cached here. Defaults come from a fixed table, then from the beat colours, then from a single
 * test for the colour group.
 */
#include "storage/TSettingsStore.h"

#include <array>
#include <utility>

#include "model/SettingKeys.h"
#include "model/TBeatClassification.h"
#include "platform/files/Folders.h"
#include "platform/numbers/NumberText.h"
#include "platform/text/Translation.h"

namespace {

struct DefaultEntry {
    std::string_view key;
    std::string_view value;
    bool translated;  // the default is the translation of `value`
};

// In comparison order. "adquisition/source" keeps its untranslated value: the
// readers compare it with the fixed names of the sources, so a translated
// default would match none of them in another language; only its label on
// screen is translated.
constexpr std::array<DefaultEntry, 17> kDefaults{{
    {settingKeys::ecgGain, "4.00", false},
    {settingKeys::userDefinedEcgGain, "0", false},
    {settingKeys::baselineFilter, "yes", false},
    {settingKeys::noiseFilter, "notch50hz", false},
    {settingKeys::leadNames[0], "Canal 1", true},
    {settingKeys::leadNames[1], "Canal 2", true},
    {settingKeys::leadNames[2], "Canal 3", true},
    {settingKeys::recordingSource, "Memory card", false},
    {"analysis/ST/depressionLimit", "1.0", false},
    {"analysis/ST/elevationLimit", "1.0", false},
    {"analysis/arrhythmia/pauseInterval", "2.0", false},
    {"analysis/arrhythmia/tachycardiaBPMLimit", "120", false},
    {"analysis/arrhythmia/bradycardiaBPMLimit", "60", false},
    {"analysis/HRV/awakeStartTime", "12:00", false},
    {"analysis/HRV/awakeEndTime", "18:00", false},
    {"analysis/HRV/asleepStartTime", "00:00", false},
    {"analysis/HRV/asleepEndTime", "06:00", false},
}};

// In this byte order 255 is pure red and 16711680 (0xFF0000) is pure blue.
struct ColorEntry {
    int type;
    int color;  // 0x00BBGGRR, as the display components take it
};

// Paced beats (type 4) have no colour default.
constexpr std::array<ColorEntry, 5> kColorDefaults{{
    {TBeatClassification::NORMAL, 0},
    {TBeatClassification::VENTRICULAR, 255},
    {TBeatClassification::FUSION, 127},
    {TBeatClassification::SUPRAVENTRICULAR, 16711680},
    {TBeatClassification::INDETERMINATE, 49087},
}};

constexpr std::string_view kColorCodePrefix = "colorCode/";

}  // namespace

TSettingsStore::TSettingsStore() : TSettingsStore(platform::iniPathForKey(kRegistryKey)) {}

TSettingsStore::TSettingsStore(std::filesystem::path iniPath) : ini(std::move(iniPath)) {}

// A key that matches nothing gives an empty text, which readValue passes on, so its caller must be
// ready for one.
std::string TSettingsStore::defaultValue(std::string_view key) {
    for (const DefaultEntry& entry : kDefaults) {
        if (entry.key == key)
            return entry.translated ? platform::translate(entry.value) : std::string(entry.value);
    }
    // Only the part after the prefix is looked up. An unknown label returns empty from here.
    if (key.starts_with(kColorCodePrefix))
        return colorCodeDefault(key.substr(kColorCodePrefix.size()));
    if (key == settingKeys::colorGroup) return "default";
    return {};
}

// Labels are fetched at each call instead of being kept in the table, so they must be set
// beforehand. Paced beats have no row and end in the empty text.
std::string TSettingsStore::colorCodeDefault(std::string_view label) {
    for (const ColorEntry& entry : kColorDefaults) {
        if (TBeatClassification::getBasicTypeLabel(entry.type) == label)
            return platform::formatInt(entry.color);
    }
    return {};
}

std::string TSettingsStore::readStoredValue(std::string_view key) const {
    return ini.readString(kSection, key);
}

// The default is returned but not stored, so a translated one follows a later change of language.
std::string TSettingsStore::readValue(std::string_view key) const {
    std::string value = readStoredValue(key);
    return value.empty() ? defaultValue(key) : value;
}

void TSettingsStore::writeValue(std::string_view key, std::string_view value) {
    ini.writeString(kSection, key, value);
}
