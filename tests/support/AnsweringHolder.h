#pragma once

#include <chrono>
#include <optional>

#include "platform/door/HeldFolders.h"

// A holder that confirms at once, whose bound is `wait`: only the folder's
// calls may be slow or hang. Only a broken test waits a minute.
class AnsweringHolder : public platform::FolderHolder {
public:
    explicit AnsweringHolder(std::chrono::milliseconds wait = std::chrono::minutes(1))
        : wait(wait) {}
    Answer answer(std::chrono::steady_clock::time_point) override { return Answer::Held; }
    std::chrono::milliseconds answerWait() const override { return wait; }
    std::optional<platform::FolderLoss> loss() const override { return std::nullopt; }
    void letGo() override {}
    void lose(platform::FolderLoss) override {}

private:
    std::chrono::milliseconds wait;
};
