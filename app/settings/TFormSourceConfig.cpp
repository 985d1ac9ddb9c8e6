/*
 * Lets the user choose how the recorder is connected and stores the choice as a configuration
 * value. FormShow turns the current connection into a checked radio button, and btOKClick turns
 * the checked button back into the stored text. The port list is usable only while the parallel
 * port is the choice, so the click handlers and FormShow both set its enabled state. The parallel
 * port widgets are created but hidden.
 */
#include "app/settings/TFormSourceConfig.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/dialogs/RecorderDevices.h"
#include "app/settings/DialogParts.h"
#include "model/SettingKeys.h"
#include "model/THolterDatabase.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/text/Translation.h"

TFormSourceConfig::TFormSourceConfig(THolterDatabase& database, QWidget* parent)
    : ModalForm(parent), database(database) {
    setWindowTitle(QStringLiteral("Origen de la grabación"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Conexión de la grabadora"), this));
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* choices = new QVBoxLayout(panel);
    rbUSBPort = new QRadioButton(QStringLiteral("Puerto USB"), panel);
    rbMemoryCard = new QRadioButton(QStringLiteral("Tarjeta de memoria removible"), panel);
    rbLPTPort = new QRadioButton(QStringLiteral("Puerto paralelo"), panel);
    cbLPTPort = new QComboBox(panel);
    cbLPTPort->addItems({QStringLiteral("LPT1"), QStringLiteral("LPT2")});
    // Adding items to an empty combo box selects the first one; this undoes it, so that index -1
    // means no port was chosen yet, which rbLPTPortClick tests.
    cbLPTPort->setCurrentIndex(-1);
    // Port names are identifiers, so they are kept out of the translation done at the end of the
    // constructor.
    platform::keepUntranslated(cbLPTPort);
    auto* group = new QButtonGroup(this);
    for (QRadioButton* radio : {rbUSBPort, rbMemoryCard, rbLPTPort}) {
        group->addButton(radio);
        choices->addWidget(radio);
    }
    choices->addWidget(cbLPTPort);
    // Although hidden, the button still takes part in the group: a stored parallel port connection
    // checks it, and OK then writes the same port again unless the user picks another option.
    rbLPTPort->hide();
    cbLPTPort->hide();
    layout->addWidget(panel);
    auto buttons = dialogParts::addOkCancel(*this, *layout);
    btOK = buttons.ok;
    btCancel = buttons.cancel;
    connect(btOK, &QPushButton::clicked, this,
            platform::guarded(this, &TFormSourceConfig::btOKClick));
    // clicked is emitted for user actions but not for setChecked, so FormShow has to set the state
    // of the port list itself.
    connect(rbUSBPort, &QRadioButton::clicked, this,
            platform::guarded(this, &TFormSourceConfig::rbUSBPortClick));
    connect(rbMemoryCard, &QRadioButton::clicked, this,
            platform::guarded(this, &TFormSourceConfig::rbMemoryCardClick));
    connect(rbLPTPort, &QRadioButton::clicked, this,
            platform::guarded(this, &TFormSourceConfig::rbLPTPortClick));
    setMinimumWidth(300);
    platform::translateWidgetTree(this);
}

void TFormSourceConfig::showEvent(QShowEvent* event) {
    ModalForm::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// Compares with lower-case names, while btOKClick stores "USB", "Memory card" or "LPT1". A
// connection that matches none of them leaves the radio buttons as they are, which on first use
// means none is checked.
void TFormSourceConfig::FormShow() {
    std::string connection = recorderConnection(database);
    cbLPTPort->setEnabled(false);
    if (connection == "usb") {
        rbUSBPort->setChecked(true);
    } else if (connection == "memory card") {
        rbMemoryCard->setChecked(true);
    } else if (connection == "lpt1" || connection == "lpt2") {
        rbLPTPort->setChecked(true);
        cbLPTPort->setEnabled(true);
        cbLPTPort->setCurrentIndex(connection == "lpt1" ? 0 : 1);
    }
}

void TFormSourceConfig::rbUSBPortClick() { cbLPTPort->setEnabled(false); }

void TFormSourceConfig::rbMemoryCardClick() { cbLPTPort->setEnabled(false); }

void TFormSourceConfig::rbLPTPortClick() {
    cbLPTPort->setEnabled(true);
    // Gives the port list a valid entry the first time, and keeps a port that was already chosen.
    if (cbLPTPort->currentIndex() < 0) cbLPTPort->setCurrentIndex(0);
}

void TFormSourceConfig::btOKClick() {
    // Stays null while no radio button is checked; the user is then told to choose, and the dialog
    // stays open with nothing written.
    const char* value = nullptr;
    if (rbUSBPort->isChecked())
        value = "USB";
    else if (rbMemoryCard->isChecked())
        value = "Memory card";
    else if (rbLPTPort->isChecked())
        value = cbLPTPort->currentIndex() == 0 ? "LPT1" : "LPT2";
    if (!value) {
        platform::userPrompt().information(
            platform::translate("Debe seleccionar la conexión de la grabadora."));
        return;
    }
    database.writeConfigValue(settingKeys::recordingSource, value);
    done(platform::dialogCode(platform::ModalResult::Ok));
}

void TFormSourceConfig::btCancelClick() {
    done(platform::dialogCode(platform::ModalResult::Cancel));
}
