#pragma once

#include <array>

// The keys of the settings store (THolterDatabase::readConfigValue and
// writeConfigValue), each named once. The texts are the keys as stored.
namespace settingKeys {

// "USB" or "Memory card" (untranslated; the readers compare with them).
inline constexpr const char* recordingSource = "adquisition/source";
// The user's default gain g (an ECG range of -g..+g), which replaces the
// recorder's while the second key is "1".
inline constexpr const char* ecgGain = "adquisition/ECGGain";
inline constexpr const char* userDefinedEcgGain = "adquisition/userDefinedECGGain";
// The lead names of the recording's three channels, first channel first.
inline constexpr std::array<const char*, 3> leadNames = {"adquisition/lead1", "adquisition/lead2",
                                                         "adquisition/lead3"};

// The display filters: "yes"/"no", and "no", "notch50hz", "notch60hz" or
// "lowpass35hz".
inline constexpr const char* baselineFilter = "filter/baseline";
inline constexpr const char* noiseFilter = "filter/noise";

// The beat colour group the pages draw with.
inline constexpr const char* colorGroup = "colorGroup/name";

// Language codes; empty for the user's locale.
inline constexpr const char* applicationLanguage = "language/application";
inline constexpr const char* reportLanguage = "language/report";

// The letterhead of the report.
inline constexpr const char* institutionName = "institution/name";
inline constexpr const char* institutionDepartment = "institution/department";
inline constexpr const char* institutionData0 = "institution/data[0]";
inline constexpr const char* institutionData1 = "institution/data[1]";
inline constexpr const char* institutionLogo = "institution/logo";
inline constexpr const char* institutionSign = "institution/sign";
inline constexpr const char* institutionPrintSign = "institution/printSign";

}  // namespace settingKeys
