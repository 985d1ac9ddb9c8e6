#pragma once

#include <functional>
#include <string>

class THolterDatabase;
struct EcgColorData;

// The ECG colours of the current colour group (the setting
// "colorGroup/name"), as the ECG pages and the dialogs with a strip use them.

// The current group; null when the database holds no group of that name.
const EcgColorData* currentColorGroup(THolterDatabase& database);

// Calls `apply` with every entry of the group's base, point and class lists,
// in that order. Entries with an empty name and values that are not whole
// numbers are skipped, so a damaged group keeps the display's own colour for
// them. A null group applies nothing.
void forEachGroupColor(const EcgColorData* group,
                       const std::function<void(const std::string& name, int color)>& apply);

// Gives a display with setColorCode(name, colour) the current group's colours.
template <class Display>
void loadCurrentColorGroup(THolterDatabase& database, Display& display) {
    forEachGroupColor(currentColorGroup(database), [&display](const std::string& name, int color) {
        display.setColorCode(name, color);
    });
}
