/*
 * Copies the colours of the configured group from the database into a strip display, one list
 * after another. The group's name is read from the settings at each call, so a later call picks up
 * a changed setting.
 */
#include "app/EcgColorGroup.h"

#include "components/TLinearEcgDisplay.h"
#include "model/THolterDatabase.h"
#include "storage/EcgColorData.h"

namespace {

void loadList(const TNameValueList& list, TLinearEcgDisplay& display) {
    for (const auto& [name, value] : list.entries()) {
        // The result is optional: an empty one means the value gave no colour, and the entry is
        // passed over.
        const auto color = EcgColorData::colorValue(list, name);
        if (!name.empty() && color) display.setColorCode(name, *color);
    }
}

}  // namespace

void loadCurrentColorGroup(THolterDatabase& database, TLinearEcgDisplay& display) {
    const EcgColorData* group =
        database.findColorGroup(database.readConfigValue("colorGroup/name"));
    if (group == nullptr) return;
    loadList(group->colorBase, display);
    loadList(group->colorPoint, display);
    loadList(group->colorClass, display);
}
