/*
 * Answers each prompt at once and opens no window, so the calling code goes on with nobody there.
 * Every method passes its text to print(), and those that ask then return the answer that
 * declines: false, Cancel or nullopt.
 */
#include "app/shell/TUnattendedPrompt.h"

#include <cstdio>

namespace {

// The text is an argument and not the format, so a percent sign in a message prints as it is.
void print(const char* kind, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", kind, text.c_str());
}

}  // namespace

void TUnattendedPrompt::information(const std::string& text, const platform::PromptLook&) {
    print("information", text);
}

void TUnattendedPrompt::warning(const std::string& text, const platform::PromptLook&) {
    print("warning", text);
}

void TUnattendedPrompt::error(const std::string& text, const platform::PromptLook&) {
    print("error", text);
}

bool TUnattendedPrompt::askYesNo(const std::string& text, const platform::PromptLook&) {
    print("question", text);
    return false;
}

platform::PromptAnswer TUnattendedPrompt::askYesNoCancel(const std::string& text,
                                                         const platform::PromptLook&) {
    print("question", text);
    return platform::PromptAnswer::Cancel;
}

bool TUnattendedPrompt::askOkCancel(const std::string& text, const platform::PromptLook&) {
    print("question", text);
    return false;
}

// Only the title is printed; the rest of the request has no effect, and nullopt stands for no file
// chosen.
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
