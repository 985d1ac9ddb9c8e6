/*
 * Builds the question dialog and ends it with the code of the chosen answer. The constructor lays
 * out the labels and buttons, and the connection line stays a placeholder until showEvent calls
 * FormShow. The database is held by reference and must outlive the form.
 */
#include "app/dialogs/RecorderQuestionForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/WidgetTranslation.h"

RecorderQuestionForm::RecorderQuestionForm(THolterDatabase& database, RecorderDevices devices,
                                           const char* title, const char* question, QWidget* parent)
    : ModalForm(parent), database(database), devices(std::move(devices)) {
    setWindowTitle(QString::fromUtf8(title));
    auto* layout = new QVBoxLayout(this);
    auto* questionLabel = new QLabel(QString::fromUtf8(question), this);
    questionLabel->setWordWrap(true);
    labelDevice = new QLabel(QStringLiteral("Conexión: ..."), this);
    // Marked before the tree is translated below; FormShow later fills this label with text that
    // connectionLineText has already put in the interface language.
    platform::keepUntranslated(labelDevice);
    layout->addWidget(questionLabel);
    layout->addWidget(labelDevice);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btYes = new QPushButton(QStringLiteral("Sí"), this);
    btNo = new QPushButton(QStringLiteral("No"), this);
    btYes->setDefault(true);
    row->addWidget(btYes);
    row->addWidget(btNo);
    layout->addLayout(row);
    connect(btYes, &QPushButton::clicked, this,
            platform::guarded(this, &RecorderQuestionForm::btYesClick));
    connect(btNo, &QPushButton::clicked, this,
            platform::guarded(this, &RecorderQuestionForm::btNoClick));
    setMinimumWidth(340);
    platform::translateWidgetTree(this);
}

void RecorderQuestionForm::showEvent(QShowEvent* event) {
    ModalForm::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Skipping them keeps the missing-connection message from appearing again.
    if (!event->spontaneous()) platform::guardSlot([this] { FormShow(); });
}

void RecorderQuestionForm::keyPressEvent(QKeyEvent* event) {
    // Handled before the base class, whose Escape handling would call reject and end with Cancel
    // instead of No.
    if (event->key() == Qt::Key_Escape) {
        btNoClick();
        return;
    }
    ModalForm::keyPressEvent(event);
}

void RecorderQuestionForm::FormShow() {
    labelDevice->setText(connectionLineText(database));
    btYes->setFocus();
}

void RecorderQuestionForm::btNoClick() { done(platform::dialogCode(resultNo)); }
