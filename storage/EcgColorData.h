#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "storage/TNameValueList.h"

// One named ECG colour scheme ("colour group"): colours of the display
// elements ("Signal", "Background", "Grid", ...), of the wave-point letters
// ("PLabel" ... "TLabel") and of the beat types ("Normal", "Ventricular",
// ...). A value is the decimal text of a colour with red in the lowest byte,
// then green, then blue (255 is pure red, 16711680 pure blue).
//
// Groups belong to the colour table (TColorTable). Holders read and change
// them in place; a group stays valid for the table's whole life, also after
// it was deleted from the table or replaced by another group of its name.
struct EcgColorData {
    std::string name;
    TNameValueList colorBase;
    TNameValueList colorClass;
    TNameValueList colorPoint;
    bool selected = false;

    // The colour of an entry of one list; nullopt when the entry is missing
    // or its value is not a whole number (a damaged file never makes a view
    // fail).
    static std::optional<int> colorValue(const TNameValueList& list, std::string_view entry);
};
