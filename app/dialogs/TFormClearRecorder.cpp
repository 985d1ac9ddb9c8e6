/*
 * Erases the recorder after the user says yes, through the device that the database's connection
 * setting names. Both erase steps open their device, erase under a wait cursor and return whether
 * it worked; btYesClick runs the right one through runDeviceStep and tells the outcome.
 */
#include "app/dialogs/TFormClearRecorder.h"

#include "devices/TMemoryCardHolterDevice.h"
#include "devices/TUSBHolterDevice.h"
#include "platform/qt/wait/WaitCursor.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/text/Translation.h"

TFormClearRecorder::TFormClearRecorder(THolterDatabase& database, RecorderDevices devices,
                                       QWidget* parent)
    : RecorderQuestionForm(database, std::move(devices), "Borrar grabadora",
                           "¿Desea borrar la grabadora?", parent) {}

bool TFormClearRecorder::eraseUSBRecorder() {
    auto device = devices.openUsb();
    platform::WaitCursor wait;
    return device->eraseRecording();
}

bool TFormClearRecorder::eraseMemoryCard() {
    auto device = devices.openMemoryCard();
    platform::WaitCursor wait;
    return device->eraseRecording();
}

void TFormClearRecorder::btYesClick() {
    std::string connection = recorderConnection(database);
    // Stays false for a connection that is neither of the two, so no device is opened and the
    // failure message is shown.
    bool erased = false;
    if (connection == "usb")
        erased = runDeviceStep([this] { return eraseUSBRecorder(); });
    else if (connection == "memory card")
        erased = runDeviceStep([this] { return eraseMemoryCard(); });
    if (erased)
        platform::userPrompt().information(platform::translate("La grabadora fue borrada."));
    else
        platform::userPrompt().error(platform::translate("La grabadora NO pudo ser borrada."));
    // The result records the answer Yes, whether or not the erase succeeded.
    done(platform::dialogCode(resultYes));
}
