#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/qt/SlotGuard.h"

// What a road that writes to the study database tells its user when it
// fails. A write that the full drive refused is told as such: the file, that
// the drive holding the database is full, what the road kept and to free
// space (platform::driveFullText); a folder held no more as such, with what
// the road kept (platform::errorText); any other failure as the road's
// error texts say. UI thread only.
namespace writeFailure {

// The roads, each keeping something else when the drive is full.
enum class Road { NewStudy, Import, Processing, StudyEdit, Deletion, Restore };

// The user's text for `error`, translated.
std::string text(const std::exception& error, Road road, const platform::ErrorTexts& texts);

// Runs `body` as platform::guardSlot does (false when it threw), a failure
// shown through the message service with the text above.
bool guard(const std::function<void()>& body, Road road, const platform::ErrorTexts& texts = {});

}  // namespace writeFailure
