#pragma once

#include <QLoggingCategory>

// When a wait was first shown (the wait cursor, the notice, its Cancelar,
// the start's window), with the wall clock's time in seconds, for the
// trials that time what a user sees where the screen cannot be read from
// outside (a Wayland compositor). Off unless asked for through Qt's logging
// rules: QT_LOGGING_RULES="reridavo.wait.shown.debug=true".
Q_DECLARE_LOGGING_CATEGORY(waitShownLog)

namespace waitShown {

// "<seconds since the epoch> <what>" in the category, when it is on.
void note(const char* what);

}  // namespace waitShown
