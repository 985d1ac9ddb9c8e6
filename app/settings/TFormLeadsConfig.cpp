/*
 * Edits channel names for new studies and, if one is open, for the active study. The caller sets
 * hasStudy, studyChannels and studyLeads before showing the dialog, and FormShow copies them and
 * the stored defaults into the combo boxes. OK checks the names, writes the defaults to the
 * database and puts the study's names back into studyLeads. The dialog does not change the study
 * itself; the caller has to take the names from there.
 */
#include "app/settings/TFormLeadsConfig.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/settings/DialogParts.h"
#include "model/SettingKeys.h"
#include "model/THolterDatabase.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"

namespace {

// The listed leads are suggestions, as the box is editable and accepts another name. NoInsert
// stops a typed name from being added to the list when Enter is pressed.
QComboBox* makeLeadCombo(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems({"I", "II", "III", "aVR", "aVF", "aVL", "V1", "V2", "V3", "V4", "V5", "V6"});
    // Has to be marked before the constructor calls translateWidgetTree, so that lead names are
    // left as they are.
    platform::keepUntranslated(combo);
    return combo;
}

// The index is zero-based, so the row captioned "Canal 1" uses key 0.
const char* leadKey(int lead) { return settingKeys::leadNames.at(static_cast<std::size_t>(lead)); }

}  // namespace

// An empty name gives false, as does one of blanks and tabs; " a" gives true. The test goes by
// character code alone, so a no-break space (0xA0) counts as visible.
bool hasVisibleCharacter(const QString& name) {
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() > 0x20; });
}

TFormLeadsConfig::TFormLeadsConfig(THolterDatabase& database, QWidget* parent)
    : ModalForm(parent), database(database) {
    setWindowTitle(QStringLiteral("Derivaciones del ECG"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(
        new QLabel(QStringLiteral("Derivaciones por defecto (para estudios nuevos)"), this), 0, 0,
        1, 2);
    auto* lbCurrLeads = new QLabel(QStringLiteral("Derivaciones del estudio activo"), this);
    // Row 4 is fixed by leadCount being 3: the default leads fill rows 1 to 3 and the study's
    // leads rows 5 to 7. With a higher count the rows would overlap this title.
    grid->addWidget(lbCurrLeads, 4, 0, 1, 2);
    // studyGroup gathers the labels that are greyed out as a block without a study. The study's
    // combo boxes are not in it, because they are enabled one by one according to the number of
    // channels.
    studyGroup.push_back(lbCurrLeads);
    for (int lead = 0; lead < leadCount; ++lead) {
        QString caption = QStringLiteral("Canal %1").arg(lead + 1);
        edDefaultLead[lead] = makeLeadCombo(this);
        edCurrLead[lead] = makeLeadCombo(this);
        auto* currLabel = new QLabel(caption, this);
        grid->addWidget(new QLabel(caption, this), 1 + lead, 0);
        grid->addWidget(edDefaultLead[lead], 1 + lead, 1);
        grid->addWidget(currLabel, 5 + lead, 0);
        grid->addWidget(edCurrLead[lead], 5 + lead, 1);
        studyGroup.push_back(currLabel);
    }
    layout->addLayout(grid);
    auto* hint = new QLabel(
        QStringLiteral("NOTA: Debe reabrir el estudio para que tenga efecto esta modicación"),
        this);
    hint->setWordWrap(true);
    studyGroup.push_back(hint);
    layout->addWidget(hint);
    auto buttons = dialogParts::addOkCancel(*this, *layout);
    btOK = buttons.ok;
    btCancel = buttons.cancel;
    connect(btOK, &QPushButton::clicked, this,
            platform::guarded(this, &TFormLeadsConfig::btOKClick));
    platform::translateWidgetTree(this);
}

void TFormLeadsConfig::showEvent(QShowEvent* event) {
    ModalForm::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// Uses setEditText and not an index, because a stored name need not be among the suggestions.
void TFormLeadsConfig::FormShow() {
    for (int lead = 0; lead < leadCount; ++lead)
        edDefaultLead[lead]->setEditText(
            qtText::toQString(database.readConfigValue(leadKey(lead))));
    for (QWidget* widget : studyGroup) widget->setEnabled(hasStudy);
    for (int lead = 0; lead < leadCount; ++lead) {
        // A channel the study lacks is disabled and blanked. With studyChannels at 2, the third
        // box is empty even if studyLeads[2] holds text.
        bool present = hasStudy && lead < studyChannels;
        edCurrLead[lead]->setEnabled(present);
        edCurrLead[lead]->setEditText(present ? qtText::toQString(studyLeads[lead]) : QString());
    }
}

// Checks the text as typed, without trimming it: " V1 " passes and is stored with its blanks.
bool TFormLeadsConfig::acceptName(QComboBox* combo) {
    QString name = combo->currentText();
    if (!hasVisibleCharacter(name)) {
        dialogParts::refuseField(combo, "Debe ingresar una derivación o nombre de canal.");
        return false;
    }
    // The study keeps its channel names in one "name=...;..." list.
    if (name.contains(QLatin1Char(';')) || name.contains(QLatin1Char(',')) ||
        name.contains(QLatin1Char('='))) {
        dialogParts::refuseField(combo,
                                 "El nombre de canal no puede contener los caracteres ; , =");
        return false;
    }
    return true;
}

void TFormLeadsConfig::btOKClick() {
    for (int lead = 0; lead < leadCount; ++lead) {
        if (!acceptName(edDefaultLead[lead])) return;
        database.writeConfigValue(leadKey(lead),
                                  qtText::toStdString(edDefaultLead[lead]->currentText()));
    }
    // The limit keeps the index inside the three boxes when a study has more channels, and skips
    // the blank boxes of channels it lacks, which acceptName would refuse. Without an active study
    // the loop does not run.
    for (int lead = 0; hasStudy && lead < std::min(studyChannels, leadCount); ++lead) {
        if (!acceptName(edCurrLead[lead])) return;
        studyLeads[lead] = qtText::toStdString(edCurrLead[lead]->currentText());
    }
    done(platform::dialogCode(platform::ModalResult::Ok));
}

void TFormLeadsConfig::btCancelClick() {
    done(platform::dialogCode(platform::ModalResult::Cancel));
}
