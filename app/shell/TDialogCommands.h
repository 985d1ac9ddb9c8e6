#pragma once

class TMainForm;
class TRawFileHolterDatabase;

// Plugs the dialogs of the study records, settings and recorder utilities into
// the main window's commands. Each dialog is made once, owned by the main
// window (its Qt parent), and keeps its state between showings. `database`
// is the main window's own database (not owned), whose colour groups and
// letterhead table the settings dialogs edit. UI thread only.
class TDialogCommands {
public:
    static void plugInto(TMainForm& window, TRawFileHolterDatabase& database);
};
