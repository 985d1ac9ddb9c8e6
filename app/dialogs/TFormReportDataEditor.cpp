/*
 * Edits replacement texts for report values in a two-column grid. Showing the dialog runs
 * FormShow, which rebuilds the rows from the report data; accepting runs btOKClick, which walks
 * the same rows and writes the cells back before saving. The two share rowKeys, where the key at
 * an index belongs to the grid row of that index, so the rows must keep the order in which they
 * were filled. The report data has to be set before the dialog is shown.
 */
#include "app/dialogs/TFormReportDataEditor.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/settings/DialogParts.h"
#include "model/THolterReportData.h"
#include "platform/Errors.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qtcore/QtText.h"
#include "report/ReportKeys.h"

namespace {

// Blanks and control characters (codes up to 32) off both ends.
std::string trimControls(const std::string& text) {
    // Where char is signed, the cast keeps UTF-8 bytes above 127, as in accented letters, from
    // comparing as negative and being trimmed.
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    // With nothing but blanks, first is the end and last the beginning, so the result is empty.
    // For " ab " they stand at 1 and 3, giving "ab".
    return first < last ? std::string(first, last) : std::string();
}

}  // namespace

TFormReportDataEditor::TFormReportDataEditor(QWidget* parent) : ModalForm(parent) {
    setWindowTitle("Modificación de datos del informe");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        "Puede ingresar cualquier texto o valor en aquellos campos que desea modificar.", this));
    layout->addWidget(new QLabel(
        "Para utilizar el valor original obtenido por la aplicación deje el campo en blanco.",
        this));
    dataGrid = new QTableWidget(0, 2, this);
    dataGrid->horizontalHeader()->hide();
    dataGrid->verticalHeader()->hide();
    dataGrid->verticalHeader()->setDefaultSectionSize(18);
    dataGrid->setColumnWidth(0, 300);
    dataGrid->setColumnWidth(1, 100);
    dataGrid->setMinimumSize(425, 249);
    layout->addWidget(dataGrid, 1);
    auto buttons = dialogParts::addOkCancel(*this, *layout);
    btOK = buttons.ok;
    btCancel = buttons.cancel;
    connect(btOK, &QPushButton::clicked, this, [this] {
        platform::guardSlot([this] { btOKClick(); });
        done(platform::dialogCode(platform::ModalResult::Ok));
    });
    resize(441, 345);
}

void TFormReportDataEditor::showEvent(QShowEvent* event) {
    ModalForm::showEvent(event);
    platform::guardSlot([this] { FormShow(); });
}

void TFormReportDataEditor::FormShow() {
    if (reportData == nullptr)
        throw EFormError("TFormReportDataEditor : reportData no fue asignado");
    // Keys and rows are cleared together, so a second showing does not append to the first.
    rowKeys.clear();
    dataGrid->setRowCount(0);
    for (std::size_t index = 0; index < reportValueKeys.size(); ++index) {
        const std::string key(reportValueKeys[index]);
        const int row = int(rowKeys.size());
        rowKeys.push_back(key);
        dataGrid->setRowCount(row + 1);
        // Descriptions are taken by the index of the key, so both lists must keep the same order.
        auto* description =
            new QTableWidgetItem(qtText::tr(report::reportValueDescriptions()[index]));
        // Without the editable flag the description is read-only; the value cell keeps the default
        // flags and accepts typing.
        description->setFlags(Qt::ItemIsEnabled);
        description->setBackground(palette().button());
        dataGrid->setItem(row, 0, description);
        const std::string stored = reportData->hasUserData(key) ? reportData->getUserData(key) : "";
        dataGrid->setItem(row, 1, new QTableWidgetItem(qtText::toQString(stored)));
    }
}

// A cell still being edited is committed first, so what was typed counts.
void TFormReportDataEditor::btOKClick() {
    dataGrid->setCurrentIndex(QModelIndex());  // commits an open cell editor
    for (std::size_t row = 0; row < rowKeys.size(); ++row) {
        const QTableWidgetItem* cell = dataGrid->item(int(row), 1);
        const std::string text = cell ? trimControls(qtText::toStdString(cell->text())) : "";
        if (text.empty())
            reportData->removeUserData(rowKeys[row]);
        else
            reportData->setUserData(rowKeys[row], text);
    }
    reportData->save();
}
