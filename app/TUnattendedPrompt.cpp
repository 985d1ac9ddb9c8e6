/*
 * Stands in for the user where nobody can answer. Messages go to standard error with their kind in
 * front, and questions are printed and then answered at once with no, cancel or no path, so a
 * caller never waits.
 */
#include "app/TUnattendedPrompt.h"

#include <cstdio>

namespace {

void print(const char* kind, const std::string& text) {
    // The text is passed as an argument, not as the format, so a percent sign in a message is
    // printed as it is.
    std::fprintf(stderr, "%s: %s\n", kind, text.c_str());
}

}  // namespace

void TUnattendedPrompt::information(const std::string& text) { print("information", text); }

void TUnattendedPrompt::warning(const std::string& text) { print("warning", text); }

void TUnattendedPrompt::error(const std::string& text) { print("error", text); }

bool TUnattendedPrompt::askYesNo(const std::string& text) {
    print("question", text);
    return false;
}

// Cancel rather than No, because No can itself be an instruction to go on.
platform::PromptAnswer TUnattendedPrompt::askYesNoCancel(const std::string& text) {
    print("question", text);
    return platform::PromptAnswer::Cancel;
}

// Only the title is printed. The empty optional tells the caller that no file was chosen, as the
// other two path questions do.
std::optional<std::string> TUnattendedPrompt::openFile(const platform::FileDialogRequest& request) {
    print("open file", request.title);
    return std::nullopt;
}

std::optional<std::string> TUnattendedPrompt::saveFile(const platform::FileDialogRequest& request) {
    print("save file", request.title);
    return std::nullopt;
}

std::optional<std::string> TUnattendedPrompt::chooseFolder(const std::string& title,
                                                           const std::string&) {
    print("folder", title);
    return std::nullopt;
}
