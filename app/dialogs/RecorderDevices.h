#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/qt/windows/IUserPrompt.h"

class QWidget;
class THolterDatabase;
class TMemoryCardHolterDevice;
class TUSBHolterDevice;

// How the recorder dialogs reach a recorder: factories for the two devices
// (the program's own by default; tests put the simulated recorder and a card
// folder in their place) and the connection setting they act on.
struct RecorderDevices {
    std::function<std::unique_ptr<TUSBHolterDevice>()> openUsb;
    std::function<std::unique_ptr<TMemoryCardHolterDevice>()> openMemoryCard;

    // The devices of the running program (USB link from the environment, the
    // removable drives of the machine).
    static RecorderDevices standard();
};

// The connection setting "adquisition/source" in the lower-case form every
// reader compares ("usb", "memory card", "lpt1", "lpt2", or anything else).
std::string recorderConnection(THolterDatabase& database);

// A recorder connection as the user reads it, in the interface language: the
// setting ("USB", "Memory card", "LPT1", "LPT2") or a study's recorder kind
// ("usb", "memory card") named as the source dialog names its choices. The
// stored words stay as they are, for the files' and the readers' sake; any
// other text (a kind another recorder wrote) is shown as stored.
QString connectionName(const std::string& stored);

// The dialogs' line "Conexión: <connection>". An empty setting first shows
// the information that no connection was chosen and then gives "---".
QString connectionLineText(THolterDatabase& database);

// Runs one device step; an error the device throws is shown as thrown and
// counts as failure (false).
bool runDeviceStep(const std::function<bool()>& step);
