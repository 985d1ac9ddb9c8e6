/*
 * Gives sources without text parameters or blocking reads their do-nothing defaults.
 */
#include "devices/TSource.h"

std::string TSource::getParameter(const std::string&) const { return {}; }

void TSource::cancel() {}
