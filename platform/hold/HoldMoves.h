#pragma once

#include <filesystem>
#include <functional>

// How a hold file is taken away by its name without ever taking another's:
// moved to a name of the mover's own, removed there only when it is the
// file meant, else put back.
namespace platform::holdMoves {

// Puts a file moved by mistake back under its name, unless another took the
// name meanwhile: exclusively, by a link or a rename that replaces nothing,
// and where the file system has neither, by a rename while the name is free.
// Logs what became of a file that could not be put back.
bool putBack(const std::filesystem::path& moved, const std::filesystem::path& name);

// Moves the file `name` names to `moved` beside it, and removes it there
// only when it is the file meant (`isMeant`, asked of the new name); any
// other (a hold another program made since the look) is put back. True when
// removed.
bool removeIfMeant(const std::filesystem::path& name, const std::filesystem::path& moved,
                   const std::function<bool(const std::filesystem::path&)>& isMeant);

}  // namespace platform::holdMoves
