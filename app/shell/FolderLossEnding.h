#pragma once

#include <filesystem>

// What a program tells as it ends because it found, while idle (THoldWatch),
// that it no longer holds its study database folder. A road that met the
// loss has told the folder and why already (platform::folderLossTold): then
// only the end is told, and what it costs the open studies. UI thread only.
namespace folderLossEnding {

// `folder` names the database when the hold no longer says which folder it
// lost; `studiesOpen` when study windows are open.
void tell(const std::filesystem::path& folder, bool studiesOpen);

}  // namespace folderLossEnding
