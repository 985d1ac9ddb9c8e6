/*
 * Offers two language choices and stores the picked codes as configuration values. The constructor
 * fills each combo box together with a vector of codes, and from then on the combo index is the
 * link between a displayed name and its code. Showing the dialog looks up the stored codes and
 * selects their entries; OK turns the two indexes back into codes and writes them. The items of a
 * combo box must therefore not be sorted, inserted or removed without the same change to its
 * vector.
 */
#include "app/settings/TFormLanguageConfig.h"

#include <QComboBox>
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
#include "platform/text/Translation.h"

namespace {

QLabel* boldLabel(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLabel* noteLabel(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Fills `combo` and `codes` with the system default and the languages of
// `domain`, each named through the "IsoToLanguageNames" catalogue.
void fillLanguages(QComboBox* combo, std::vector<std::string>& codes, std::string_view domain) {
    // The vector is reset but the combo box is not cleared, so this must run once per combo box; a
    // second run would append items and break the match of indexes.
    codes = {""};
    combo->addItem(qtText::tr("(predeterminado del sistema)"));
    for (const std::string& code : platform::availableLanguages(domain)) {
        codes.push_back(code);
        combo->addItem(qtText::toQString(platform::translateIn("IsoToLanguageNames", code)));
    }
}

// Selects the entry whose code equals the stored one, ignoring case. With "en" at index 1 and "es"
// at index 2, a stored "ES" selects index 2.
void selectStored(QComboBox* combo, const std::vector<std::string>& codes,
                  const std::string& stored) {
    // Set first as the fallback: a stored code that is not in the list leaves the system default
    // selected. The search starts at 1 because entry 0 is already covered.
    combo->setCurrentIndex(0);
    QString wanted = qtText::toQString(stored);
    for (std::size_t index = 1; index < codes.size(); ++index)
        if (qtText::toQString(codes[index]).compare(wanted, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(static_cast<int>(index));
            return;
        }
}

std::string selectedCode(const QComboBox* combo, const std::vector<std::string>& codes) {
    int index = combo->currentIndex();
    // A combo box without a selection has index -1, which gives an empty code. The size is cast to
    // int because comparing -1 with an unsigned size would turn it into a huge number.
    return index >= 0 && index < static_cast<int>(codes.size()) ? codes[index] : std::string();
}

}  // namespace

TFormLanguageConfig::TFormLanguageConfig(THolterDatabase& database, QWidget* parent)
    : ModalForm(parent), database(database) {
    setWindowTitle(QStringLiteral("Lenguaje"));
    auto* layout = new QVBoxLayout(this);
    cbAppLanguage = new QComboBox(this);
    cbReportLanguage = new QComboBox(this);
    layout->addWidget(boldLabel("Lenguaje de la aplicación", this));
    layout->addWidget(cbAppLanguage);
    layout->addWidget(
        noteLabel("NOTA: Debe reiniciar la aplicación para que cambie el lenguaje.", this));
    layout->addWidget(boldLabel("Lenguaje del informe", this));
    layout->addWidget(cbReportLanguage);
    layout->addWidget(
        noteLabel("NOTA: Debe regenerar el informe para que cambie el lenguaje.", this));
    auto buttons = dialogParts::addOkCancel(*this, *layout);
    btOK = buttons.ok;
    btCancel = buttons.cancel;
    connect(btOK, &QPushButton::clicked, this,
            platform::guarded(this, &TFormLanguageConfig::btOKClick));
    // Runs before the lists are filled, so it covers the captions above while the language names,
    // already translated by fillLanguages, are added afterwards.
    platform::translateWidgetTree(this);
    // The two lists come from different text domains and can differ in length and order, hence a
    // separate code vector for each.
    fillLanguages(cbAppLanguage, appLanguageCodes, "default");
    fillLanguages(cbReportLanguage, reportLanguageCodes, "HolterReport");
    setMinimumWidth(360);
}

// Stored values are reloaded when the program shows the dialog, but not when the window system
// does, which would undo a choice not yet confirmed.
void TFormLanguageConfig::showEvent(QShowEvent* event) {
    ModalForm::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TFormLanguageConfig::FormShow() {
    selectStored(cbAppLanguage, appLanguageCodes,
                 database.readConfigValue(settingKeys::applicationLanguage));
    selectStored(cbReportLanguage, reportLanguageCodes,
                 database.readConfigValue(settingKeys::reportLanguage));
}

// Writes both codes even if they were not changed. A stored language that had no entry is thus
// replaced by the system default's code when the user confirms.
void TFormLanguageConfig::btOKClick() {
    database.writeConfigValue(settingKeys::applicationLanguage,
                              selectedCode(cbAppLanguage, appLanguageCodes));
    database.writeConfigValue(settingKeys::reportLanguage,
                              selectedCode(cbReportLanguage, reportLanguageCodes));
    done(platform::dialogCode(platform::ModalResult::Ok));
}

void TFormLanguageConfig::btCancelClick() {
    done(platform::dialogCode(platform::ModalResult::Cancel));
}
