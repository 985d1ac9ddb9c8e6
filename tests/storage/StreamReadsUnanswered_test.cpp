#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "storage/TLegacyRecordingHeader.h"
#include "storage/TRawFileBeatList.h"
#include "storage/TSignalFileHeaderReader.h"
#include "storage/TableFile.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/Gate.h"
#include "tests/support/RoutedHolding.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// How long the door waits for a read the test holds up before it gives the
// call up: the folder does not answer.
constexpr std::chrono::milliseconds kShortPatience{100};

// A reader of a study's file through a C++ stream (platform::openInputFile).
struct StreamReader {
    const char* name;
    std::function<void(const fs::path&)> read;
};

// The reads of `path` held up in the kernel until `gate` lets them go, as a
// server that stopped answering holds them; the open and the looks answer.
FileSystemRules readsHeldUp(const fs::path& path, const std::shared_ptr<Gate>& gate) {
    FileSystemRules rules;
    rules.onPread = [name = path.string(), gate](const std::string& read, off_t) {
        if (read == name) gate->pass();
        return 0;
    };
    return rules;
}

// A stream reader whose file opened and whose read the folder then leaves
// unanswered is thrown the refusal: it never takes the file for a short, an
// empty or a missing one, nor the refusal for the file's own failure.
TEST(StreamReadsUnanswered, AReadTheFolderDoesNotAnswerReachesTheReaderAsItsRefusal) {
    const std::vector<StreamReader> readers = {
        {"a beat list's version",
         [](const fs::path& path) { TRawFileBeatList::getFileVersion(path.c_str()); }},
        {"a signal file's header",
         [](const fs::path& path) { TSignalFileHeaderReader::readText(path); }},
        {"a legacy recording's header",
         [](const fs::path& path) { TLegacyRecordingHeader::read(path); }},
        {"a table's version", [](const fs::path& path) { tableFileVersion(path); }},
    };
    for (const StreamReader& reader : readers) {
        SCOPED_TRACE(reader.name);
        const TempFolder temp;
        const fs::path folder = madeFolder(temp / "database");
        const fs::path path = folder / "00000001.data";
        writeWholeFile(path, std::string(3000, 'x'));
        const auto gate = std::make_shared<Gate>();
        const ScopedFileSystemRules heldUp(readsHeldUp(path, gate));
        {
            const RoutedHolding held(folder, kShortPatience);
            EXPECT_THROW(reader.read(path), platform::EFolderUnreachable);
        }
        ASSERT_TRUE(gate->enteredAndLetGo());
        // The abandoned read returns, and the close left for it is made.
        while (platform::heldCalls::callsHeldInKernel() > 0) std::this_thread::yield();
    }
}

}  // namespace
