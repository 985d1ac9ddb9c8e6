/*
 * Opens a study through the database and, when one comes back, makes its signal serve the tail; a
 * study without a signal stays as it is.
 */
#include "model/ReviewOpen.h"

#include "model/THolterDatabase.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"

namespace reviewOpen {

THolterStudy* open(THolterDatabase& database, int number) {
    THolterStudy* study = database.openStudy(number);
    if (study != nullptr) ready(*study);
    return study;
}

void ready(THolterStudy& study) {
    if (study.signal != nullptr) study.signal->setServesTail(true);
}

}  // namespace reviewOpen
