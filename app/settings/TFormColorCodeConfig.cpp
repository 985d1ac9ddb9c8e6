/*
 * Lets the user pick the current group of beat colours, recolour its entries and rename, copy or
 * delete groups, with a demo recording as preview. Showing the dialog fills the name box, opens
 * the demo and calls cbGroupNameChange, which looks up currentGroup and pushes its colours to the
 * lists and the strip. currentGroup points at the database's own group, so edits land there
 * directly, and btOKClick saves the table and the chosen name. While one of the two name toggles
 * is checked, the name box holds text being typed, and group changes are ignored until
 * sbColorListClClick ends the editing.
 */
#include "app/settings/TFormColorCodeConfig.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "app/settings/DialogParts.h"
#include "components/TLinearEcgDisplay.h"
#include "model/SettingKeys.h"
#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/THolterDatabase.h"
#include "model/TSignal.h"
#include "platform/PathNames.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"
#include "storage/EcgColorData.h"
#include "storage/TRawFileHolterDatabase.h"

namespace {

// The index is the page number and must match the order in groupLists and colorLists.
constexpr const char* pageTitles[3] = {"Revisión", "Puntos", "Clasificación"};
constexpr const char* colorHint =
    "Seleccione el color que desea modificar y presione <Color...> o haga doble click";

// drawRect with a one-pixel pen covers one pixel more than the given width and height, so 23 by 13
// outlines the 24 by 14 pixmap exactly at its edge.
QIcon swatch(const QColor& color) {
    QPixmap pixmap(24, 14);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 23, 13);
    return QIcon(pixmap);
}

QToolButton* toolButton(QWidget* parent, QStyle::StandardPixmap icon, bool checkable) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setCheckable(checkable);
    return button;
}

// An invalid colour is how QColorDialog reports a cancel, and it becomes nullopt so that the
// caller changes nothing.
std::optional<int> askColor(int initial) {
    QColor chosen = QColorDialog::getColor(colorFromStored(initial));
    if (!chosen.isValid()) return std::nullopt;
    return storedFromColor(chosen);
}

}  // namespace

// Red sits in the low byte, the reverse of the usual RRGGBB order: 0xFF8040 gives red 64, green
// 128 and blue 255.
QColor colorFromStored(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The shifts bind tighter than the ors, so red 64, green 128, blue 255 gives 0x40 | 0x8000 |
// 0xFF0000 = 0xFF8040. Alpha is dropped.
int storedFromColor(const QColor& color) {
    return color.red() | color.green() << 8 | color.blue() << 16;
}

TFormColorCodeConfig::TFormColorCodeConfig(THolterDatabase& database, GroupNames groupNames,
                                           QWidget* parent)
    : ModalForm(parent),
      demoFolder(platform::executableFolder() / "DemoColores"),
      chooseColor(askColor),
      database(database),
      groupNames(std::move(groupNames)) {
    setWindowTitle(QStringLiteral("Colores de latidos según tipo"));
    auto* layout = new QVBoxLayout(this);
    buildNamePanel(layout);
    buildPages(layout);
    auto* note = new QLabel(
        QStringLiteral("NOTA: Los cambios tomarán efecto la próxima vez que abra un estudio."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto buttons = dialogParts::addOkCancel(*this, *layout);
    btOK = buttons.ok;
    btCancel = buttons.cancel;
    btApply = new QPushButton(QStringLiteral("Aplicar"), this);
    // Apply joins the button row, which has to be the last item of the layout at this point;
    // adding anything between addOkCancel and this line would make the cast hit the wrong item.
    static_cast<QBoxLayout*>(layout->itemAt(layout->count() - 1)->layout())
        ->insertWidget(1, btApply);
    // A save that fails keeps the dialog open with what was chosen.
    connect(btOK, &QPushButton::clicked, this, [this] {
        // guardSlot reports whether the slot ran through, and the dialog closes only then. Apply
        // runs the same handler without closing.
        if (platform::guardSlot([this] { btOKClick(); }))
            done(platform::dialogCode(platform::ModalResult::Ok));
    });
    connect(btApply, &QPushButton::clicked, this,
            platform::guarded(this, &TFormColorCodeConfig::btOKClick));
    // Runs last because it walks the widgets that exist by now; those marked with keepUntranslated
    // hold group names or texts that fillLists has already translated.
    platform::translateWidgetTree(this);
}

TFormColorCodeConfig::~TFormColorCodeConfig() { FormClose(); }

TFormColorCodeConfig::GroupNames TFormColorCodeConfig::groupNamesOf(
    TRawFileHolterDatabase& database) {
    // The lambda keeps a reference, so the database must outlive the returned function. Each name
    // is copied into a string before the next one is requested, and a null pointer ends the walk.
    return [&database] {
        std::vector<std::string> names;
        for (const char* name = database.firstColorGroupName(); name;
             name = database.nextColorGroupName())
            names.emplace_back(name);
        return names;
    };
}

void TFormColorCodeConfig::buildNamePanel(QLayout* layout) {
    auto* row = new QHBoxLayout;
    cbGroupName = new QComboBox(this);
    cbGroupName->setMinimumWidth(200);
    platform::keepUntranslated(cbGroupName);
    sbColorListEdit = toolButton(this, QStyle::SP_FileDialogDetailedView, true);
    sbColorListEdit->setToolTip(QStringLiteral("Renombrar"));
    sbColorListAdd = toolButton(this, QStyle::SP_FileDialogNewFolder, true);
    sbColorListAdd->setToolTip(QStringLiteral("Agregar"));
    sbColorListOk = toolButton(this, QStyle::SP_DialogApplyButton, false);
    sbColorListCl = toolButton(this, QStyle::SP_DialogCancelButton, false);
    SpeedButton3 = toolButton(this, QStyle::SP_TrashIcon, false);
    SpeedButton3->setToolTip(QStringLiteral("Eliminar"));
    row->addWidget(new QLabel(QStringLiteral("Nombre:"), this));
    row->addWidget(cbGroupName, 1);
    for (QToolButton* button :
         {sbColorListEdit, sbColorListAdd, sbColorListOk, sbColorListCl, SpeedButton3})
        row->addWidget(button);
    sbColorListOk->hide();
    sbColorListCl->hide();
    static_cast<QBoxLayout*>(layout)->addLayout(row);
    connect(cbGroupName, &QComboBox::currentIndexChanged, this,
            platform::guarded(this, &TFormColorCodeConfig::cbGroupNameChange));
    // Naming a group writes the colour table.
    const std::pair<QToolButton*, std::function<void()>> nameButtons[] = {
        {sbColorListEdit, [this] { sbColorListEditClick(false); }},
        {sbColorListAdd, [this] { sbColorListEditClick(true); }},
        {sbColorListOk, [this] { sbColorListClClick(true); }},
        {sbColorListCl, [this] { sbColorListClClick(false); }},
    };
    // The array is local to this method, so each connection captures its own copy of the handler.
    for (const auto& [button, click] : nameButtons)
        connect(button, &QToolButton::clicked, this, [slot = click] { platform::guardSlot(slot); });
    connect(SpeedButton3, &QToolButton::clicked, this,
            platform::guarded(this, &TFormColorCodeConfig::SpeedButton3Click));
}

void TFormColorCodeConfig::buildPages(QLayout* layout) {
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    PageControl1 = new QTabWidget(this);
    for (int page = 0; page < 3; ++page) {
        colorLists[page] = new QListWidget(this);
        colorLists[page]->setIconSize(QSize(24, 14));
        colorLists[page]->setLayoutDirection(Qt::RightToLeft);  // swatch at the right
        platform::keepUntranslated(colorLists[page]);
        PageControl1->addTab(colorLists[page], QString::fromUtf8(pageTitles[page]));
        // A double click goes through the same handler as the button, which works on the current
        // row of the current page.
        connect(colorLists[page], &QListWidget::itemDoubleClicked, this,
                platform::guarded(this, &TFormColorCodeConfig::btChangeColorClick));
    }
    colorLists[0]->setToolTip(QString::fromUtf8(colorHint));
    auto* hint = new QLabel(QString::fromUtf8(colorHint), this);
    // Plain text keeps the angle brackets around "Color..." from being taken for a markup tag.
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    btChangeColor = new QPushButton(QStringLiteral("Color..."), this);
    PageControl1->setMinimumWidth(PageControl1->tabBar()->sizeHint().width() + 8);
    left->addWidget(PageControl1, 1);
    left->addWidget(hint);
    left->addWidget(btChangeColor, 0, Qt::AlignLeft);
    auto* strip = new QGroupBox(QStringLiteral("Revisión"), this);
    auto* stripLayout = new QVBoxLayout(strip);
    ecgDisplay = new TLinearEcgDisplay(strip);
    ecgDisplay->setMinimumSize(360, 240);
    stripLayout->addWidget(ecgDisplay);
    row->addLayout(left, 1);
    row->addWidget(strip, 2);
    static_cast<QBoxLayout*>(layout)->addLayout(row, 1);
    connect(btChangeColor, &QPushButton::clicked, this,
            platform::guarded(this, &TFormColorCodeConfig::btChangeColorClick));
}

void TFormColorCodeConfig::showEvent(QShowEvent* event) {
    ModalForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Loading again then would reset the selected group and reopen the demo.
    if (!event->spontaneous()) FormShow();
}

void TFormColorCodeConfig::done(int result) {
    FormClose();
    ModalForm::done(result);
}

// Opens the demo in order of dependence: the beats need the signal, and the classification needs
// both. The record describes the recording's format as text fields, 3 channels at 250 samples per
// second.
void TFormColorCodeConfig::openDemo() {
    THolterDatabase::StudyData record;
    record.ECGResolution = platform::formatInt(8);
    record.ECGChannels = platform::formatInt(3);
    record.ECGSamplingRate = platform::formatInt(250);
    record.ECGGainMin = platform::formatInt(0);  // zero gives the built-in range
    record.ECGGainMax = platform::formatInt(0);
    // A missing or damaged demo recording leaves the strip empty.
    try {
        demoSignal = database.openSignal((demoFolder / "demoColores.ecg").string(), record);
        demoBeats =
            database.openBeatList(demoSignal.get(), (demoFolder / "demoColores.beats").string());
        demoClasses = database.openBeatClassification(demoSignal.get(), demoBeats.get(),
                                                      (demoFolder / "demoColores.class").string());
    } catch (const std::exception&) {
        // The failure may come after the signal or the beats were opened, so FormClose releases
        // whatever part was reached.
        FormClose();
        return;
    }
    ecgDisplay->setSignal(demoSignal.get());
    ecgDisplay->setBeatList(demoBeats.get());
    ecgDisplay->setBeatClassification(demoClasses.get());
    ecgDisplay->setStartTime(0.0);
    ecgDisplay->setViewTime(3.0);
    ecgDisplay->setHeightUnit(3.0);
    // Starts at 1 so that the first channel stays as it is; with three channels, 1 and 2 are
    // hidden.
    for (int channel = 1; demoSignal && channel < demoSignal->getChannelCount(); ++channel)
        ecgDisplay->setVisibleChannel(channel, false);
}

// Signals of the name box are blocked while it is refilled, since clear, addItem and
// setCurrentIndex would each trigger cbGroupNameChange on a half-built list. The one direct call
// at the end loads the group, after the demo is open.
void TFormColorCodeConfig::FormShow() {
    QSignalBlocker block(cbGroupName);
    cbGroupName->clear();
    for (const std::string& name : groupNames()) cbGroupName->addItem(qtText::toQString(name));
    // MatchFixedString without the case flag ignores case. A stored name that is not in the list
    // gives -1, and the first group is selected instead.
    int index = cbGroupName->findText(
        qtText::toQString(database.readConfigValue(settingKeys::colorGroup)), Qt::MatchFixedString);
    cbGroupName->setCurrentIndex(index < 0 ? 0 : index);
    openDemo();
    cbGroupNameChange();
}

// Takes the raw pointers away from the display before their owners let go, then releases in the
// reverse order of openDemo. It can run more than once, from a failed openDemo, done and the
// destructor, so it has to cope with members that are already null.
void TFormColorCodeConfig::FormClose() {
    ecgDisplay->setBeatClassification(nullptr);
    ecgDisplay->setBeatList(nullptr);
    ecgDisplay->setSignal(nullptr);
    demoClasses.reset();
    demoBeats.reset();
    if (demoSignal) database.closeSignal(std::move(demoSignal));
}

// Gives the lists in page order, or three null pointers without a group, which callers must check.
// The pointers lead into currentGroup and are good only as long as that group is.
std::array<TNameValueList*, 3> TFormColorCodeConfig::groupLists() const {
    if (!currentGroup) return {};
    return {&currentGroup->colorBase, &currentGroup->colorPoint, &currentGroup->colorClass};
}

// Adds one row per entry, in entry order, because btChangeColorClick uses the row number as an
// index into the entries. An entry without a readable colour therefore still gets its row, just
// without a swatch.
void TFormColorCodeConfig::fillLists() {
    auto lists = groupLists();
    for (int page = 0; page < 3; ++page) {
        colorLists[page]->clear();
        if (!lists[page]) continue;
        for (const auto& [name, value] : lists[page]->entries()) {
            auto color = EcgColorData::colorValue(*lists[page], name);
            auto* item = new QListWidgetItem(qtText::tr(name), colorLists[page]);
            if (color) item->setIcon(swatch(colorFromStored(*color)));
        }
    }
}

// Sends the colours of all three lists under their untranslated names and refreshes the strip once
// at the end. Entries without a colour value are not sent.
void TFormColorCodeConfig::applyGroupToStrip() {
    for (TNameValueList* list : groupLists()) {
        if (!list) continue;
        for (const auto& [name, value] : list->entries())
            if (auto color = EcgColorData::colorValue(*list, name))
                ecgDisplay->setColorCode(name, *color);
    }
    ecgDisplay->updateGraphic();
}

void TFormColorCodeConfig::cbGroupNameChange() {
    // The text may be a half-typed name here, and looking it up would replace currentGroup in the
    // middle of a rename or an add.
    if (sbColorListEdit->isChecked() || sbColorListAdd->isChecked()) return;
    currentGroup = database.findColorGroup(qtText::toStdString(cbGroupName->currentText()));
    fillLists();
    applyGroupToStrip();
}

void TFormColorCodeConfig::btChangeColorClick() {
    int page = PageControl1->currentIndex();
    TNameValueList* list = groupLists()[static_cast<std::size_t>(page)];
    int row = colorLists[page]->currentRow();
    if (!list || row < 0) return;
    // The key comes from the entries and not from the item, whose text is translated. It is a
    // copy, so it does not depend on the list while setValue changes it.
    std::string name = list->entries().at(static_cast<std::size_t>(row)).first;
    // An entry without a colour opens the chooser at 0, which is black.
    auto chosen = chooseColor(EcgColorData::colorValue(*list, name).value_or(0));
    if (!chosen) return;
    // Stored as decimal text: pure red is 255 and becomes "255", pure blue is 16711680.
    list->setValue(name, std::to_string(*chosen));
    colorLists[page]->item(row)->setIcon(swatch(colorFromStored(*chosen)));
    ecgDisplay->setColorCode(name, *chosen);
    ecgDisplay->updateGraphic();
}

// Switches name editing on for the pressed toggle, or off when given nullptr. Everything but the
// name box, its confirm and cancel buttons and the pressed toggle is disabled meanwhile, so
// neither the group nor the dialog's other buttons can be used until the name is settled.
void TFormColorCodeConfig::setNameEditing(QToolButton* pressed) {
    bool editing = pressed != nullptr;
    for (QWidget* child : findChildren<QWidget*>())
        if (!child->isWindow() && child != cbGroupName && child != sbColorListOk &&
            child != sbColorListCl && child != pressed && !child->isAncestorOf(cbGroupName) &&
            !cbGroupName->isAncestorOf(child))
            child->setEnabled(!editing);
    sbColorListOk->setVisible(editing);
    sbColorListCl->setVisible(editing);
    cbGroupName->setEditable(editing);
    // The line edit exists only while the box is editable. NoInsert stops the Enter key from
    // adding the typed text as an item, which would bypass acceptTypedName.
    if (editing) {
        cbGroupName->lineEdit()->setMaxLength(maxGroupNameLength);
        cbGroupName->setInsertPolicy(QComboBox::NoInsert);
    }
    cbGroupName->setFocus();
}

void TFormColorCodeConfig::sbColorListEditClick(bool adding) {
    QToolButton* button = adding ? sbColorListAdd : sbColorListEdit;
    // Remembered so that a cancel can return to this row, a rename knows which row to change and
    // an add knows which group to start from.
    savedIndex = cbGroupName->currentIndex();
    savedName = qtText::toStdString(cbGroupName->currentText());
    // The button has already toggled when clicked arrives, so unchecked means a second press,
    // which counts as a cancel.
    if (!button->isChecked()) {
        sbColorListClClick(false);
        return;
    }
    setNameEditing(button);
    // Must follow setNameEditing, as setEditText needs an editable box. A rename keeps the old
    // name there as a starting point.
    if (adding) cbGroupName->setEditText(QString());
}

bool TFormColorCodeConfig::acceptTypedName(const std::string& name) {
    QString typed = qtText::toQString(name);
    bool taken = false;
    // A rename skips its own row, so changing "base" to "Base" is accepted, while an add is
    // compared with every row. Case is ignored: with "Base" in the list, adding "BASE" is refused.
    for (int index = 0; index < cbGroupName->count(); ++index)
        if ((sbColorListAdd->isChecked() || index != savedIndex) &&
            cbGroupName->itemText(index).compare(typed, Qt::CaseInsensitive) == 0)
            taken = true;
    if (!typed.trimmed().isEmpty() && !taken) return true;
    platform::userPrompt().information(
        platform::translate(taken ? "Ya existe una configuración de colores con ese nombre."
                                  : "Debe ingresar un nombre válido"));
    cbGroupName->setFocus();
    return false;
}

void TFormColorCodeConfig::sbColorListClClick(bool confirm) {
    // Read first, because making the box read-only again discards the line edit and the typed text
    // with it.
    std::string typed = qtText::toStdString(cbGroupName->currentText());
    if (confirm && !acceptTypedName(typed)) return;
    bool adding = sbColorListAdd->isChecked();
    // Added before the editing ends: a write that fails leaves the typed name
    // to confirm again or cancel.
    if (confirm && adding) database.addColorGroup(savedName, typed);
    // Both toggles must be off before the final cbGroupNameChange, which returns at once while
    // either is checked.
    sbColorListEdit->setChecked(false);
    sbColorListAdd->setChecked(false);
    QSignalBlocker block(cbGroupName);
    cbGroupName->setEditable(false);
    if (confirm && !adding) {
        // The row text and the group's name change together, since the lookup that follows goes by
        // the row text.
        cbGroupName->setItemText(savedIndex, qtText::toQString(typed));
        if (currentGroup) currentGroup->name = typed;
    } else if (confirm && adding) {
        cbGroupName->addItem(qtText::toQString(typed));
        // Selects the new last row: with two groups before, the count is now 3 and the index 2. A
        // cancel keeps the index saved at the start.
        savedIndex = cbGroupName->count() - 1;
    }
    cbGroupName->setCurrentIndex(savedIndex);
    setNameEditing(nullptr);
    cbGroupNameChange();
}

void TFormColorCodeConfig::SpeedButton3Click() {
    if (!platform::userPrompt().askYesNo(
            platform::translate("Desea eliminar esta configuración de colores?"),
            platform::attention(platform::PromptIcon::Question)))
        return;
    // The last group stays, so that the box has a name left to select.
    if (cbGroupName->count() <= 1) return;
    int index = cbGroupName->currentIndex();
    // currentGroup was looked up under the name deleted here, so nothing may use it until
    // cbGroupNameChange at the end replaces it.
    database.deleteColorGroup(qtText::toStdString(cbGroupName->currentText()));
    QSignalBlocker block(cbGroupName);
    cbGroupName->removeItem(index);
    // Keeps the position, or steps back from the end: removing index 2 of three leaves two rows,
    // and min(2, 1) selects 1.
    cbGroupName->setCurrentIndex(std::min(index, cbGroupName->count() - 1));
    // Written straight away so that the setting does not go on naming the deleted group if the
    // dialog is then cancelled.
    database.writeConfigValue(settingKeys::colorGroup,
                              qtText::toStdString(cbGroupName->currentText()));
    cbGroupNameChange();
}

void TFormColorCodeConfig::btOKClick() {
    // The table goes first: if saving throws, the group setting is left alone and guardSlot keeps
    // the dialog open.
    database.saveColorTable();
    database.writeConfigValue(settingKeys::colorGroup,
                              qtText::toStdString(cbGroupName->currentText()));
    cbGroupName->setFocus();
}
