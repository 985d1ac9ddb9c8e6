#pragma once

#include "app/roads/IStudyRunDialogs.h"

class QWidget;
class THolterDatabase;

// The processing road's steps through their dialogs: pre-processing,
// processing and the manual ST measurement, each made for its step over the
// main window (set once it exists) and shown through the modal runner.
// The database is not owned. UI thread only.
class TStudyRunDialogs : public IStudyRunDialogs {
public:
    explicit TStudyRunDialogs(THolterDatabase& database) : database(database) {}

    void setMainWindow(QWidget* window) { mainWindow = window; }

    platform::ModalResult preProcess(THolterStudy& study, TSignal& output) override;
    platform::ModalResult process(THolterStudy& study) override;
    bool measureST(THolterStudy& study) override;

private:
    THolterDatabase& database;
    QWidget* mainWindow = nullptr;
};
