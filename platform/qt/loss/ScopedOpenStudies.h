#pragma once

#include <functional>
#include <string>
#include <vector>

// The changes the open studies have not saved, as the one text that tells
// the loss of the study database folder names them: they cannot be saved
// there once the program ends. The owner of the main window puts its
// question in place for the window's life; without one, nothing is unsaved.
// Scopes nest and end in reverse order. UI thread only.
namespace platform {

class ScopedOpenStudies {
public:
    // `unsavedChanges` answers each change translated ("las clases de
    // latidos (00000001.class)").
    explicit ScopedOpenStudies(std::function<std::vector<std::string>()> unsavedChanges);
    ~ScopedOpenStudies();
    ScopedOpenStudies(const ScopedOpenStudies&) = delete;
    ScopedOpenStudies& operator=(const ScopedOpenStudies&) = delete;

    // The answer of the innermost scope; none outside every scope.
    static std::vector<std::string> unsaved();

private:
    std::function<std::vector<std::string>()> unsavedChanges;
    const ScopedOpenStudies* previous;
};

}  // namespace platform
