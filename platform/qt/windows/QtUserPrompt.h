#pragma once

#include "platform/qt/windows/IUserPrompt.h"

// The production message service over QMessageBox and QFileDialog. Boxes are
// parented to the active window (or none) and titled as asked, else
// "Reridavo Zuvoru".
namespace platform {

class QtUserPrompt : public IUserPrompt {
public:
    void information(const std::string& text, const PromptLook& look) override;
    void warning(const std::string& text, const PromptLook& look) override;
    void error(const std::string& text, const PromptLook& look) override;
    bool askYesNo(const std::string& text, const PromptLook& look) override;
    PromptAnswer askYesNoCancel(const std::string& text, const PromptLook& look) override;
    bool askOkCancel(const std::string& text, const PromptLook& look) override;
    PromptAnswer askRetryOrDiscard(const std::string& text, const std::string& discard,
                                   const PromptLook& look) override;
    bool askToKeep(const std::string& text, const PromptLook& look) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
    std::optional<std::string> chooseFolder(const std::string& title,
                                            const std::string& startFolder) override;
};

}  // namespace platform
