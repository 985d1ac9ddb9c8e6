/*
 * Edits two stored display settings, removal of baseline movement and one noise filter out of
 * three. Each non-spontaneous show reloads the controls from the database, and OK writes them back
 * as short text values before closing. The noise setting combines the check box and the radio
 * buttons: "no" when the box is clear, otherwise the name of the selected filter. The values
 * compared in FormShow and written in btOKClick must stay the same.
 */
#include "app/settings/TFormFilterConfig.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/settings/DialogParts.h"
#include "model/SettingKeys.h"
#include "model/THolterDatabase.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/text/Translation.h"

TFormFilterConfig::TFormFilterConfig(THolterDatabase& database, QWidget* parent)
    : ModalForm(parent), database(database) {
    setWindowTitle(QStringLiteral("Filtros de ECG"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Filtros de visualización del ECG"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(new QLabel(
        QStringLiteral("Estudios de grabadoras USB o tarjetas de memoria únicamente"), this));
    checkBaseline = new QCheckBox(QStringLiteral("Eliminar movimiento de linea de base"), this);
    checkFilter = new QCheckBox(QStringLiteral("Filtrar señal"), this);
    rbNotch50hz = new QRadioButton(QStringLiteral("50 Hz"), this);
    rbNotch60hz = new QRadioButton(QStringLiteral("60 Hz"), this);
    rbLowpass35hz = new QRadioButton(QStringLiteral("< 35 Hz"), this);
    // The group makes the three radio buttons exclusive, so at most one filter is selected.
    auto* group = new QButtonGroup(this);
    auto* radios = new QHBoxLayout;
    radios->addSpacing(20);
    for (QRadioButton* radio : {rbNotch50hz, rbNotch60hz, rbLowpass35hz}) {
        group->addButton(radio);
        radios->addWidget(radio);
    }
    radios->addStretch(1);
    layout->addWidget(checkBaseline);
    layout->addWidget(checkFilter);
    layout->addLayout(radios);
    auto* note = new QLabel(
        QStringLiteral("NOTA: Los cambios tomarán efecto la próxima vez que abra un estudio."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto buttons = dialogParts::addOkCancel(*this, *layout);
    btOK = buttons.ok;
    btCancel = buttons.cancel;
    connect(btOK, &QPushButton::clicked, this,
            platform::guarded(this, &TFormFilterConfig::btOKClick));
    connect(checkFilter, &QCheckBox::toggled, this,
            platform::guarded(this, &TFormFilterConfig::checkFilterClick));
    // No toggled signal has been sent yet, so this first call brings the radio buttons in line
    // with the unticked box.
    checkFilterClick();
    platform::translateWidgetTree(this);
}

void TFormFilterConfig::showEvent(QShowEvent* event) {
    ModalForm::showEvent(event);
    // A restore from the window system is spontaneous and must not overwrite choices the user has
    // not confirmed yet.
    if (!event->spontaneous()) FormShow();
}

void TFormFilterConfig::FormShow() {
    // Anything but exactly "yes", an absent value included, shows as off.
    checkBaseline->setChecked(database.readConfigValue(settingKeys::baselineFilter) == "yes");
    std::string noise = database.readConfigValue(settingKeys::noiseFilter);
    // Ticked on the assumption that a filter is named, and cleared again in the last branch. So
    // "no", an empty text or an unknown name all show as no filter, without touching the radio
    // buttons.
    checkFilter->setChecked(true);
    if (noise == "notch50hz")
        rbNotch50hz->setChecked(true);
    else if (noise == "notch60hz")
        rbNotch60hz->setChecked(true);
    else if (noise == "lowpass35hz")
        rbLowpass35hz->setChecked(true);
    else
        checkFilter->setChecked(false);
    // toggled is sent only when the state changes, so the radio buttons are updated here in any
    // case.
    checkFilterClick();
}

void TFormFilterConfig::checkFilterClick() {
    // Disabling does not uncheck: a filter picked earlier is still selected when the box is ticked
    // again.
    for (QRadioButton* radio : {rbNotch50hz, rbNotch60hz, rbLowpass35hz})
        radio->setEnabled(checkFilter->isChecked());
}

void TFormFilterConfig::btOKClick() {
    database.writeConfigValue(settingKeys::baselineFilter,
                              checkBaseline->isChecked() ? "yes" : "no");
    // The box decides before the radio buttons, because a disabled one can still be checked.
    if (!checkFilter->isChecked()) {
        database.writeConfigValue(settingKeys::noiseFilter, "no");
    } else if (rbNotch50hz->isChecked()) {
        database.writeConfigValue(settingKeys::noiseFilter, "notch50hz");
    } else if (rbNotch60hz->isChecked()) {
        database.writeConfigValue(settingKeys::noiseFilter, "notch60hz");
    } else if (rbLowpass35hz->isChecked()) {
        database.writeConfigValue(settingKeys::noiseFilter, "lowpass35hz");
    } else {
        // Reached when the box is ticked but no filter was ever picked, for example after opening
        // with "no" stored. The return keeps the dialog open for a choice.
        platform::userPrompt().information(
            platform::translate("Debe seleccionar un tipo de filtro"));
        return;
    }
    done(platform::dialogCode(platform::ModalResult::Ok));
}

void TFormFilterConfig::btCancelClick() {
    done(platform::dialogCode(platform::ModalResult::Cancel));
}
