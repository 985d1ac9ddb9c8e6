/*
 * Moves the texts of one patient record between `patientData` and a row of line edits. The caller
 * sets `newPatientMode` and `patientData` before showing the dialog; the show event fills the
 * edits, and accepting copies them back before the dialog closes. Both directions run through
 * visitFields(), whose index ties a record field to its place in `edits`.
 */
#include "app/dialogs/TFormPatientData.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "app/dialogs/RecordText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"

namespace limits = recordText::limits;

namespace {

// Each field with the index of its edit (tab order).
template <class Record, class Visit>
void visitFields(Record& record, Visit visit) {
    // The index is also the position in the constructor's `places` table and in `edits`, so a
    // field that moves here has to move there too, or its text lands under another caption.
    visit(0, record.name);
    visit(1, record.surname);
    visit(2, record.gender);
    visit(3, record.birthDate);
    visit(4, record.personID);
    visit(5, record.hospitalID);
    visit(6, record.socialSecurity);
    visit(7, record.address);
    visit(8, record.city);
    visit(9, record.state);
    visit(10, record.phoneNumber);
}

}  // namespace

TFormPatientData::TFormPatientData(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Datos del paciente"));
    auto* grid = new QGridLayout;
    // Caption, maximum length, row, column, column span.
    struct Place {
        const char* caption;
        int maxLength, row, column, span;
    };
    // Captions sit on the even rows and each edit one row below its caption: "Sexo" at row 2,
    // column 0 has its edit at row 3, column 0. The entries follow the index order of
    // visitFields().
    const Place places[] = {{"Nombre", limits::name, 0, 0, 3},
                            {"Apellido", limits::name, 0, 3, 3},
                            {"Sexo", limits::gender, 2, 0, 1},
                            {"Fecha de nacimiento", limits::birthDate, 2, 1, 2},
                            {"DNI/otro", limits::personID, 2, 3, 3},
                            {"Historia Clínica", limits::personID, 4, 0, 3},
                            {"Obra social", limits::socialSecurity, 4, 3, 3},
                            {"Dirección", limits::name, 6, 0, 6},
                            {"Localidad", limits::name, 8, 0, 3},
                            {"Provincia", limits::name, 8, 3, 3},
                            {"Teléfono", limits::socialSecurity, 10, 0, 6}};
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const Place& place = places[i];
        auto* edit = new QLineEdit(this);
        // QLineEdit cuts longer texts at this limit, including those that formShow() sets.
        edit->setMaxLength(place.maxLength);
        platform::keepUntranslated(edit);
        grid->addWidget(new QLabel(QString::fromUtf8(place.caption), this), place.row, place.column,
                        1, place.span);
        grid->addWidget(edit, place.row + 1, place.column, 1, place.span);
        edits[i] = edit;
    }
    for (int column = 0; column < 6; ++column) grid->setColumnStretch(column, 1);
    auto* btOK = new QPushButton(QStringLiteral("Aceptar"), this);
    auto* btCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    btOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(338, 289);
    // The named members are the same widgets as the entries of `edits`, so either way of reaching
    // an edit sees the same text.
    edName = edits[0], edSurname = edits[1], edGender = edits[2], edBirthDate = edits[3];
    edPersonID = edits[4], edHospitalID = edits[5], edSocialSecurity = edits[6];
    edAddress = edits[7], edCity = edits[8], edState = edits[9], edPhoneNumber = edits[10];
    connect(btOK, &QPushButton::clicked, this,
            platform::guarded(this, &TFormPatientData::btOKClick));
    connect(btCancel, &QPushButton::clicked, this,
            platform::guarded(this, &TFormPatientData::reject));
    platform::translateWidgetTree(this);
}

// QDialog sends Escape and the window's close button here; its own reject() would end with 0
// instead of the Cancel code.
void TFormPatientData::reject() { done(platform::dialogCode(platform::ModalResult::Cancel)); }

void TFormPatientData::showEvent(QShowEvent* event) {
    formShow();
    QDialog::showEvent(event);
}

void TFormPatientData::formShow() {
    // A new patient gets blank edits while `patientData` itself stays untouched until "Aceptar".
    visitFields(patientData, [this](std::size_t i, const auto& field) {
        edits[i]->setText(newPatientMode ? QString() : qtText::toQString(field));
    });
}

void TFormPatientData::btOKClick() {
    // The record's `id` is not among the visited fields, so an edited patient comes back with the
    // number it was loaded with.
    visitFields(patientData, [this](std::size_t i, auto& field) {
        field = qtText::toStdString(edits[i]->text());
    });
    done(platform::dialogCode(platform::ModalResult::Ok));
}
