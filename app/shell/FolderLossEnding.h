#pragma once

#include <filesystem>

// What a program does when its watch (THoldWatch) finds that it no longer
// holds its study database folder: the loss is told once, in one box, and
// the program ends (platform::folderLossTeller). A road that met the loss
// told it already; otherwise the ending tells it. `folder` names the
// database when the hold no longer says which folder it lost. UI thread
// only.
namespace folderLossEnding {

// Found while dialogs or message boxes are open: unless a road told the
// loss already (its box is up), every one of them closes and the road that
// waits on them stops and tells it (platform::closeModalsForLoss).
void closeOpenDialogs(const std::filesystem::path& folder);

// Found while idle: the loss, what it costs the open studies and the end,
// unless a road told them; then the program ends.
void tell(const std::filesystem::path& folder);

}  // namespace folderLossEnding
