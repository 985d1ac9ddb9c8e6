#pragma once

#include <string>

// Read-only access to the settings store by slash-path key ("filter/noise").
// The answer is the stored text, or the key's built-in default when nothing
// is stored; the engine never writes settings. The application adapts the
// study database to it; tests use a map.
class IConfigReader {
public:
    virtual ~IConfigReader() = default;

    virtual std::string readConfigValue(const std::string& key) const = 0;
};
