#pragma once

#include "storage/IKeptChanges.h"

// What a document written whole by one save keeps when that save fails (a
// study's report document, its edited results): memory then holds what the
// file does not, a change of the study until a save succeeds or the change
// is dropped, which closing the study saves. The document names it
// (changesName). UI thread only.
class TKeptDocumentChanges : public IKeptChanges {
public:
    bool hasChanges() override { return unsaved; }
    void saveChanges() override;
    void dropChanges() override { unsaved = false; }

protected:
    // The document's save: writeWhole, a failure kept as a change.
    void saveKeepingFailure();

private:
    // Writes the whole document; throws when it could not.
    virtual void writeWhole() const = 0;

    bool unsaved = false;  // the last save failed
};
