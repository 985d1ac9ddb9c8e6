#include "engine/detection/TDisplayFilterSettings.h"

#include "engine/detection/IConfigReader.h"

TDisplayFilterSettings TDisplayFilterSettings::read(const IConfigReader& reader) {
    TDisplayFilterSettings settings;
    if (std::string noise = reader.readConfigValue(kNoiseKey); !noise.empty())
        settings.noise = std::move(noise);
    if (std::string baseline = reader.readConfigValue(kBaselineKey); !baseline.empty())
        settings.baseline = std::move(baseline);
    return settings;
}
