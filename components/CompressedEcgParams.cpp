/*
 * Holds the page's default colours in one table, used both to fill a new parameter set's colour
 * code and to answer for entries that the code lacks or cannot read.
 */
#include "components/CompressedEcgParams.h"

#include <array>
#include <utility>

namespace {

// Colours 0x00BBGGRR.
constexpr std::array<ColorCode::Default, 13> kCompressedEcgDefaults = {{
    {"Signal", 0x000000},
    {"Background", 0xFFFFFF},
    {"Grid", 0xC0C0C0},
    {"WeakSignal", 0x808080},
    {"BackSelect", 0xD0D0D0},
    {"SignalSelect", 0xF0F0F0},
    {"TimeLabel", 0x808080},
    {"NameLabel", 0x808080},
    {"Highlight", 0xF0F0E0},
    {"Normal", 0x000000},
    {"Ventricular", 0x800080},
    {"Supra ventricular", 0x008080},
    {"Indeterminado", 0x000000},
}};

}  // namespace

ColorCode CompressedEcgParams::defaultColorCode() {
    return ColorCode::withDefaults(kCompressedEcgDefaults);
}

// An entry without a default gives 0, which is black.
int CompressedEcgParams::defaultColor(std::string_view entry) {
    return ColorCode::defaultOf(kCompressedEcgDefaults, entry);
}
