#pragma once

#include <stdexcept>
#include <string>
#include <utility>

// The system's error with the exact text the user or caller sees: short English
// texts from the file classes ("error opening file"), "Class::method : ..." texts
// from the model, Spanish texts from devices and sources. Handlers show what()
// behind their own fixed prefix.
class EHolterError : public std::runtime_error {
public:
    explicit EHolterError(const std::string& text) : std::runtime_error(text) {}
};

// A file-system call that failed: what() is the caller's text ("error writing
// file: <path>"); call() and error() (its errno) say what failed, and path()
// (empty when the caller gave none) the file or folder it failed on, for a
// message that names it.
class ESystemCallError : public EHolterError {
public:
    ESystemCallError(const std::string& text, std::string call, int error, std::string path = {})
        : EHolterError(text),
          failedCall(std::move(call)),
          errorNumber(error),
          failedPath(std::move(path)) {}
    const std::string& call() const { return failedCall; }
    int error() const { return errorNumber; }
    const std::string& path() const { return failedPath; }

private:
    std::string failedCall;
    int errorNumber;
    std::string failedPath;
};

// A file that is there and could not be opened or read (EIO, EACCES, a
// share's ENOTCONN): no damage of the file, whose bytes are still there. Its
// reader keeps it as it is: it sets nothing aside and writes nothing over
// it until it has been read.
class EFileUnreadable : public ESystemCallError {
public:
    using ESystemCallError::ESystemCallError;
};

// Thrown when a form or an object is used without the input it requires; the
// text names the class ("TFormProcess : no se determinó el estudio a procesar").
class EFormError : public std::logic_error {
public:
    explicit EFormError(const std::string& text) : std::logic_error(text) {}
};
