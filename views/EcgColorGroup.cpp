/*
 * Finds the colour group named in the settings and passes its usable entries, one at a time, to a
 * callback.
 */
#include "views/EcgColorGroup.h"

#include "model/SettingKeys.h"
#include "model/THolterDatabase.h"
#include "storage/EcgColorData.h"

namespace {

void applyList(const TNameValueList& list,
               const std::function<void(const std::string&, int)>& apply) {
    for (const auto& [name, value] : list.entries()) {
        const auto color = EcgColorData::colorValue(list, name);
        if (!name.empty() && color) apply(name, *color);
    }
}

}  // namespace

const EcgColorData* currentColorGroup(THolterDatabase& database) {
    return database.findColorGroup(database.readConfigValue(settingKeys::colorGroup));
}

void forEachGroupColor(const EcgColorData* group,
                       const std::function<void(const std::string& name, int color)>& apply) {
    if (group == nullptr) return;
    // A name present in more than one list reaches the callback once for each, the class list
    // last, so a callback that overwrites ends with that colour.
    applyList(group->colorBase, apply);
    applyList(group->colorPoint, apply);
    applyList(group->colorClass, apply);
}
