#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

// The exception boundary of slots and event handlers: no exception may cross
// Qt's event loop. guardSlot runs `body`; when it throws, the error is shown
// through the message service (IUserPrompt::error) and false is returned.
//
// The message is `texts.prefix` + what() for the project's errors
// (EHolterError, EFormError) and any other std::exception, and
// `texts.unknown` for anything else ("Error al abrir estudio: " + text, or
// "Error no especificado al crear estudio"). Both texts are already
// translated; an empty `unknown` shows the prefix alone.
//
// A write refused because the study database's folder is held no more
// (platform::EFolderNotHeld) is no error of the work: its own text is shown,
// without the prefix, followed by `kept`, what the work keeps (translated;
// "the recording is still on the recorder"), when given, and by how the
// program ends after it (folderLossText::ending). This is the one place
// where every road tells that it stopped for that reason, and it keeps
// which folders' losses it told, so that the program ends without a second
// box. A write refused because the folder cannot be reached right now
// (platform::EFolderUnreachable) is told the same way, its text saying that
// nothing was lost, and the program goes on. A write that the full drive of the database refused
// is told as such, with `kept` (platform/DriveFull.h).
namespace platform {

struct ErrorTexts {
    std::string prefix;
    std::string unknown;
    std::string kept = {};
};

bool guardSlot(const std::function<void()>& body, const ErrorTexts& texts = {});

// The text guardSlot shows for `error`.
std::string errorText(const std::exception& error, const ErrorTexts& texts);

// Shows `error` as guardSlot does.
void showError(const std::exception& error, const ErrorTexts& texts);

// Shows the exception being handled as guardSlot does; only inside a catch
// block (for a boundary that cannot run its body as a std::function).
void showCaughtError(const ErrorTexts& texts);

// Whether the loss of `folder`, as platform::EFolderNotHeld names it, was
// shown above. UI thread only.
bool folderLossTold(const std::filesystem::path& folder);

// The member function `slot` of `receiver` as a callable for QObject::connect
// that runs it behind guardSlot, taking the same arguments as the slot (so a
// signal may pass more, as with a plain member connection):
//   connect(btOK, &QPushButton::clicked, this, platform::guarded(this, &Form::btOKClick));
template <class Object, class Base, class Result, class... Args>
auto guarded(Object* receiver, Result (Base::*slot)(Args...), ErrorTexts texts = {}) {
    return [receiver, slot, texts = std::move(texts)](Args... args) {
        guardSlot([&] { (receiver->*slot)(args...); }, texts);
    };
}

}  // namespace platform
