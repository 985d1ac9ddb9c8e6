/*
 * Downloads the patient's marks from a recorder and adds them to a study as events. btYesClick
 * picks the USB or memory card path by the configured connection; both open their device and meet
 * in dumpEvents, which reads the marks, lets the device go and passes them to addEvents. The study
 * must be set before the form is shown and stay alive until the download ends.
 */
#include "app/dialogs/TFormDumpRecorderEvents.h"

#include <algorithm>
#include <vector>

#include "devices/TMemoryCardHolterDevice.h"
#include "devices/TUSBHolterDevice.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "platform/qt/wait/WaitCursor.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/text/Translation.h"

namespace {

// The window is centred on the mark: a mark at 10 s gives an event from 7.5 s to 12.5 s.
constexpr double secondsBeforeMark = 2.5;
constexpr double eventSeconds = 5.0;

}  // namespace

TFormDumpRecorderEvents::TFormDumpRecorderEvents(THolterDatabase& database, RecorderDevices devices,
                                                 QWidget* parent)
    : RecorderQuestionForm(database, std::move(devices), "Descargar eventos",
                           "¿Descargar eventos marcados por el paciente de la grabadora?", parent) {
}

void TFormDumpRecorderEvents::FormShow() {
    if (!study) throw EFormError("TFormDumpRecorderEvents : no se determinó el estudio");
    RecorderQuestionForm::FormShow();
}

bool TFormDumpRecorderEvents::addEvents(std::span<const double> marks, int count) {
    // Tested before the cast below, which would turn -1 into a huge length. A count of 0 is a
    // success: nothing is added, but the list is still saved.
    if (count < 0) return false;
    std::string text = platform::translate("Evento informado por el paciente");
    for (double mark : marks.first(static_cast<std::size_t>(count))) {
        THolterEvent* event = study->events->addEvent();
        // A mark at 1 s would start at -1.5 s, so it starts at 0; the duration stays 5 s.
        event->start = std::max(0.0, mark - secondsBeforeMark);
        event->duration = eventSeconds;
        event->setText(text.c_str());
        event->inReport = false;
    }
    study->events->save();
    return true;
}

template <class Device>
bool TFormDumpRecorderEvents::dumpEvents(std::unique_ptr<Device> device) {
    platform::WaitCursor wait;
    // The buffer takes the device's whole event table, and only the first `count` entries are used
    // afterwards.
    std::vector<double> marks(static_cast<std::size_t>(device->getEventTableSize()));
    int count = device->readEventMarks(marks);
    device.reset();  // the link or the card file stays open only for the reading
    return addEvents(marks, count);
}

bool TFormDumpRecorderEvents::dumpUSBEvents() { return dumpEvents(devices.openUsb()); }

bool TFormDumpRecorderEvents::dumpMemoryCardEvents() {
    return dumpEvents(devices.openMemoryCard());
}

void TFormDumpRecorderEvents::btYesClick() {
    std::string connection = recorderConnection(database);
    bool downloaded = false;
    if (connection == "usb") {
        downloaded = runDeviceStep([this] { return dumpUSBEvents(); });
    } else if (connection == "memory card") {
        downloaded = runDeviceStep([this] { return dumpMemoryCardEvents(); });
    } else {
        platform::userPrompt().information(platform::translate(
            "La función de descarga de eventos del paciente no está\ndisponible para el "
            "tipo de conexión utilizado."));
        // No attempt was made, so the dialog is left open without a result.
        return;
    }
    if (downloaded)
        platform::userPrompt().information(
            platform::translate("Los eventos del paciente fueron descargados."));
    else
        platform::userPrompt().error(
            platform::translate("Los eventos del paciente NO pudieron ser descargados."));
    done(platform::dialogCode(resultYes));
}
