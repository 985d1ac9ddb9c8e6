#pragma once

// Tells the user what the saves made on the way out (a study closed, its
// files' destructors) could not save (platform/end/UnsavedWork.h), never only
// logged: a loss of the database folder goes to its one teller (told once
// with the rest of the loss); anything else in one warning that names what
// was not saved and why. UI thread only, outside any modal loop of a road.
namespace unsavedWorkNotice {

void tell();

}  // namespace unsavedWorkNotice
