#pragma once

#include "platform/qt/windows/IUserPrompt.h"

// The message service of a run without a person in front of it (the
// screenshot tool, the single-instance test; RERIDAVO_UNATTENDED set): every
// text goes to stderr as "<kind>: <text>", questions are answered No (Cancel
// where there is one), file dialogs are cancelled.
class TUnattendedPrompt : public platform::IUserPrompt {
public:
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
};
