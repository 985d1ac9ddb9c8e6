#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/TBeat.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"
#include "storage/RawFile.h"
#include "storage/TRawFileBeatList.h"
#include "storage/TRawFileSignal.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/RoutedHolding.h"
#include "tests/support/SilentFolderCalls.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// What a reader gives of its file, as text, each time it is asked.
using Read = std::function<std::string()>;

struct Reader {
    const char* name;
    // Makes the reader's file in `folder`.
    std::function<void(const fs::path& folder)> make;
    // Opens a reader over it (as a study's open does).
    std::function<Read(const fs::path& folder)> open;
};

void makeStudyFile(const fs::path& folder) { writeWholeFile(folder / "00000001.beats", "beats"); }

Read studyFileBytes(const fs::path& folder) {
    auto file = std::make_shared<storage::RawFile>((folder / "00000001.beats").string(),
                                                   storage::RawFile::kOpenExisting);
    return [file] {
        std::string bytes(static_cast<std::size_t>(file->size()), '\0');
        file->readAt(0, bytes.data(), bytes.size());
        return bytes;
    };
}

constexpr int kSignalHeader = 16;

// Two blocks of one channel: 1 in the first, 2 in the second.
void makeSignalFile(const fs::path& folder) {
    TRawFileSignal<signed char> signal((folder / "00000001.ecg").string().c_str(), 1, 250,
                                       kSignalHeader, storage::RawFile::kCreate);
    std::vector<signed char> samples(2 * TSignal::kBlockSize, 1);
    std::fill(samples.begin() + TSignal::kBlockSize, samples.end(), 2);
    signal.appendSamples(samples.data(), static_cast<int>(samples.size()));
}

// Through the block cache.
Read signalBlocks(const fs::path& folder) {
    auto signal = std::make_shared<TRawFileSignal<signed char>>(
        (folder / "00000001.ecg").string().c_str(), 1, 250, kSignalHeader,
        storage::RawFile::kOpenExisting);
    return [signal] {
        std::vector<double> read(2 * TSignal::kBlockSize);
        signal->readSamples(0, 0, static_cast<int>(read.size()), read.data());
        return std::to_string(read.front()) + " " + std::to_string(read.back()) + " " +
               std::to_string(signal->getSample(0, TSignal::kBlockSize));
    };
}

// 200 beats a second apart.
void makeBeatFile(const fs::path& folder) {
    MemorySignal signal(250, 1);
    TRawFileBeatList written(&signal, (folder / "00000001.beats").string().c_str(),
                             storage::RawFile::kCreate);
    for (int i = 0; i < 200; ++i) {
        TBeat beat(0, &signal);
        beat.time = i;
        written.addBeat(beat);
    }
}

// Through the list's window, which holds the first beats shown once the
// list is open: beat 150 moves it.
Read beatWindow(const fs::path& folder) {
    auto signal = std::make_shared<MemorySignal>(250, 1);
    auto list = std::make_shared<TRawFileBeatList>(signal.get(),
                                                   (folder / "00000001.beats").string().c_str(),
                                                   storage::RawFile::kOpenExisting);
    TBeat first(0, signal.get());
    list->getBeat(10, first);
    return [signal, list] {
        TBeat beat(0, signal.get());
        return list->getBeat(150, beat) ? std::to_string(beat.time) : "none";
    };
}

// A page painted while the database folder does not answer reads its
// study's files through readers that keep what they read. A read there is
// refused (thrown), outside an operation as inside one, and the reader
// keeps nothing of it: once the folder answers, the next read gives the
// file's data, never zeros or records kept from the refused read.
TEST(RawFileUnanswered, AReadTheFolderDoesNotAnswerIsRefusedAndNothingOfItIsKept) {
    const std::vector<Reader> readers = {
        {"a study file's bytes", makeStudyFile, studyFileBytes},
        {"signal blocks", makeSignalFile, signalBlocks},
        {"the beat list's window", makeBeatFile, beatWindow},
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        const TempFolder temp;
        const fs::path folder = madeFolder(temp / "database");
        LosableFolder held(folder);
        // Once the folder answers, a call is given the time a loaded machine
        // takes to start the door's next thread and make it.
        held.answerWithin(kRoutedPatience);
        reader.make(folder);
        const std::string data = reader.open(folder)();
        const Read read = reader.open(folder);
        {
            SilentFolderCalls silent(folder);
            EXPECT_THROW(read(), platform::EFolderUnreachable) << "outside an operation";
            {
                const platform::heldFolders::WriteOperation opening;
                EXPECT_THROW(read(), platform::EFolderUnreachable) << "inside an operation";
            }
            silent.answer();
            EXPECT_EQ(read(), data) << "once the folder answers";
        }
    }
}

}  // namespace
