#pragma once

namespace platform {

// Why a folder is held no more, as the hold found it.
enum class FolderLoss {
    // The folder, or its hold file, is not there (the drive pulled out, the
    // folder removed).
    Gone,
    // Its hold file is another file that names no program (the folder
    // replaced, the file put there by hand).
    Replaced,
    // Another program's hold is in its place: it took the folder over.
    TakenOver,
    // This process let go of it (it is ending).
    LetGo
};

}  // namespace platform
