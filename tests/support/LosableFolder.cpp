#include "tests/support/LosableFolder.h"

#include <atomic>
#include <chrono>
#include <utility>

#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

// Held until lost, as if its drive was pulled out.
class LosableFolder::Holder : public platform::FolderHolder {
public:
    Answer answer(std::chrono::steady_clock::time_point) override {
        if (confirm()) return Answer::Held;
        return Answer::Lost;
    }
    // No answer is waited for: one that cannot be given is no answer at once.
    std::chrono::milliseconds answerWait() const override { return {}; }
    bool confirm() {
        ++asked;
        if (held && left.load() == 0) {
            if (atLoss) atLoss();
            why = platform::FolderLoss::TakenOver;
            held = false;
        }
        if (left.load() > 0) --left;
        return held;
    }
    std::optional<platform::FolderLoss> loss() const override {
        if (held) return std::nullopt;
        return why.load();
    }
    void letGo() override { held = false; }

    std::atomic<bool> held{true};
    std::atomic<platform::FolderLoss> why{platform::FolderLoss::Gone};
    std::atomic<long> asked{0};
    std::atomic<long> left{-1};  // confirmations before the loss; -1: no end
    std::function<void()> atLoss;
};

LosableFolder::LosableFolder(fs::path folder)
    : folder(std::move(folder)), holder(std::make_shared<Holder>()) {
    platform::heldFolders::add(this->folder, holder);
}

LosableFolder::~LosableFolder() { platform::heldFolders::remove(folder); }

void LosableFolder::loseAfter(long confirmations, std::function<void()> atLoss) {
    holder->atLoss = std::move(atLoss);
    holder->left = confirmations;
}

long LosableFolder::confirmations() const { return holder->asked; }

void LosableFolder::lose(platform::FolderLoss why) {
    holder->why = why;
    holder->held = false;
}

std::map<std::string, std::string> folderContents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        contents[name] = entry.is_directory() ? "<folder>" : readWholeFile(entry.path());
    }
    return contents;
}
