/*
 * Edits the list of report letterheads and keeps the settings of the default one in step with it.
 * While the dialog is open the tree widget is the working copy: FormShow fills it from
 * database.headings, and storeTable writes it back and calls saveTable after an add, edit, delete
 * or change of default. Selecting a row copies it into the edit panel, whose fields are the source
 * for new and changed rows. setEditMode enables either the list or the edit panel, so the row
 * being edited cannot change under the user.
 */
#include "app/settings/TFormInstitutionDataConfig.h"

#include <QByteArray>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "app/settings/DialogParts.h"
#include "model/LetterheadSettings.h"
#include "model/SettingKeys.h"
#include "model/THolterDatabase.h"
#include "platform/Errors.h"
#include "platform/files/FileReads.h"
#include "platform/files/Folders.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"

namespace {

// Column order of lvHeadings. The header labels in buildList and the values array in writeRow
// follow this order, so a new column has to be added in all three places. The first four are
// visible; from logoColumn on they are hidden and only carry data.
enum Column {
    nameColumn,
    departmentColumn,
    data0Column,
    data1Column,
    logoColumn,
    signColumn,
    printSignColumn
};

// Item data role on nameColumn that holds the record's selected flag as text, since that flag has
// no column of its own.
constexpr int selectedRole = Qt::UserRole;

QString text(const std::string& value) { return qtText::toQString(value); }

// The picture in the file, in the format its bytes show (as the report reads
// it); a null image when there is none, or the file cannot be read now.
QImage pictureIn(const std::string& path) {
    try {
        const std::optional<std::string> bytes = platform::readEntireFile(path);
        return bytes ? QImage::fromData(QByteArray::fromStdString(*bytes)) : QImage();
    } catch (const EFileUnreadable&) {
        return QImage();
    }
}

}  // namespace

// The scaled picture keeps its proportions inside the label, so the label needs its final size
// before this is called. In the 120 x 80 labels of pictureRow a 100 x 100 picture becomes 80 x 80,
// and a 250 x 80 one is limited by its width to 120 x 38. Smaller pictures are enlarged in the
// same way.
void previewPicture(QLabel* image, const std::string& path) {
    const QImage picture = pictureIn(path);
    if (picture.isNull()) {
        // The old pixmap is dropped as well as hidden, so that a later show() cannot bring back
        // the picture of another record.
        image->clear();
        image->hide();
        return;
    }
    image->setPixmap(QPixmap::fromImage(picture).scaled(image->size(), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
    image->show();
}

// The database is kept by reference and must outlive the dialog. saveTable must hold a callable,
// because storeTable calls it without testing it.
TFormInstitutionDataConfig::TFormInstitutionDataConfig(THolterDatabase& database,
                                                       std::function<void()> saveTable,
                                                       QWidget* parent)
    : ModalForm(parent), database(database), saveTable(std::move(saveTable)) {
    setWindowTitle(QStringLiteral("Datos institucionales"));
    auto* layout = new QVBoxLayout(this);
    listPanel = new QWidget(this);
    editPanel = new QWidget(this);
    buildList(listPanel);
    buildEditPanel(editPanel);
    layout->addWidget(listPanel);
    layout->addWidget(editPanel);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    btClose = new QPushButton(QStringLiteral("Cerrar"), this);
    closeRow->addWidget(btClose);
    layout->addLayout(closeRow);
    connect(btClose, &QPushButton::clicked, this,
            [this] { done(platform::dialogCode(platform::ModalResult::Cancel)); });
    // Runs after both panels and the close button exist, since the captions are set as plain
    // Spanish literals and are translated here by walking the finished widgets.
    platform::translateWidgetTree(this);
    // Comes last because it walks the children of editPanel and touches the list and its row
    // buttons, which must all have been created.
    setEditMode(false);
}

// Builds the list with its four buttons and connects them. The buttons are children of the panel,
// so disabling listPanel in setEditMode blocks them together with the list.
void TFormInstitutionDataConfig::buildList(QWidget* panel) {
    auto* layout = new QGridLayout(panel);
    layout->addWidget(new QLabel(QStringLiteral("Datos del membrete del informe"), panel), 0, 0, 1,
                      4);
    lvHeadings = new QTreeWidget(panel);
    lvHeadings->setRootIsDecorated(false);
    lvHeadings->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvHeadings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Header captions are not reached by the widget-tree translation.
    lvHeadings->setHeaderLabels({qtText::tr("Nombre de la institución"),
                                 qtText::tr("Departamento / servicio / responsable"),
                                 qtText::tr("Datos adicionales (línea 1)"),
                                 qtText::tr("Datos adicionales (Línea 2)"), QStringLiteral("Logo"),
                                 QStringLiteral("Sign"), QStringLiteral("default")});
    for (int column = nameColumn; column <= data1Column; ++column)
        lvHeadings->setColumnWidth(column, 200);
    // The hidden columns let rowRecord rebuild a complete HeadingData from the item alone, with no
    // lookup in the database.
    for (int column = logoColumn; column <= printSignColumn; ++column)
        lvHeadings->setColumnHidden(column, true);
    lvHeadings->setMinimumSize(640, 140);
    layout->addWidget(lvHeadings, 1, 0, 1, 4);
    btAdd = new QPushButton(QStringLiteral("Agregar"), panel);
    btDefault = new QPushButton(QStringLiteral("Predeterminado"), panel);
    btDel = new QPushButton(QStringLiteral("Eliminar"), panel);
    btEdit = new QPushButton(QStringLiteral("Editar"), panel);
    // Sets the order on screen, which differs from the order of creation: each button goes to the
    // grid column of its index, in the row below the list.
    QPushButton* buttons[] = {btAdd, btEdit, btDel, btDefault};
    for (int index = 0; index < 4; ++index) layout->addWidget(buttons[index], 2, index);
    connect(lvHeadings, &QTreeWidget::itemSelectionChanged, this,
            platform::guarded(this, &TFormInstitutionDataConfig::lvHeadingsSelectItem));
    connect(btAdd, &QPushButton::clicked, this,
            platform::guarded(this, &TFormInstitutionDataConfig::btAddClick));
    connect(btEdit, &QPushButton::clicked, this,
            platform::guarded(this, &TFormInstitutionDataConfig::btEditClick));
    connect(btDel, &QPushButton::clicked, this,
            platform::guarded(this, &TFormInstitutionDataConfig::btDelClick));
    connect(btDefault, &QPushButton::clicked, this,
            platform::guarded(this, &TFormInstitutionDataConfig::btDefaultClick));
}

// Appends a caption, a read-only path field with its chooser button, and a size hint as three new
// grid rows, with the preview beside them. Returns the path field and hands the preview and the
// button back through the reference parameters; the caller connects the button.
QLineEdit* TFormInstitutionDataConfig::pictureRow(QWidget* panel, const char* caption,
                                                  const char* size, QLabel*& image,
                                                  QPushButton*& chooser) {
    // The cast is unchecked, so the panel must already have a QGridLayout, as buildEditPanel gives
    // it.
    auto* grid = static_cast<QGridLayout*>(panel->layout());
    // Read once before anything is added, because rowCount() grows with each widget placed further
    // down. The fields above use rows 0 to 5, so the logo block starts at row 6 and, as its
    // preview spans three rows, the signature block starts at row 9.
    int row = grid->rowCount();
    auto* path = new QLineEdit(panel);
    // The path changes through choosePicture, showRecord or clearFields, not by typing, so the
    // preview can be updated along with it.
    path->setReadOnly(true);
    chooser = new QPushButton(QStringLiteral("..."), panel);
    chooser->setMaximumWidth(32);
    image = new QLabel(panel);
    image->setFixedSize(120, 80);
    image->setFrameShape(QFrame::StyledPanel);
    image->setAlignment(Qt::AlignCenter);
    grid->addWidget(new QLabel(QString::fromUtf8(caption), panel), row, 0, 1, 2);
    grid->addWidget(path, row + 1, 0);
    grid->addWidget(chooser, row + 1, 1);
    grid->addWidget(image, row, 2, 3, 1);
    grid->addWidget(new QLabel(QString::fromUtf8(size), panel), row + 2, 0);
    return path;
}

void TFormInstitutionDataConfig::buildEditPanel(QWidget* panel) {
    auto* grid = new QGridLayout(panel);
    editInstitutionName = new QLineEdit(panel);
    editDepartment = new QLineEdit(panel);
    memoData = new QPlainTextEdit(panel);
    // Without wrapping, a line on screen is a line of text, which keeps the limit of two lines in
    // memoDataChange plain to the user.
    memoData->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoData->setFixedHeight(52);
    grid->addWidget(new QLabel(QStringLiteral("Nombre de la institución"), panel), 0, 0, 1, 2);
    grid->addWidget(editInstitutionName, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Departamento / servicio / responsable"), panel), 2,
                    0, 1, 2);
    grid->addWidget(editDepartment, 3, 0, 1, 2);
    grid->addWidget(
        new QLabel(QStringLiteral("Datos adicionales (dirección, teléfono, etc) - hasta 2 líneas"),
                   panel),
        4, 0, 1, 2);
    grid->addWidget(memoData, 5, 0, 1, 2);
    QPushButton* logoChooser = nullptr;
    QPushButton* signChooser = nullptr;
    editLogo = pictureRow(panel, "Logo de la institución - archivo de imagen", "100 x 100 ppp",
                          imgLogo, logoChooser);
    editSign = pictureRow(panel, "Rúbrica del informe - archivo de imagen", "250 x 80 ppp", imgSign,
                          signChooser);
    cbSign = new QCheckBox(QStringLiteral("Imprimir rúbrica"), panel);
    // rowCount() is the next free row here: 12 for the check box after the two picture blocks,
    // then 13 for the buttons.
    grid->addWidget(cbSign, grid->rowCount(), 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btOK = new QPushButton(QStringLiteral("Aceptar"), panel);
    btOK->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancelar"), panel);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    grid->addLayout(buttons, grid->rowCount(), 0, 1, 3);
    connect(logoChooser, &QPushButton::clicked, this,
            platform::guarded(this, &TFormInstitutionDataConfig::Button1Click));
    connect(signChooser, &QPushButton::clicked, this,
            platform::guarded(this, &TFormInstitutionDataConfig::Button2Click));
    connect(memoData, &QPlainTextEdit::textChanged, this,
            platform::guarded(this, &TFormInstitutionDataConfig::memoDataChange));
    connect(btOK, &QPushButton::clicked, this,
            platform::guarded(this, &TFormInstitutionDataConfig::btOKClick));
    connect(btCancel, &QPushButton::clicked, this,
            platform::guarded(this, &TFormInstitutionDataConfig::btCancelClick));
}

// A spontaneous show event comes from the window system, for example when a minimized window is
// restored. Reloading then would throw away an edit in progress, so the list is filled only when
// the program shows the dialog.
void TFormInstitutionDataConfig::showEvent(QShowEvent* event) {
    ModalForm::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// The enabled state of the name field doubles as the mode flag, so setEditMode has to keep
// including that field.
bool TFormInstitutionDataConfig::editMode() const { return editInstitutionName->isEnabled(); }

// Switches between browsing and editing by enabling one panel's widgets and disabling the other
// panel. Caption labels are left alone so that they stay readable, while the two preview labels
// follow the mode. OK and Cancel are children of editPanel too, and so work only while editing.
void TFormInstitutionDataConfig::setEditMode(bool on) {
    for (QWidget* child : editPanel->findChildren<QWidget*>())
        if (!qobject_cast<QLabel*>(child) || child == imgLogo || child == imgSign)
            child->setEnabled(on);
    listPanel->setEnabled(!on);
    // Focus is set after the enabling above, because a disabled widget does not take the focus.
    if (on)
        editInstitutionName->setFocus();
    else
        lvHeadings->setFocus();
    enableRowButtons();
}

void TFormInstitutionDataConfig::enableRowButtons() {
    // An item can be current without being selected, so both are tested before the row buttons are
    // offered.
    bool selected = lvHeadings->currentItem() && lvHeadings->currentItem()->isSelected();
    for (QPushButton* button : {btDefault, btEdit, btDel}) button->setEnabled(selected);
}

// Copies a record into its item, column by column in the order of Column, and keeps the selected
// flag in selectedRole. The row is bold exactly when that flag is the text "true", so a change of
// default has to pass through here to show. rowRecord is the inverse.
void TFormInstitutionDataConfig::writeRow(QTreeWidgetItem* item, const HeadingData& record) {
    const std::string values[] = {record.name, record.department, record.data0,    record.data1,
                                  record.logo, record.sign,       record.printSign};
    for (int column = nameColumn; column <= printSignColumn; ++column)
        item->setText(column, text(values[column]));
    item->setData(nameColumn, selectedRole, text(record.selected));
    QFont font = lvHeadings->font();
    font.setBold(record.selected == "true");
    for (int column = nameColumn; column <= printSignColumn; ++column) item->setFont(column, font);
}

// The braces follow the member order of HeadingData, not the column order: the logo is the third
// member but sits in column 4, and data0 is the sixth member but sits in column 2.
HeadingData TFormInstitutionDataConfig::rowRecord(const QTreeWidgetItem* item) const {
    auto column = [item](int index) { return qtText::toStdString(item->text(index)); };
    return {column(nameColumn),
            column(departmentColumn),
            column(logoColumn),
            column(signColumn),
            column(printSignColumn),
            column(data0Column),
            column(data1Column),
            qtText::toStdString(item->data(nameColumn, selectedRole).toString())};
}

// Discards the list's contents and reloads them from database.headings, then leaves the dialog in
// browsing mode with the first row current.
void TFormInstitutionDataConfig::FormShow() {
    lvHeadings->clear();
    for (const HeadingData& record : database.headings)
        writeRow(new QTreeWidgetItem(lvHeadings), record);
    // Making the row current also selects it, which runs lvHeadingsSelectItem and fills the edit
    // fields. With an empty list nothing is selected, and the previews below follow whatever the
    // path fields hold.
    if (lvHeadings->topLevelItemCount() > 0)
        lvHeadings->setCurrentItem(lvHeadings->topLevelItem(0));
    previewPicture(imgLogo, qtText::toStdString(editLogo->text()));
    previewPicture(imgSign, qtText::toStdString(editSign->text()));
    setEditMode(false);
}

void TFormInstitutionDataConfig::showRecord(const HeadingData& record) {
    editInstitutionName->setText(text(record.name));
    editDepartment->setText(text(record.department));
    QStringList lines;
    for (const std::string* line : {&record.data0, &record.data1})
        if (!line->empty()) lines << text(*line);
    memoData->setPlainText(lines.join(QLatin1Char('\n')));
    memoData->moveCursor(QTextCursor::Start);
    editLogo->setText(text(record.logo));
    editSign->setText(text(record.sign));
    // Only the text "1" ticks the box; any other value, including an empty one, leaves it clear.
    cbSign->setChecked(record.printSign == "1");
    previewPicture(imgLogo, record.logo);
    previewPicture(imgSign, record.sign);
}

// Keeps the edit fields equal to the selected row, which btDefaultClick relies on. When the
// selection is removed the fields keep their contents and just the row buttons are updated.
void TFormInstitutionDataConfig::lvHeadingsSelectItem() {
    QTreeWidgetItem* item = lvHeadings->currentItem();
    if (item && item->isSelected()) showRecord(rowRecord(item));
    enableRowButtons();
}

// Empties the fields without touching the list or its selection, so btCancelClick can still go
// back to the row that was selected before.
void TFormInstitutionDataConfig::clearFields() {
    for (QLineEdit* edit : {editDepartment, editInstitutionName, editLogo, editSign}) edit->clear();
    memoData->clear();
    imgLogo->hide();
    imgSign->hide();
    cbSign->setChecked(false);
}

std::string TFormInstitutionDataConfig::memoLine(int index) const {
    QStringList lines = memoData->toPlainText().split(QLatin1Char('\n'));
    // A missing line counts as empty: for the text "A", index 0 gives "A" and index 1 gives an
    // empty string. Splitting an empty text still yields one empty line.
    return index < lines.size() ? qtText::toStdString(lines[index]) : std::string();
}

// Builds a record from the fields in the member order of HeadingData. The selected flag is not a
// field and comes out as "false", so a caller that changes an existing row must put the old flag
// back.
HeadingData TFormInstitutionDataConfig::recordFromFields() const {
    return {qtText::toStdString(editInstitutionName->text()),
            qtText::toStdString(editDepartment->text()),
            qtText::toStdString(editLogo->text()),
            qtText::toStdString(editSign->text()),
            std::string(cbSign->isChecked() ? "1" : "0"),
            memoLine(0),
            memoLine(1),
            std::string("false")};
}

void TFormInstitutionDataConfig::writeSettings(const HeadingData& record) {
    writeLetterheadSettings(database, record);
}

// Replaces database.headings with the rows in list order and then saves. The tree must already
// show the final state, so callers add, rewrite or delete the item first.
void TFormInstitutionDataConfig::storeTable() {
    database.headings.clear();
    for (int row = 0; row < lvHeadings->topLevelItemCount(); ++row)
        database.headings.push_back(rowRecord(lvHeadings->topLevelItem(row)));
    saveTable();
}

// The list keeps its selection while a new record is typed; the row is created only when OK is
// accepted. The adding flag tells btOKClick which of its two branches to take.
void TFormInstitutionDataConfig::btAddClick() {
    clearFields();
    setEditMode(true);
    adding = true;
}

void TFormInstitutionDataConfig::btEditClick() {
    setEditMode(true);
    adding = false;
}

// Restores the fields from the selected row, whose item was not changed by the edit. With no row
// selected there is nothing to restore and the fields are emptied.
void TFormInstitutionDataConfig::btCancelClick() {
    QTreeWidgetItem* item = lvHeadings->currentItem();
    if (item && item->isSelected())
        showRecord(rowRecord(item));
    else
        clearFields();
    setEditMode(false);
}

void TFormInstitutionDataConfig::btOKClick() {
    HeadingData record = recordFromFields();
    if (adding) {
        if (record.name.empty()) {
            dialogParts::refuseField(editInstitutionName, "Debe ingresar un nombre válido");
            // Returns before anything is stored and stays in edit mode, so the typed values are
            // kept.
            return;
        }
        auto* item = new QTreeWidgetItem(lvHeadings);
        // The item is filled before it becomes current, because setCurrentItem triggers
        // lvHeadingsSelectItem, which copies the item back into the fields; an unfilled item would
        // blank them.
        writeRow(item, record);
        lvHeadings->setCurrentItem(item);
    } else if (QTreeWidgetItem* item = lvHeadings->currentItem()) {
        // Taken before writeRow overwrites the item, since both the old name and the old flag are
        // needed below.
        HeadingData before = rowRecord(item);
        // The settings follow the edit when the row is the default, or when its old name is the
        // stored institution name even without the flag. If the setting is "A" and an unflagged
        // row "A" is renamed to "B", the settings are rewritten with "B".
        if (before.selected == "true" ||
            before.name == database.readConfigValue(settingKeys::institutionName))
            writeSettings(record);
        // recordFromFields always reports "false", so without this line editing the default
        // letterhead would take away its default status.
        record.selected = before.selected;
        writeRow(item, record);
    }
    storeTable();
    setEditMode(false);
}

// Marks the current row "true" and the others "false", so exactly one default remains, and
// rewrites each row so that the bold font moves too. The settings are taken from the edit fields,
// which mirror the selected row while the list is active.
void TFormInstitutionDataConfig::btDefaultClick() {
    QTreeWidgetItem* current = lvHeadings->currentItem();
    if (!current) return;
    for (int row = 0; row < lvHeadings->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = lvHeadings->topLevelItem(row);
        HeadingData record = rowRecord(item);
        record.selected = item == current ? "true" : "false";
        writeRow(item, record);
    }
    writeSettings(recordFromFields());
    storeTable();
}

void TFormInstitutionDataConfig::btDelClick() {
    QTreeWidgetItem* item = lvHeadings->currentItem();
    if (!item || !item->isSelected()) return;
    if (!platform::userPrompt().askYesNo(platform::translate("Desea eliminar este rótulo?"),
                                         platform::attention(platform::PromptIcon::Question)))
        return;
    // Deleting the default blanks its settings, with "0" for not printing the signature, and no
    // other row takes its place. The flag has to be read before the item is deleted.
    if (rowRecord(item).selected == "true") writeSettings({"", "", "", "", "0", "", "", ""});
    // Deleting the item also removes it from the tree. Qt may then make a neighbour current and
    // load it into the fields, so the selection and current item are reset next and clearFields
    // runs afterwards.
    delete item;
    lvHeadings->clearSelection();
    lvHeadings->setCurrentItem(nullptr);
    storeTable();
    clearFields();
    lvHeadings->setFocus();
    enableRowButtons();
}

// Lets the user pick an image file and puts its path and preview into the given pair of widgets.
// Nothing is stored until OK; cancelling the file dialog leaves both widgets as they were.
void TFormInstitutionDataConfig::choosePicture(QLineEdit* path, QLabel* image) {
    platform::FileDialogRequest request;
    std::string current = qtText::toStdString(path->text());
    if (platform::fileExists(current)) request.fileName = current;
    // Filters are separated by ";;". The file patterns are kept out of the translated texts, so a
    // translation cannot alter them.
    request.filter = platform::translate("Imágenes") + " (*.bmp *.jpg *.jpeg *.png);;" +
                     platform::translate("Todos los archivos") + " (*)";
    auto chosen = platform::userPrompt().openFile(request);
    if (!chosen) return;
    path->setText(text(*chosen));
    previewPicture(image, *chosen);
}

void TFormInstitutionDataConfig::Button1Click() { choosePicture(editLogo, imgLogo); }

void TFormInstitutionDataConfig::Button2Click() { choosePicture(editSign, imgSign); }

// Limits the memo to the two lines a record can hold: "a", "b", "c" on three lines becomes "a",
// "b". A line break typed after the second line is removed as well, because it starts an empty
// third line.
void TFormInstitutionDataConfig::memoDataChange() {
    if (trimmingMemo) return;
    QStringList lines = memoData->toPlainText().split(QLatin1Char('\n'));
    if (lines.size() <= 2) return;
    // setPlainText emits textChanged and so re-enters this method; the flag makes that nested call
    // return at once.
    trimmingMemo = true;
    memoData->setPlainText(lines.mid(0, 2).join(QLatin1Char('\n')));
    // Replacing the text moves the cursor to the start, so it is put back at the end where the
    // user was most likely typing.
    memoData->moveCursor(QTextCursor::End);
    trimmingMemo = false;
}
