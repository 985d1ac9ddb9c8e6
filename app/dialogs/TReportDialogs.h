#pragma once

#include <memory>

#include "report/PhraseDraft.h"
#include "report/THolterReportMaker.h"

class QWidget;
class THolterDatabase;
class THolterReportData;
class TFormPhraseEdit;
class TFormReportDataEditor;
class TFormReportOptions;
class TFormReportProgress;

// The program-wide dialogs of report editing (value editor, print options,
// phrase editor, progress window) and the report the report pages generate.
// Made once at start-up, before the first study window, and kept until the
// program ends. UI thread only.
class TReportDialogs {
public:
    explicit TReportDialogs(THolterDatabase& database, QWidget* parent = nullptr);
    ~TReportDialogs();

    bool editReportValues(THolterReportData& data);
    bool editReportOptions(THolterReportData& data, double recordingStart);
    bool editPhrase(report::PhraseDraft& draft);

    TFormReportProgress& progress() { return *formReportProgress; }
    report::THolterReportMaker& reportMaker() { return maker; }

private:
    std::unique_ptr<TFormReportDataEditor> formReportDataEditor;
    std::unique_ptr<TFormReportOptions> formReportOptions;
    std::unique_ptr<TFormPhraseEdit> formPhraseEdit;
    std::unique_ptr<TFormReportProgress> formReportProgress;
    report::THolterReportMaker maker;
};
