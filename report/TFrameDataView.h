#pragma once

#include <QWidget>

#include "model/IHolterStudyObserver.h"

class QTreeWidget;
class THolterStudy;

// The study summary beside the conclusion page ("Datos del informe"): a
// read-only tree of the study's key figures (StudySummary), refilled whole on
// request and whenever the study's beats or its results change, so that the
// class rows and the analyses' figures beside them are always of one state
// of the study. Deregisters from the study when it goes. UI thread only.
class TFrameDataView : public QWidget, private IHolterStudyObserver {
    Q_OBJECT
public:
    explicit TFrameDataView(QWidget* parent = nullptr);
    ~TFrameDataView() override;

    void setStudy(THolterStudy* study);
    void updateView();

    QTreeWidget* treeDataView;

private:
    void beatsChanged(THolterStudy* study) override;
    void resultsChanged(THolterStudy* study) override;

    THolterStudy* study = nullptr;
};
