#pragma once

#include <string>

#include "platform/refusals/FolderRefusals.h"

// The user's texts, translated, about a refusal for a folder out of reach
// (EFolderUnreachable) as its catcher tells it: in the words of
// FolderLossText.h, with the change it gave up on its way.
namespace platform::folderLossText {

// The folder does not answer right now, or the user cancelled the wait for
// it, and the change the refusal gave up on its way, if any
// (stillInFlight): for the texts that say in their own words what the
// refusal means for the work at hand.
std::string notAnsweringNow(const EFolderUnreachable& refused);

// Told of changes made on the way out (a study closed, the program ending)
// that the folder did not answer in time, or whose wait the user
// cancelled: they were not written there and are gone with what closed,
// and the change the refusal gave up on its way, if any (stillInFlight),
// may still be made there.
std::string unansweredOnTheWayOut(const EFolderUnreachable& refused);

}  // namespace platform::folderLossText
