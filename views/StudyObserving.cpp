/*
 * Removes a page's observer and nulls its study pointer, making repeats harmless.
 */
#include "views/StudyObserving.h"

#include "model/THolterStudy.h"

void stopObserving(THolterStudy*& study, IHolterStudyObserver* observer) {
    if (study != nullptr && observer != nullptr) study->removeObserver(observer);
    study = nullptr;
}
