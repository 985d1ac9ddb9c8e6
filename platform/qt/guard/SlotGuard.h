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
// (platform::EFolderNotHeld) is no error of the work: it is handed to the one
// teller of the loss (FolderLossTeller.h), without the prefix and with `kept`,
// what the work keeps elsewhere ("the recording is still on the recorder"),
// when given; the teller shows one box per loss and ends the program. A
// write refused because the folder cannot be reached right now
// (platform::EFolderUnreachable) is told with its own text and `kept`, which
// say that nothing was lost, and the program goes on. A write that the full
// drive of the database refused is told as such, with `kept`
// (platform/failures/DriveFull.h).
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

class EFolderUnreachable;

// Shows `text`, the user's words for `refused`, as an error box, counted
// among the refusals told (showError tells refusals so).
void tellRefusal(const EFolderUnreachable& refused, const std::string& text);

// The refusals of a folder that cannot be reached right now
// (EFolderUnreachable) told so far (tellRefusal), counted, and the folder
// of the last: for a window whose own work would wait on that folder again,
// so that it tells no second box of the user's one act (a click in a page
// refused, then the results update that follows it).
struct ToldRefusals {
    unsigned long long count = 0;
    std::filesystem::path folder;
};
ToldRefusals toldRefusals();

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
