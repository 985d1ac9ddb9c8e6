/*
 * Keeps a whole-document save pending until its write succeeds.
 */
#include "storage/TKeptDocumentChanges.h"

void TKeptDocumentChanges::saveChanges() {
    if (unsaved) saveKeepingFailure();
}

void TKeptDocumentChanges::saveKeepingFailure() {
    // Set first, so that a throw from writeWhole leaves the change pending.
    unsaved = true;
    writeWhole();
    unsaved = false;
}
