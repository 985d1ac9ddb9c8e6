#pragma once

#include <exception>
#include <functional>
#include <string>

#include "platform/qt/SlotGuard.h"

// What a road that writes to the study database tells its user when it
// fails: as every slot's guard tells it (platform::errorText), with what
// the road kept when the full drive refused a write (the file, that the
// drive holding the database is full, what was kept, to free space) or the
// database folder is held no more (then only what lies outside the folder,
// the recording on the recorder or in its file, is said to be kept). A
// failure of another kind while a folder has been found lost is told as that
// loss, and so is one that a look at the folder now finds lost (a drive
// pulled out just before, not yet seen by the hold's looks). UI thread only.
namespace writeFailure {

// The roads, each keeping something else when the drive is full.
enum class Road { NewStudy, Import, Processing, StudyEdit, Deletion, Restore };

// Throws what a write into the study database folder would meet now: the
// loss the holds' looks found, else what a look at the folder now finds (its
// name leading to another file system, a hold lost or out of reach). For a
// road about to show what it made there.
void checkHeldNow();

// The user's text for `error`, translated.
std::string text(const std::exception& error, Road road, const platform::ErrorTexts& texts);

// Shows `error` with the text above through platform::showError: the loss
// goes to its one teller.
void show(const std::exception& error, Road road, const platform::ErrorTexts& texts);

// Runs `body` as platform::guardSlot does (false when it threw), a failure
// shown through the message service with the text above.
bool guard(const std::function<void()>& body, Road road, const platform::ErrorTexts& texts = {});

}  // namespace writeFailure
