#pragma once

#include <optional>
#include <string>

// The one service through which the program shows every message box, asks
// every question and opens every file or folder dialog. Forms never call
// QMessageBox or QFileDialog themselves, so tests replace the service
// (ScopedUserPrompt) and read the texts and script the answers.
//
// Every text is UTF-8 and already translated by the caller. Calls come from the
// UI thread only; each call is modal and returns when the user has answered,
// or when the database folder was found lost meanwhile: a question or file
// dialog then throws EFolderNotHeld (closeModalsForLoss, ModalDialogs.h).
namespace platform {

enum class PromptAnswer { Yes, No, Cancel };

enum class PromptIcon { None, Information, Warning, Error, Question };

// A box's title bar and icon. An empty title is the program's name; without
// an icon the box shows its kind's own (information, warning, error,
// question).
struct PromptLook {
    std::string title;
    std::optional<PromptIcon> icon;
    // A question whose Enter key answers No (one whose Yes may lose data).
    bool noByDefault = false;

    bool operator==(const PromptLook&) const = default;
};

// The look of the questions and notices titled "Atención" (translated).
PromptLook attention(PromptIcon icon);

// What a file dialog starts with. `filter` uses Qt's form
// ("Estudios (*.zip);;Todos (*)"); empty fields take the dialog's defaults.
struct FileDialogRequest {
    std::string title;
    std::string folder;    // start folder
    std::string fileName;  // proposed file name (save dialogs)
    std::string filter;
    std::string defaultExtension;  // without dot, appended when the user types none
};

class IUserPrompt {
public:
    virtual ~IUserPrompt() = default;

    virtual void information(const std::string& text, const PromptLook& look = {}) = 0;
    virtual void warning(const std::string& text, const PromptLook& look = {}) = 0;
    virtual void error(const std::string& text, const PromptLook& look = {}) = 0;

    // A Yes/No confirmation; true for Yes. Closing the box counts as No.
    virtual bool askYesNo(const std::string& text, const PromptLook& look = {}) = 0;
    // A Yes/No/Cancel question; closing the box counts as Cancel.
    virtual PromptAnswer askYesNoCancel(const std::string& text, const PromptLook& look = {}) = 0;
    // An OK/Cancel request ("... y presione Aceptar."); true for OK. Closing
    // the box counts as Cancel.
    virtual bool askOkCancel(const std::string& text, const PromptLook& look = {}) = 0;
    // After a save that failed, before something closes: "Reintentar" (Yes,
    // the default), `discard` (No: close without saving; translated) or
    // "Cancelar" (Cancel, also closing the box: nothing closes). Asked as a
    // Yes/No/Cancel question where no such buttons can be shown.
    virtual PromptAnswer askRetryOrDiscard(const std::string& text, const std::string& discard,
                                           const PromptLook& look = {});
    // Whether to keep (save) what the user made and has not saved, asked
    // where it would otherwise be thrown away (a page left, a window
    // closed); true for Yes. Asked as askYesNo; the Qt service never
    // answers it to throw the work away for want of someone to answer: once
    // prompts have ended (endPrompts), before its box or while it is up, the
    // work is kept.
    virtual bool askToKeep(const std::string& text, const PromptLook& look = {});

    // The chosen path, or nullopt when the user cancelled.
    virtual std::optional<std::string> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> chooseFolder(const std::string& title,
                                                    const std::string& startFolder) = 0;
};

// The program ends by a signal: its windows are hidden and nobody answers, so
// from now on the Qt service shows no box or dialog (a road whose wait the
// ending cut short would otherwise put its box back on the screen while the
// process dies): a text goes to the log, a question is answered as closing
// its box answers it (but askToKeep: kept), a file dialog as cancelled. It
// cannot be undone. Any thread.
void endPrompts() noexcept;
bool promptsEnded() noexcept;

// The service in use: the Qt one (QtUserPrompt) unless a ScopedUserPrompt
// replaced it. Never null.
IUserPrompt& userPrompt();
// The Qt service, which QtUserPrompt.cpp makes: what userPrompt() gives when
// nothing replaced it.
IUserPrompt& productionUserPrompt();

// Puts `prompt` (not owned; it must outlive the scope) in place of the current
// service for the scope's life. Scopes nest and must end in reverse order.
class ScopedUserPrompt {
public:
    explicit ScopedUserPrompt(IUserPrompt& prompt);
    ~ScopedUserPrompt();
    ScopedUserPrompt(const ScopedUserPrompt&) = delete;
    ScopedUserPrompt& operator=(const ScopedUserPrompt&) = delete;

private:
    IUserPrompt* previous;
};

}  // namespace platform
