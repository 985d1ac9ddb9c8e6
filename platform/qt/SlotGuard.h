#pragma once

#include <functional>
#include <string>

// The exception boundary of slots and event handlers: no exception may cross
// Qt's event loop. guardSlot runs `body`; when it throws, the error is shown
// through the message service (IUserPrompt::error) and false is returned.
//
// The message is `texts.prefix` + what() for the project's errors
// (EHolterError, EFormError) and any other std::exception, and
// `texts.unknown` for anything else ("Error al abrir estudio: " + text, or
// "Error no especificado al crear estudio"). Both texts are already
// translated; an empty `unknown` shows the prefix alone.
namespace platform {

struct ErrorTexts {
    std::string prefix;
    std::string unknown;
};

bool guardSlot(const std::function<void()>& body, const ErrorTexts& texts = {});

}  // namespace platform
