/*
 * Lists the recordings of one folder and imports the rows the user selects. The folder comes from
 * the stored option at the first showing or from the folder chooser, and both ways end in
 * searchFiles, which puts it in the label and refills the list. The label is the only place the
 * current folder is kept, so folder() and pathOf depend on its text. Subclasses decide which names
 * are tried, fill each row and import it; btImportClick runs them over the selection and acts on
 * each outcome.
 */
#include "app/dialogs/TRecordingListForm.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <vector>

#include "platform/door/HeldFolders.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/wait/WaitCursor.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qt/windows/WindowOptions.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"

namespace {

QPushButton* button(const char* caption, QWidget* parent) {
    auto* made = new QPushButton(QString::fromUtf8(caption), parent);
    made->setMinimumWidth(75);
    return made;
}

}  // namespace

TRecordingListForm::TRecordingListForm(std::string section, std::string browseCaption,
                                       QWidget* parent)
    : ModalForm(parent), section(std::move(section)), browseCaption(std::move(browseCaption)) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    btSearch = button("Buscar archivos en...", this);
    labelImportDir = new QLabel(QStringLiteral("------------------"), this);
    QFont bold = labelImportDir->font();
    bold.setBold(true);
    labelImportDir->setFont(bold);
    // The text here is data: folder() reads it back to build paths, so a translation of the widget
    // tree must leave it alone.
    platform::keepUntranslated(labelImportDir);
    top->addWidget(btSearch);
    top->addWidget(labelImportDir, 1);
    layout->addLayout(top);
    fileList = new QTreeWidget(this);
    fileList->setRootIsDecorated(false);
    fileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileList->setHeaderLabels(
        {QStringLiteral("Archivo"), QStringLiteral("Paciente"), QStringLiteral("Fecha/hora ")});
    fileList->setColumnWidth(0, 100);
    fileList->setColumnWidth(1, 160);
    fileList->setColumnWidth(2, 120);
    layout->addWidget(fileList, 1);
    auto* bottom = new QHBoxLayout;
    btImport = button("Importar", this);
    btImport->setDefault(true);
    btClose = button("Cerrar", this);
    bottom->addStretch(1);
    bottom->addWidget(btImport);
    bottom->addWidget(btClose);
    layout->addLayout(bottom);
    resize(463, 280);
    connect(btSearch, &QPushButton::clicked, this,
            platform::guarded(this, &TRecordingListForm::btSearchClick));
    connect(btImport, &QPushButton::clicked, this,
            platform::guarded(this, &TRecordingListForm::btImportClick));
    connect(btClose, &QPushButton::clicked, this,
            [this] { done(platform::dialogCode(platform::ModalResult::Cancel)); });
    // The double click goes by the selection, as the button does, not by the row under the mouse.
    connect(fileList, &QTreeWidget::itemDoubleClicked, this,
            platform::guarded(this, &TRecordingListForm::fileListDblClick));
}

void TRecordingListForm::showEvent(QShowEvent* event) {
    ModalForm::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimizing; listing
    // again then would drop the user's selection.
    if (!event->spontaneous()) FormShow();
}

void TRecordingListForm::FormShow() {
    const std::string home = qtText::toStdString(QDir::homePath());
    searchFiles(platform::WindowOptions().readString(section, "LastLocation", home));
}

void TRecordingListForm::btSearchClick() {
    const auto chosen = platform::userPrompt().chooseFolder(platform::translate(browseCaption), {});
    if (!chosen) return;
    // Listed before it is stored, so a folder whose listing throws is not remembered. A cancelled
    // chooser changes neither the list nor the option.
    searchFiles(*chosen);
    platform::WindowOptions().writeString(section, "LastLocation", *chosen);
}

std::string TRecordingListForm::folder() const {
    return qtText::toStdString(labelImportDir->text());
}

// The flags are weighed in order: imported settles it alone, and keptAcquired counts only with
// folderRefused. So false, false, true gives NotImported, while false, true, true gives
// KeptThenRefused.
TRecordingListForm::RowImport TRecordingListForm::importedBy(bool imported, bool folderRefused,
                                                             bool keptAcquired) {
    if (imported) return RowImport::Imported;
    if (!folderRefused) return RowImport::NotImported;
    return keptAcquired ? RowImport::KeptThenRefused : RowImport::FolderRefused;
}

// Joins the label's folder with the row's first column, so it holds only for rows of the current
// listing: folder "/data" and file "a.dat" give "/data/a.dat".
std::string TRecordingListForm::pathOf(const QTreeWidgetItem& row) const {
    return (std::filesystem::path(folder()) / qtText::toStdString(row.text(0))).string();
}

// Regular files only, in the order the file system gives them; a file
// that cannot be read gets no row.
void TRecordingListForm::searchFiles(const std::string& listed) {
    const platform::WaitCursor cursor;
    // Set before the rows are made, so that folder() already names the new folder while listFile
    // runs.
    labelImportDir->setText(qtText::toQString(listed));
    fileList->clear();
    std::error_code error;
    // With the error code, a folder that cannot be opened yields no entries instead of an
    // exception, and the list stays empty.
    for (const auto& entry : std::filesystem::directory_iterator(listed, error)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(error) || !isCandidate(name)) continue;
        // The row belongs to this pointer until the list takes it over, so one that listFile turns
        // down is deleted here.
        auto row = std::make_unique<QTreeWidgetItem>();
        row->setText(0, qtText::toQString(name));
        if (listFile(entry.path().string(), *row)) fileList->addTopLevelItem(row.release());
    }
}

void TRecordingListForm::btImportClick() {
    // Gathered before the first import because the loop deselects rows as it goes; walking by
    // index keeps the list's order.
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0; i < fileList->topLevelItemCount(); ++i)
        if (fileList->topLevelItem(i)->isSelected()) rows.push_back(fileList->topLevelItem(i));
    if (rows.empty()) return;
    std::string failed;
    for (QTreeWidgetItem* row : rows) {
        const RowImport outcome = importRow(*row);
        // Another import now would wait for the folder again: the road told
        // the refusal, in one box, and the rows not imported stay selected;
        // a file whose study was stored is in the database, not to be
        // imported twice.
        if (outcome == RowImport::KeptThenRefused) row->setSelected(false);
        // Leaves without the closing message, even when earlier rows were imported or had failed.
        if (outcome == RowImport::FolderRefused || outcome == RowImport::KeptThenRefused) return;
        if (outcome == RowImport::NotImported) {
            // The database's folder lost: the road told so, and nothing more
            // can be imported nor reported as imported; the list goes with it.
            if (!platform::heldFolders::allHeld()) {
                done(platform::dialogCode(platform::ModalResult::Cancel));
                return;
            }
            failed += (failed.empty() ? "" : ", ") + qtText::toStdString(row->text(0));
        }
        // Reached by imported and failed rows alike, so a failed file must be selected again to be
        // retried.
        row->setSelected(false);
    }
    if (failed.empty())
        platform::userPrompt().information(platform::translate("Los estudios han sido importados"));
    else
        platform::userPrompt().information(
            platform::translate("No se pudieron importar los estudios de: ") + failed);
    fileList->setFocus();
}
