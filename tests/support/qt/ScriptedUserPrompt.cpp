/*
 * Stands in for the user: plain messages are logged and return at once, while questions and
 * dialogs are logged and then answered from a queue. Questions share one queue and file and folder
 * dialogs another, whatever their kind, so a test must fill each in the order the program asks. An
 * entry serves once and none repeats.
 */
#include "ScriptedUserPrompt.h"

#include <gtest/gtest.h>

using platform::PromptAnswer;

// `scope` is the last member, so the log and the queues exist before this object is installed and
// outlive its removal.
ScriptedUserPrompt::ScriptedUserPrompt() : scope(*this) {}

ScriptedUserPrompt::~ScriptedUserPrompt() = default;

// For file and folder dialogs the text is the title.
std::vector<std::string> ScriptedUserPrompt::texts() const {
    std::vector<std::string> result;
    for (const Message& message : messageLog) result.push_back(message.text);
    return result;
}

void ScriptedUserPrompt::information(const std::string& text, const platform::PromptLook& look) {
    messageLog.push_back({Kind::Information, text, look});
}

void ScriptedUserPrompt::warning(const std::string& text, const platform::PromptLook& look) {
    messageLog.push_back({Kind::Warning, text, look});
}

void ScriptedUserPrompt::error(const std::string& text, const platform::PromptLook& look) {
    messageLog.push_back({Kind::Error, text, look});
}

bool ScriptedUserPrompt::askYesNo(const std::string& text, const platform::PromptLook& look) {
    // Cancel gives false as No does, also the Cancel that an empty queue yields.
    return nextAnswer(Kind::Question, text, look) == PromptAnswer::Yes;
}

PromptAnswer ScriptedUserPrompt::askYesNoCancel(const std::string& text,
                                                const platform::PromptLook& look) {
    return nextAnswer(Kind::Question, text, look);
}

bool ScriptedUserPrompt::askOkCancel(const std::string& text, const platform::PromptLook& look) {
    return nextAnswer(Kind::OkCancelQuestion, text, look) == PromptAnswer::Yes;
}

std::optional<std::string> ScriptedUserPrompt::openFile(
    const platform::FileDialogRequest& request) {
    // Kept before the path is looked up, so lastRequest() also tells of a cancelled or unscripted
    // dialog.
    latestRequest = request;
    return nextPath(Kind::OpenFile, request.title);
}

std::optional<std::string> ScriptedUserPrompt::saveFile(
    const platform::FileDialogRequest& request) {
    latestRequest = request;
    return nextPath(Kind::SaveFile, request.title);
}

std::optional<std::string> ScriptedUserPrompt::chooseFolder(const std::string& title,
                                                            const std::string& startFolder) {
    // This call brings no request, so one is made of its title and start folder, with the other
    // fields empty.
    latestRequest = {title, startFolder, {}, {}, {}};
    return nextPath(Kind::Folder, title);
}

PromptAnswer ScriptedUserPrompt::nextAnswer(Kind kind, const std::string& text,
                                            const platform::PromptLook& look) {
    messageLog.push_back({kind, text, look});
    if (answers.empty()) {
        ADD_FAILURE() << "unscripted question: " << text;
        return PromptAnswer::Cancel;
    }
    const PromptAnswer next = answers.front();
    answers.pop_front();
    return next;
}

std::optional<std::string> ScriptedUserPrompt::nextPath(Kind kind, const std::string& title) {
    messageLog.push_back({kind, title, {}});
    if (paths.empty()) {
        ADD_FAILURE() << "unscripted file dialog: " << title;
        return std::nullopt;
    }
    // A queued nullopt is returned like a path: it cancels the dialog without failing the test, as
    // an empty queue does.
    auto next = std::move(paths.front());
    paths.pop_front();
    return next;
}
