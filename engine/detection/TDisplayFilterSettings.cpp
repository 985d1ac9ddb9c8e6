/*
 * Asks the reader once for each key and overwrites the built-in default only when the answer is
 * not empty; any other text is kept as it came.
 */
#include "engine/detection/TDisplayFilterSettings.h"

#include "engine/detection/IConfigReader.h"
#include "model/SettingKeys.h"

TDisplayFilterSettings TDisplayFilterSettings::read(const IConfigReader& reader) {
    TDisplayFilterSettings settings;
    if (std::string noise = reader.readConfigValue(settingKeys::noiseFilter); !noise.empty())
        settings.noise = std::move(noise);
    if (std::string baseline = reader.readConfigValue(settingKeys::baselineFilter);
        !baseline.empty())
        settings.baseline = std::move(baseline);
    return settings;
}
