#pragma once

class IHolterStudyObserver;
class THolterStudy;

// The one way a page lets go of the study it shows: its observer leaves the
// study's list and the page forgets the study, so no later notification or
// handler reaches a study that may already be closed. A null study or
// observer is nothing to undo.
void stopObserving(THolterStudy*& study, IHolterStudyObserver* observer);
