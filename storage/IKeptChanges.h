#pragma once

#include <string>

// A part of the database that keeps changes in memory until it is saved or
// closed (a study's beat classes, its events, its beats held back, its
// report document and edited results after a save that failed, the default
// report options): what changed is saved before a study closes or the
// program ends, so that a save that fails can leave the study open with its
// changes, and only what changed is written. UI thread only.
class IKeptChanges {
public:
    virtual ~IKeptChanges() = default;

    // Whether memory holds what the file does not.
    virtual bool hasChanges() = 0;
    // Writes what changed; a failure throws and the changes stay in memory.
    virtual void saveChanges() = 0;
    // Forgets the changes: the file stays as it is, and closing writes
    // nothing of them.
    virtual void dropChanges() = 0;
    // The part as the user is told of it, translated: "las clases de
    // latidos (00000001.class)".
    virtual std::string changesName() const = 0;
};
