/*
 * Copies a letterhead record into the settings store, one writeConfigValue call for each key. The
 * pairing of field and key is fixed here, so a field added to HeadingData reaches the settings
 * only through a further call.
 */
#include "model/LetterheadSettings.h"

#include "model/SettingKeys.h"
#include "model/THolterDatabase.h"

void writeLetterheadSettings(THolterDatabase& database, const HeadingData& heading) {
    database.writeConfigValue(settingKeys::institutionName, heading.name);
    database.writeConfigValue(settingKeys::institutionDepartment, heading.department);
    database.writeConfigValue(settingKeys::institutionData0, heading.data0);
    database.writeConfigValue(settingKeys::institutionData1, heading.data1);
    database.writeConfigValue(settingKeys::institutionLogo, heading.logo);
    database.writeConfigValue(settingKeys::institutionSign, heading.sign);
    database.writeConfigValue(settingKeys::institutionPrintSign, heading.printSign);
}
