#pragma once

#include <string>

class IConfigReader;

// The two settings of the display filter chain, read whole in one go.
struct TDisplayFilterSettings {
    // "notch50hz", "notch60hz", "lowpass35hz" or "no"; anything else means no
    // noise filter.
    std::string noise = "notch50hz";
    // "yes" turns the baseline filter on; anything else leaves it out.
    std::string baseline = "yes";

    // An empty answer gives the built-in default of the key.
    static TDisplayFilterSettings read(const IConfigReader& reader);
};
