/*
 * Creates the recorder devices, words the stored connection setting for the user and runs device
 * steps with their errors reported. The setting is read from the database on each call, so a
 * changed source shows the next time a dialog asks.
 */
#include "app/dialogs/RecorderDevices.h"

#include <QString>
#include <algorithm>
#include <cctype>

#include "devices/TMemoryCardHolterDevice.h"
#include "devices/TUSBHolterDevice.h"
#include "model/SettingKeys.h"
#include "model/THolterDatabase.h"
#include "platform/Errors.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"

RecorderDevices RecorderDevices::standard() {
    return {[] { return std::make_unique<TUSBHolterDevice>(); },
            [] { return std::make_unique<TMemoryCardHolterDevice>(); }};
}

namespace {

std::string lowerCase(std::string text) {
    // tolower is undefined for negative values, so each char passes through unsigned char first.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::string recorderConnection(THolterDatabase& database) {
    return lowerCase(database.readConfigValue(settingKeys::recordingSource));
}

QString connectionName(const std::string& stored) {
    const std::string connection = lowerCase(stored);
    if (connection == "usb") return qtText::tr("Puerto USB");
    if (connection == "memory card") return qtText::tr("Tarjeta de memoria removible");
    // The port name is taken from the stored text, so "lpt1" ends in "LPT1".
    if (connection == "lpt1" || connection == "lpt2")
        return qtText::tr("Puerto paralelo") + QLatin1Char(' ') +
               qtText::toQString(stored).toUpper();
    return qtText::toQString(stored);
}

QString connectionLineText(THolterDatabase& database) {
    // Read without lower-casing, because connectionName shows unknown kinds in their stored
    // spelling.
    const std::string stored = database.readConfigValue(settingKeys::recordingSource);
    if (stored.empty()) {
        platform::userPrompt().information(platform::translate(
            "No se definió el tipo de conexión de la grabadora\n (ingresar al menú "
            "Configurar -> Origen de la grabación)"));
        return qtText::tr("Conexión: ") + QStringLiteral("---");
    }
    return qtText::tr("Conexión: ") + connectionName(stored);
}

bool runDeviceStep(const std::function<bool()>& step) {
    try {
        return step();
    } catch (const EHolterError& error) {
        platform::userPrompt().error(error.what());
    }
    return false;
}
