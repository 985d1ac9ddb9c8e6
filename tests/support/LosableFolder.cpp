/*
 * Registers a folder as held on a network disk and lets a test decide how its holder answers.
 * LosableFolder writes the settings into a shared Holder, and the checks made through the registry
 * read them back, possibly on other threads, which is why they are atomic. A countdown in `left`
 * picks the confirmation at which the folder is lost or falls silent.
 */
#include "tests/support/LosableFolder.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

#include "tests/support/NetworkFolder.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

// Held until lost, as if its drive was pulled out.
class LosableFolder::Holder : public platform::FolderHolder {
public:
    // Silent with a wait, the look hangs until `until`.
    Answer answer(std::chrono::steady_clock::time_point until) override {
        // A failed confirmation with `answering` still set is a loss. Without it the folder is
        // silent: no wait set gives Unclear at once, any other wait sleeps until the deadline.
        if (confirm()) return Answer::Held;
        if (answering) return Answer::Lost;
        if (wait.load() == std::chrono::milliseconds()) return Answer::Unclear;
        std::this_thread::sleep_until(until);
        return Answer::Waiting;
    }
    std::chrono::milliseconds answerWait() const override { return wait; }
    bool confirm() {
        ++asked;
        // With `left` at 2, two confirmations succeed and bring it to 0, and the third enters
        // here. A loss clears `held`; silence keeps `held` and clears `answering`, so loss() still
        // reports nothing. At -1 this branch is not reached.
        if (held && left.load() == 0) {
            if (atLoss) atLoss();
            if (!silent) why = platform::FolderLoss::TakenOver;
            held = silent.load();
            answering = !silent.load();
        }
        if (left.load() > 0) --left;
        return held && answering;
    }
    std::optional<platform::FolderLoss> loss() const override {
        if (held) return std::nullopt;
        return why.load();
    }
    void letGo() override { held = false; }
    void lose(platform::FolderLoss loss) override {
        // The first loss keeps its reason; later ones through the holder change nothing.
        if (!held) return;
        why = loss;
        held = false;
    }

    std::atomic<bool> held{true};
    std::atomic<platform::FolderLoss> why{platform::FolderLoss::Gone};
    std::atomic<long> asked{0};
    std::atomic<long> left{-1};       // confirmations before the loss; -1: no end
    std::atomic<bool> silent{false};  // no answer instead of the loss
    std::atomic<bool> answering{true};
    std::atomic<std::chrono::milliseconds> wait{};
    std::function<void()> atLoss;
};

LosableFolder::LosableFolder(fs::path folder)
    : folder(std::move(folder)), holder(std::make_shared<Holder>()) {
    // The member is meant, as the parameter of the same name has been moved from.
    addNetworkFolder(this->folder, holder);
}

LosableFolder::~LosableFolder() { platform::heldFolders::remove(folder); }

void LosableFolder::loseAfter(long confirmations, std::function<void()> atLoss) {
    holder->atLoss = std::move(atLoss);
    // Set last: a confirmation on another thread acts once this reaches 0, and must find `atLoss`
    // in place.
    holder->left = confirmations;
}

void LosableFolder::fallSilentAfter(long confirmations, std::chrono::milliseconds wait) {
    holder->wait = wait;
    holder->silent = true;
    // Set last, or a confirmation in between could count as a loss instead of silence.
    holder->left = confirmations;
}

void LosableFolder::answerAgain() {
    // The countdown is switched off first: with `left` at 0 and `silent` already cleared, a
    // confirmation would lose the folder.
    holder->left = -1;
    holder->silent = false;
    holder->answering = true;
}

void LosableFolder::answerWithin(std::chrono::milliseconds wait) { holder->wait = wait; }

long LosableFolder::confirmations() const { return holder->asked; }

void LosableFolder::lose(platform::FolderLoss why) {
    // The reason goes before the flag, since loss() reads `held` first and then `why`.
    holder->why = why;
    holder->held = false;
}

std::map<std::string, std::string> folderContents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty map instead of an
    // exception.
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        contents[name] = entry.is_directory() ? "<folder>" : readWholeFile(entry.path());
    }
    return contents;
}
