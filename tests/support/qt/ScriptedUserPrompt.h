#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/windows/IUserPrompt.h"

// The message service of the widget tests: records every box, question and
// file dialog as (kind, text, look) and answers from queues the test fills. A
// question or dialog without a scripted answer fails the test (ADD_FAILURE)
// and answers No / Cancel / nullopt. Installs itself for its own life.
class ScriptedUserPrompt : public platform::IUserPrompt {
public:
    enum class Kind {
        Information,
        Warning,
        Error,
        Question,
        OkCancelQuestion,
        OpenFile,
        SaveFile,
        Folder
    };
    struct Message {
        Kind kind;
        std::string text;  // the box text, or the dialog's title
        platform::PromptLook look;
    };

    ScriptedUserPrompt();
    ~ScriptedUserPrompt() override;

    // Answers for the next questions (askYesNo takes Yes/No, Cancel counting
    // as No; askOkCancel takes Yes as OK, anything else as Cancel).
    void answer(platform::PromptAnswer next) { answers.push_back(next); }
    // Paths for the next file or folder dialogs; nullopt cancels.
    void choosePath(std::optional<std::string> next) { paths.push_back(std::move(next)); }

    const std::vector<Message>& messages() const { return messageLog; }
    // The texts of every message, in order.
    std::vector<std::string> texts() const;
    // The last file dialog request seen.
    const platform::FileDialogRequest& lastRequest() const { return latestRequest; }

    void information(const std::string& text, const platform::PromptLook& look) override;
    void warning(const std::string& text, const platform::PromptLook& look) override;
    void error(const std::string& text, const platform::PromptLook& look) override;
    bool askYesNo(const std::string& text, const platform::PromptLook& look) override;
    platform::PromptAnswer askYesNoCancel(const std::string& text,
                                          const platform::PromptLook& look) override;
    bool askOkCancel(const std::string& text, const platform::PromptLook& look) override;
    std::optional<std::string> openFile(const platform::FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const platform::FileDialogRequest& request) override;
    std::optional<std::string> chooseFolder(const std::string& title,
                                            const std::string& startFolder) override;

private:
    platform::PromptAnswer nextAnswer(Kind kind, const std::string& text,
                                      const platform::PromptLook& look);
    std::optional<std::string> nextPath(Kind kind, const std::string& title);

    std::vector<Message> messageLog;
    std::deque<platform::PromptAnswer> answers;
    std::deque<std::optional<std::string>> paths;
    platform::FileDialogRequest latestRequest;
    platform::ScopedUserPrompt scope;
};
