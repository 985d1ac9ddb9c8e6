/*
 * Turns the notification of new results into a page rebuild.
 */
#include "views/TFrameArrhythmiaHolterStudyObserver.h"

#include "views/TFrameArrhythmia.h"

void TFrameArrhythmiaHolterStudyObserver::resultsChanged(THolterStudy*) {
    frame->updateEventTree();
}
