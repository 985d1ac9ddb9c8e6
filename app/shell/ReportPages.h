#pragma once

class THolterDatabase;
class TReportDialogs;
class TStudyPageRegistry;

// Registers the report editing pages: the report, the conclusion and the
// data summary beside it. The database and the dialogs outlive every
// study window.
void registerReportPages(TStudyPageRegistry& registry, THolterDatabase& database,
                         TReportDialogs& dialogs);
