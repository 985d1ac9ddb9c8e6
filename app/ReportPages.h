#pragma once

class THolterDatabase;
class TReportDialogs;
class TStudyPageRegistry;

// Registers the report editing pages: "report", "conclusion" and the
// summary "dataView" beside it. The database and the dialogs outlive every
// study window.
void registerReportPages(TStudyPageRegistry& registry, THolterDatabase& database,
                         TReportDialogs& dialogs);
