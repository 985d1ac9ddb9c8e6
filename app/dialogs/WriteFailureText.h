#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/guard/SlotGuard.h"

class THolterDatabase;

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
// UntouchedDeletion: a deletion that failed before it removed anything.
// ResultsUpdate: the study's results brought up to date (F5), which saves
// nothing the user made.
enum class Road {
    NewStudy,
    Import,
    Opening,
    Processing,
    StudyEdit,
    ResultsUpdate,
    Deletion,
    UntouchedDeletion,
    Restore
};

// Throws what a write into the study database folder would meet now: the
// loss the holds' looks found, else what a look at the folder now finds (its
// name leading to another file system, a hold lost or out of reach). For a
// road about to show what it made there.
void checkHeldNow();

// The user's text for `error`, translated, with the studies the road `left`
// unfinished for the next start to take out (told unless the folder was
// lost). A road that makes studies (NewStudy, Import, Restore) or updates
// the results (ResultsUpdate) and met a folder that does not answer
// (platform::EFolderUnreachable) says so, and what it kept, without the
// refusal's own words on what was written; a study edit refused so is told
// in the refusal's own words alone, which say what is so (nothing written
// there, the changes still in the windows, unsaved).
std::string text(const std::exception& error, Road road, const platform::ErrorTexts& texts,
                 const std::vector<int>& left = {});

// Shows `error` with the text above through the message service: the loss
// goes to its one teller.
void show(const std::exception& error, Road road, const platform::ErrorTexts& texts,
          const std::vector<int>& left = {});

// Runs `body` as platform::guardSlot does (false when it threw), a failure
// shown through the message service with the text above.
bool guard(const std::function<void()>& body, Road road, const platform::ErrorTexts& texts = {});
// The same for a road whose words depend on how far it came: `road` is
// asked once `body` failed.
bool guard(const std::function<void()>& body, const std::function<Road()>& road,
           const platform::ErrorTexts& texts = {});

// The same for a road that makes studies in `database`: what it left
// unfinished there (THolterDatabase::takeStudiesLeftForNextStart) is told
// with the failure.
bool guardMaking(THolterDatabase& database, const std::function<void()>& body, Road road,
                 const platform::ErrorTexts& texts = {});

}  // namespace writeFailure
