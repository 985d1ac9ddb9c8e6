/*
 * Edits the default gain for new studies, kept in the database, and the per-channel gains of the
 * active study, kept in studyGains. The caller fills studyGains before showing the dialog and
 * reads it back after an Ok result; this code does not store those gains itself. FormShow sets
 * which fields are enabled, and btOKClick relies on that state to tell which channels exist. A
 * gain that does not read as a number above 0 is refused and the dialog stays open.
 */
#include "app/settings/TFormGainConfig.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/settings/DialogParts.h"
#include "model/SettingKeys.h"
#include "model/THolterDatabase.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"

namespace {

double typedGain(const QLineEdit* edit) {
    return platform::leadingDouble(qtText::toStdString(edit->text()));
}

constexpr const char* positiveMessage = "Debe ingresar un valor numérico positivo.";

}  // namespace

QString gainText(double gain) { return qtText::toQString(platform::formatNumber(gain, 2)); }

TFormGainConfig::TFormGainConfig(THolterDatabase& database, QWidget* parent)
    : ModalForm(parent), database(database) {
    setWindowTitle(QStringLiteral("Ganancia del ECG"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Ganancia por defecto (para estudios nuevos)"), this));
    rbDeviceGain =
        new QRadioButton(QStringLiteral("Utilizar ganancia predeterminada del dispositivo"), this);
    rbUserGain =
        new QRadioButton(QStringLiteral("Utilizar ganancia definida por el usuario"), this);
    layout->addWidget(rbDeviceGain);
    layout->addWidget(rbUserGain);
    auto* grid = new QGridLayout;
    edDefaultGain = new QLineEdit(this);
    auto* sign = new QLabel(QStringLiteral("+/-"), this);
    auto* units = new QLabel(QStringLiteral("milivolts"), this);
    // The edit field is left out of this group because enableDefaultGroup handles it separately.
    defaultGroup = {sign, units};
    grid->addWidget(sign, 0, 1);
    grid->addWidget(edDefaultGain, 0, 2);
    grid->addWidget(units, 0, 3);
    auto* lbCurrGain = new QLabel(QStringLiteral("Ganancia del estudio activo"), this);
    grid->addWidget(lbCurrGain, 1, 0, 1, 4);
    studyGroup.push_back(lbCurrGain);
    for (int channel = 0; channel < channelCount; ++channel) {
        auto* label = new QLabel(QStringLiteral("Canal %1").arg(channel + 1), this);
        edCurrGainChannel[channel] = new QLineEdit(this);
        // The position in this list is the grid column, so the edit field must stay third, between
        // its sign and its unit.
        channelRows[channel] = {label, new QLabel(QStringLiteral("+/-"), this),
                                edCurrGainChannel[channel],
                                new QLabel(QStringLiteral("milivolts"), this)};
        // Rows 0 and 1 hold the default gain and the study heading, so channel 0 goes to row 2 and
        // channel 2 to row 4.
        for (int column = 0; column < 4; ++column)
            grid->addWidget(channelRows[channel][column], 2 + channel, column);
    }
    auto* hint = new QLabel(
        QStringLiteral("NOTA: Debe reabrir el estudio para que tenga efecto esta modicación"),
        this);
    hint->setWordWrap(true);
    studyGroup.push_back(hint);
    layout->addLayout(grid);
    layout->addWidget(hint);
    auto buttons = dialogParts::addOkCancel(*this, *layout);
    btOK = buttons.ok;
    btCancel = buttons.cancel;
    connect(btOK, &QPushButton::clicked, this,
            platform::guarded(this, &TFormGainConfig::btOKClick));
    // clicked is sent for user actions and not for setChecked, which is why FormShow enables or
    // disables the default field itself.
    connect(rbDeviceGain, &QRadioButton::clicked, this,
            platform::guarded(this, &TFormGainConfig::rbDeviceGainClick));
    connect(rbUserGain, &QRadioButton::clicked, this,
            platform::guarded(this, &TFormGainConfig::rbUserGainClick));
    platform::translateWidgetTree(this);
}

void TFormGainConfig::showEvent(QShowEvent* event) {
    ModalForm::showEvent(event);
    // Reloading on a spontaneous show, such as a restore, would discard gains typed but not yet
    // confirmed.
    if (!event->spontaneous()) FormShow();
}

void TFormGainConfig::enableDefaultGroup(bool enabled) {
    edDefaultGain->setEnabled(enabled);
    for (QWidget* widget : defaultGroup) widget->setEnabled(enabled);
}

// Shows the rows from studyGains: {5, 0, 2.5} gives "5.00", an empty disabled row and "2.50". With
// {0, 5, 5} the first gain says there is no study, so all rows are empty and disabled.
void TFormGainConfig::enableStudyGroup() {
    for (QWidget* widget : studyGroup) widget->setEnabled(hasStudy());
    for (int channel = 0; channel < channelCount; ++channel) {
        bool present = hasStudy() && studyGains[channel] > 0;
        for (QWidget* widget : channelRows[channel]) widget->setEnabled(present);
        edCurrGainChannel[channel]->setText(present ? gainText(studyGains[channel]) : QString());
    }
}

void TFormGainConfig::FormShow() {
    // A number other than 0 selects the user's gain. A text that reads as 0 selects the device's
    // gain and leaves the field empty.
    if (platform::leadingInt(database.readConfigValue(settingKeys::userDefinedEcgGain)) != 0) {
        rbUserGain->setChecked(true);
        enableDefaultGroup(true);
        edDefaultGain->setText(
            gainText(platform::leadingDouble(database.readConfigValue(settingKeys::ecgGain))));
        edDefaultGain->setFocus();
    } else {
        rbDeviceGain->setChecked(true);
        edDefaultGain->clear();
        enableDefaultGroup(false);
    }
    enableStudyGroup();
}

void TFormGainConfig::rbDeviceGainClick() { enableDefaultGroup(false); }

void TFormGainConfig::rbUserGainClick() {
    enableDefaultGroup(true);
    edDefaultGain->setFocus();
}

void TFormGainConfig::btOKClick() {
    if (rbUserGain->isChecked()) {
        // Checked before either setting is written, so a refused default gain leaves both stored
        // values as they were.
        if (typedGain(edDefaultGain) <= 0) {
            dialogParts::refuseField(edDefaultGain, positiveMessage);
            return;
        }
        database.writeConfigValue(settingKeys::userDefinedEcgGain, "1");
        // The text is stored as typed; rounding to two decimals happens only when FormShow
        // displays it again.
        database.writeConfigValue(settingKeys::ecgGain, qtText::toStdString(edDefaultGain->text()));
    } else {
        // Only the switch is cleared. The gain stored earlier stays in the database, though the
        // dialog does not show it while the switch is "0".
        database.writeConfigValue(settingKeys::userDefinedEcgGain, "0");
    }
    if (hasStudy()) {
        // Gains are collected here and copied to studyGains only once all present channels have
        // passed, so a refusal at channel 2 does not leave channel 1 changed. Absent channels keep
        // the initial 0, which marks them as lacking.
        std::array<double, channelCount> typed{};
        for (int channel = 0; channel < channelCount; ++channel) {
            if (!edCurrGainChannel[channel]->isEnabled()) continue;  // the study lacks it
            typed[channel] = typedGain(edCurrGainChannel[channel]);
            if (typed[channel] <= 0) {
                dialogParts::refuseField(edCurrGainChannel[channel], positiveMessage);
                return;
            }
        }
        studyGains = typed;
    }
    done(platform::dialogCode(platform::ModalResult::Ok));
}

// Leaves the settings and studyGains untouched.
void TFormGainConfig::btCancelClick() { done(platform::dialogCode(platform::ModalResult::Cancel)); }
