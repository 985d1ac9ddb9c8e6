/*
 * Keeps the strip's colour entries and their defaults in one table that serves both the full
 * colour code and the lookup of a single entry. LinearEcgParams::color falls back on the same
 * numbers. The background, signal and grid defaults are repeated as plain fields in
 * LinearEcgParams and have to be changed along with the table.
 */
#include "components/LinearEcgParams.h"

#include <array>
#include <utility>

namespace {

// Colours 0x00BBGGRR.
constexpr std::array<ColorCode::Default, 17> kLinearEcgDefaults = {{
    {"Signal", 0x000000},
    {"Background", 0xFFFFFF},
    {"Grid", 0xC0C0C0},
    {"BackSelect", 0xD0D0D0},
    {"SignalSelect", 0xF0F0F0},
    {"TimeLabel", 0x808080},
    {"NameLabel", 0x808080},
    {"Highlight", 0xF0F0E0},
    {"Normal", 0x000000},
    {"Ventricular", 0x800080},
    {"Supra ventricular", 0x008080},
    {"Indeterminado", 0x000000},
    {"PLabel", 0x0000FF},
    {"QLabel", 0x008000},
    {"RLabel", 0xFF0000},
    {"SLabel", 0x000080},
    {"TLabel", 0x800080},
}};

}  // namespace

ColorCode LinearEcgParams::defaultColorCode() {
    return ColorCode::withDefaults(kLinearEcgDefaults);
}

int LinearEcgParams::defaultColor(std::string_view entry) {
    return ColorCode::defaultOf(kLinearEcgDefaults, entry);
}
