#include "app/dialogs/RecorderDevices.h"

#include <QString>
#include <algorithm>
#include <cctype>

#include "devices/TMemoryCardHolterDevice.h"
#include "devices/TUSBHolterDevice.h"
#include "model/SettingKeys.h"
#include "model/THolterDatabase.h"
#include "platform/Errors.h"
#include "platform/Translation.h"
#include "platform/qtcore/QtText.h"

RecorderDevices RecorderDevices::standard() {
    return {[] { return std::make_unique<TUSBHolterDevice>(); },
            [] { return std::make_unique<TMemoryCardHolterDevice>(); }};
}

std::string recorderConnection(THolterDatabase& database) {
    std::string value = database.readConfigValue(settingKeys::recordingSource);
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return value;
}

QString connectionLineText(THolterDatabase& database) {
    std::string stored = database.readConfigValue(settingKeys::recordingSource);
    if (stored.empty()) {
        platform::userPrompt().information(platform::translate(
            "No se definió el tipo de conexión de la grabadora\n (ingresar al menú "
            "Configurar -> Origen de la grabación)"));
        stored = "---";
    }
    return qtText::tr("Conexión: ") + qtText::toQString(stored);
}

bool runDeviceStep(const std::function<bool()>& step) {
    try {
        return step();
    } catch (const EHolterError& error) {
        platform::userPrompt().error(error.what());
    }
    return false;
}
