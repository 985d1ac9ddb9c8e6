#pragma once

#include <QDialog>

#include "report/IReportProgress.h"

class QLabel;

// " Preparando Informe": the page being prepared while a report is
// generated, shown without being modal.
class TFormReportProgress : public QDialog, public report::IReportProgress {
    Q_OBJECT
public:
    explicit TFormReportProgress(QWidget* parent = nullptr);

    void setPageText(const std::string& text) override;
    void showProgress() override;
    void hideProgress() override;

    QLabel* lbProcesando;
    QLabel* lbPage;
};
