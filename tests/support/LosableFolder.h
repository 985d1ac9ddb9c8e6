#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/door/HeldFolders.h"

// A folder that this process holds for as long as the object lives, as a
// database hold registers it (platform/door/HeldFolders.h), until lose() makes
// every later check find it held no more, for `why`: the drive pulled out,
// the folder replaced, another program took it over.
class LosableFolder {
public:
    explicit LosableFolder(std::filesystem::path folder);
    ~LosableFolder();
    LosableFolder(const LosableFolder&) = delete;
    LosableFolder& operator=(const LosableFolder&) = delete;

    void lose(platform::FolderLoss why = platform::FolderLoss::Gone);
    // Held for `confirmations` more confirmations, then lost (taken over) at
    // the next one, which first calls `atLoss`: a write stopped there and
    // resumed after another program took the folder.
    void loseAfter(long confirmations, std::function<void()> atLoss = {});
    // Held, answering `confirmations` more confirmations, then none: every
    // later one finds no answer (a hold that cannot be read), and nothing
    // lost. A write waits `wait` for an answer (its holder's answerWait)
    // while the look hangs; none, a look that cannot read the hold ends it.
    void fallSilentAfter(long confirmations, std::chrono::milliseconds wait = {});
    // A silent folder answers again: every later confirmation holds.
    void answerAgain();
    // A write, or a call made elsewhere for the window's thread
    // (platform/door/HeldCalls.h), waits up to `wait` for its answer from now on
    // (the holder's answerWait).
    void answerWithin(std::chrono::milliseconds wait);
    // The confirmations asked so far.
    long confirmations() const;

private:
    class Holder;
    std::filesystem::path folder;
    std::shared_ptr<Holder> holder;
};

// Every entry under `folder`, by its path relative to it, with the bytes of
// each file ("<folder>" for a folder): equal before and after a refused
// write when nothing was written.
std::map<std::string, std::string> folderContents(const std::filesystem::path& folder);
