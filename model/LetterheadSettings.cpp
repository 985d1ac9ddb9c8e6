#include "model/LetterheadSettings.h"

#include "model/THolterDatabase.h"

void writeLetterheadSettings(THolterDatabase& database, const HeadingData& heading) {
    database.writeConfigValue("institution/name", heading.name);
    database.writeConfigValue("institution/department", heading.department);
    database.writeConfigValue("institution/data[0]", heading.data0);
    database.writeConfigValue("institution/data[1]", heading.data1);
    database.writeConfigValue("institution/logo", heading.logo);
    database.writeConfigValue("institution/sign", heading.sign);
    database.writeConfigValue("institution/printSign", heading.printSign);
}
