/*
 * A failed save is caught, logged and, while a Keeping lives, queued in one process-wide record
 * until takeAll empties it. The same record, under the same mutex, lists the saves in progress
 * that logDroppedAtTheEnd names. Dropping is counted per thread instead, so it needs no lock and
 * silences keep on its own thread alone.
 */
#include "platform/end/UnsavedWork.h"

#include <mutex>
#include <utility>

#include "platform/Log.h"
#include "platform/refusals/UnreachableText.h"
#include "platform/text/PrintfTemplate.h"

namespace platform::unsavedWork {
namespace {

struct Kept {
    std::mutex guard;
    std::vector<Unsaved> failures;
    int keepers = 0;
    std::vector<std::string> savingAtTheEnd;
};

Kept& kept() {
    // Built on the first call, which the language makes safe when several threads arrive together.
    static Kept all;
    return all;
}

thread_local int droppers = 0;

// A folder that did not answer is told as it is on the way out: what was
// not written there is gone, not kept to be tried again.
std::string textOf(const std::exception_ptr& failure) {
    try {
        // Rethrowing is how the stored exception's type is reached, so `failure` must not be null.
        std::rethrow_exception(failure);
    } catch (const EFolderUnreachable& unreachable) {
        return folderLossText::unansweredOnTheWayOut(unreachable);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
    }
    // An exception outside std::exception has no text: the log line then ends after its colon.
    return {};
}

}  // namespace

void log(const char* module, const std::string& what, const std::exception_ptr& failure) {
    logError(module, "not saved, as the user is told: " + what + ": " + textOf(failure));
}

void keep(const char* module, std::string what, std::exception_ptr failure) {
    if (droppers > 0) return;
    // Logged before the lock is taken, and before `what` and `failure` are moved from below.
    log(module, what, failure);
    Kept& all = kept();
    const std::lock_guard<std::mutex> lock(all.guard);
    if (all.keepers > 0) all.failures.push_back({std::move(what), std::move(failure)});
}

std::string named(const std::string& what, const std::filesystem::path& file) {
    return fillPrintfTemplate(what, {file.filename().string()});
}

void saveOnTheWayOut(const char* module, const std::function<void()>& save, const std::string& what,
                     const std::filesystem::path& file) {
    try {
        save();
    } catch (...) {
        keep(module, named(what, file), std::current_exception());
    }
}

std::vector<Unsaved> takeAll() {
    Kept& all = kept();
    const std::lock_guard<std::mutex> lock(all.guard);
    // The exchange leaves an empty list under the lock, so each failure is handed out once.
    return std::exchange(all.failures, {});
}

SavingAtTheEnd::SavingAtTheEnd(std::vector<std::string> what) {
    Kept& all = kept();
    const std::lock_guard<std::mutex> lock(all.guard);
    all.savingAtTheEnd = std::move(what);
}

SavingAtTheEnd::~SavingAtTheEnd() {
    Kept& all = kept();
    const std::lock_guard<std::mutex> lock(all.guard);
    all.savingAtTheEnd.clear();
}

bool logDroppedAtTheEnd(const char* module, const std::string& why) {
    Kept& all = kept();
    // Held through the loop: a SavingAtTheEnd that ends meanwhile waits to clear the list being
    // read.
    const std::lock_guard<std::mutex> lock(all.guard);
    for (const std::string& what : all.savingAtTheEnd)
        logError(module, "not saved, the end came first (" + why + "): " + what);
    return !all.savingAtTheEnd.empty();
}

Dropping::Dropping() { ++droppers; }

Dropping::~Dropping() { --droppers; }

Keeping::Keeping() {
    Kept& all = kept();
    const std::lock_guard<std::mutex> lock(all.guard);
    ++all.keepers;
}

Keeping::~Keeping() {
    Kept& all = kept();
    const std::lock_guard<std::mutex> lock(all.guard);
    // With two scopes alive, the first to end takes the count from 2 to 1 and the failures stay;
    // the second reaches 0 and clears them.
    if (--all.keepers == 0) all.failures.clear();
}

}  // namespace platform::unsavedWork
