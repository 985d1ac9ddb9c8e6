#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Saves made on the way out (a destructor's, a study closed) that failed:
// nothing may leave a destructor, so the failure is logged and kept here for
// the program to tell its user what was not saved. Any thread.
namespace platform::unsavedWork {

struct Unsaved {
    std::string what;  // translated: "las clases de latidos (1.class)"
    std::exception_ptr failure;
};

// Logs the failure under `module`: "not saved, as the user is told: <what>:
// <its text>". The English words come first and everything after them is
// the user's text, in the user's language, as a box names it: the part's
// name (with its file's name) and the refusal's text are made translated,
// and naming the part apart in English would take a second name of every
// part through storage for the log alone.
void log(const char* module, const std::string& what, const std::exception_ptr& failure);

// Logs the failure (as log) and, while a Keeping scope lives, keeps it;
// nothing within a Dropping scope.
void keep(const char* module, std::string what, std::exception_ptr failure);

// `what`, a translated text with "%s" where the file's name goes, naming
// `file`: "las clases de latidos (00000001.class)".
std::string named(const std::string& what, const std::filesystem::path& file);

// Runs a file's save made on the way out; when it fails, keeps it (as keep)
// under `what` naming `file` (as named).
void saveOnTheWayOut(const char* module, const std::function<void()>& save, const std::string& what,
                     const std::filesystem::path& file);

// What was kept since the last call, oldest first.
std::vector<Unsaved> takeAll();

// For as long as one lives, the saves a signal's end asked for are writing
// `what` (each as the user is told of it), so that an end forced before
// they are done (a second signal, the end's limit: EndSignals.h) names what
// it drops (logDroppedAtTheEnd). One at a time.
class SavingAtTheEnd {
public:
    explicit SavingAtTheEnd(std::vector<std::string> what);
    ~SavingAtTheEnd();
    SavingAtTheEnd(const SavingAtTheEnd&) = delete;
    SavingAtTheEnd& operator=(const SavingAtTheEnd&) = delete;
};

// Logs under `module`, each by name, what a SavingAtTheEnd that lives now
// was writing, as not saved because `why`; whether there was any. Any
// thread.
bool logDroppedAtTheEnd(const char* module, const std::string& why);

// While one lives on the calling thread, what keep is given there is
// neither kept nor logged: the saves of a study on its way to removal,
// whose failure loses nothing. Scopes nest.
class Dropping {
public:
    Dropping();
    ~Dropping();
    Dropping(const Dropping&) = delete;
    Dropping& operator=(const Dropping&) = delete;
};

// The program keeps what it tells for as long as one lives (a program that
// tells nothing, a tool, only logs). What is kept when the last ends is
// dropped. Scopes nest.
class Keeping {
public:
    Keeping();
    ~Keeping();
    Keeping(const Keeping&) = delete;
    Keeping& operator=(const Keeping&) = delete;
};

}  // namespace platform::unsavedWork
