#pragma once

#include "platform/qt/IUserPrompt.h"

// The production message service over QMessageBox and QFileDialog. Boxes are
// parented to the active window (or none) and titled "Reridavo Zuvoru".
namespace platform {

class QtUserPrompt : public IUserPrompt {
public:
    void information(const std::string& text) override;
    void warning(const std::string& text) override;
    void error(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    PromptAnswer askYesNoCancel(const std::string& text) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
    std::optional<std::string> chooseFolder(const std::string& title,
                                            const std::string& startFolder) override;
};

}  // namespace platform
