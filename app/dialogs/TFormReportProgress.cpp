/*
 * Shows a small fixed-size window with a page text and paints each change by running pending
 * events itself, so that the text appears even while the caller keeps the event loop busy.
 */
#include "app/dialogs/TFormReportProgress.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"

TFormReportProgress::TFormReportProgress(QWidget* parent) : QDialog(parent) {
    setWindowTitle(" Preparando Informe");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont big("Tahoma");
    big.setPixelSize(16);
    lbProcesando = new QLabel("Procesando página:", this);
    lbProcesando->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbProcesando->setMinimumSize(153, 19);
    lbPage = new QLabel("0", this);
    lbPage->setMinimumSize(30, 19);
    for (QLabel* label : {lbProcesando, lbPage}) label->setFont(big);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lbProcesando);
    layout->addWidget(lbPage);
    platform::keepUntranslated(lbPage);
    platform::translateWidgetTree(this);
    // The designed size, wider where the font or the language needs it.
    setFixedSize(sizeHint().expandedTo(QSize(191, 76)));
}

void TFormReportProgress::setPageText(const std::string& text) {
    lbPage->setText(qtText::toQString(text));
    // Paints the new text now. Mouse and keyboard events stay queued, so a click cannot start
    // another action in the middle of the caller's work.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormReportProgress::showProgress() {
    show();
    // Without this the window could stay blank until control returns to the event loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormReportProgress::hideProgress() { hide(); }
