#pragma once

#include <functional>

// Runs the event loop as the program's runs once a road is over, idle
// between its passes (QAbstractEventDispatcher::aboutToBlock), until `done`
// says so; false when not within 10 s, which only a broken test waits.
bool loopedUntil(const std::function<bool()>& done);
