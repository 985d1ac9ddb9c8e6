/*
 * Turns a study's status into the create-or-open choice for its part files.
 */
#include "storage/TStudyFileActions.h"

#include "model/THolterStudy.h"

TStudyFileActions TStudyFileActions::forStatus(int status) {
    const TFileAction keptUnlessNew =
        status == THolterStudy::NEW_STUDY ? TFileAction::Create : TFileAction::Open;
    const TFileAction keptOnceProcessed =
        status == THolterStudy::PROCESSED_STUDY ? TFileAction::Open : TFileAction::Create;
    // Values fill the struct by position, so reordering its fields would silently give files
    // another's action.
    return {keptUnlessNew, keptOnceProcessed, keptOnceProcessed,
            keptUnlessNew, keptUnlessNew,     keptUnlessNew};
}
