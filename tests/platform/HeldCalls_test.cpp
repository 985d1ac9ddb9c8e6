#include "platform/door/HeldCalls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <istream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Errors.h"
#include "platform/PathNames.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WaitsRefused.h"
#include "platform/door/WriteOperation.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileReads.h"
#include "platform/files/FileWrites.h"
#include "platform/files/Folders.h"
#include "platform/refusals/FolderLossText.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/Gate.h"
#include "tests/support/RoutedHolding.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::heldFolders::WriteOperation;

constexpr auto kWait = kRoutedWait;

std::size_t openDescriptors() {
    const fs::directory_iterator entries("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

// Whether `fd` is still the descriptor of `file`, not closed (nor its
// number given to another file since).
bool stillOpen(int fd, const fs::path& file) {
    std::error_code error;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error) == file;
}

// The routed thread's call on a held folder is made on another thread; its
// result, errno and exception come back as if made here. Elsewhere, and
// from any other thread, calls are made where they are asked.
TEST(HeldCalls, OnlyTheRoutedThreadsCallsOnHeldFoldersAreMadeElsewhere) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder);
    // A call that returns at once is no wait; on a loaded machine one may
    // take its first slice (100 ms) all the same, and is then told as one.
    std::atomic<int> slow = 0;
    const auto timed = [&slow](const auto& call) {
        const auto began = std::chrono::steady_clock::now();
        const auto counted = [&] {
            if (std::chrono::steady_clock::now() - began > 100ms) ++slow;
        };
        try {
            const auto result = call();
            counted();
            return result;
        } catch (...) {
            counted();
            throw;
        }
    };
    const auto madeOn = [&timed](const fs::path& path) {
        return timed([&path] {
            return platform::heldCalls::make(path, [] {
                errno = EACCES;
                return std::this_thread::get_id();
            });
        });
    };
    const std::thread::id here = std::this_thread::get_id();
    EXPECT_NE(madeOn(folder / "STUDIES"), here);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(madeOn(temp / "elsewhere"), here);
    std::thread other([&] { EXPECT_EQ(madeOn(folder / "STUDIES"), std::this_thread::get_id()); });
    other.join();
    EXPECT_THROW(timed([&folder] {
                     return platform::heldCalls::make(
                         folder / "STUDIES", []() -> int { throw EHolterError("thrown there"); });
                 }),
                 EHolterError);
    EXPECT_LE(held.waits, slow.load()) << "a call that returns at once is no wait";
}

// A call asked for while another waits (a window painted meanwhile reads
// its data) is made on a thread of its own, and both give back their
// results.
TEST(HeldCalls, ACallAskedForWhileAnotherWaitsIsMadeOnAThreadOfItsOwn) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder);
    const auto gate = std::make_shared<Gate>();
    std::optional<std::thread::id> inner;
    platform::heldFolders::setWaitWatcher([&](const fs::path&, bool waiting) {
        if (!waiting || inner) return;
        inner = platform::heldCalls::make(folder / "00000001.ecg",
                                          [] { return std::this_thread::get_id(); });
        gate->enteredAndLetGo();
    });
    const std::thread::id outer = platform::heldCalls::make(folder / "STUDIES", [gate] {
        gate->pass();
        return std::this_thread::get_id();
    });
    ASSERT_TRUE(inner);
    EXPECT_NE(*inner, outer);
    EXPECT_NE(*inner, std::this_thread::get_id());
}

// What the door goes on with after a call (a walk's next piece read
// meanwhile) is made on the door's thread once the caller has its answer,
// and the door's next call waits for it. It is not made where the call is
// made on the caller's own thread, nor after a call that was abandoned.
TEST(HeldCalls, WhatTheDoorGoesOnWithIsMadeAfterTheAnswerAndBeforeTheNextCall) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder);
    const auto gate = std::make_shared<Gate>();
    const auto started = std::make_shared<std::atomic<bool>>(false);
    const auto wentOn = std::make_shared<std::atomic<int>>(0);
    const auto goOn = [wentOn] { ++*wentOn; };

    EXPECT_EQ(platform::heldCalls::makeAndGoOn(
                  folder / "00000001.beats", [] { return 7; },
                  [gate, started, wentOn] {
                      *started = true;
                      gate->pass();
                      ++*wentOn;
                  }),
              7);
    EXPECT_EQ(wentOn->load(), 0) << "answered first";
    while (!started->load()) std::this_thread::yield();
    EXPECT_TRUE(gate->enteredAndLetGo());
    EXPECT_EQ(platform::heldCalls::make(folder / "STUDIES", [wentOn] { return wentOn->load(); }), 1)
        << "the next call waits for it";

    EXPECT_EQ(platform::heldCalls::makeAndGoOn(
                  temp / "elsewhere", [] { return 1; }, goOn),
              1);
    std::thread other([&] {
        EXPECT_EQ(platform::heldCalls::makeAndGoOn(
                      folder / "STUDIES", [] { return 2; }, goOn),
                  2);
    });
    other.join();
    const auto held2 = std::make_shared<Gate>();
    {
        const BoundLeaving step;
        EXPECT_THROW(platform::heldCalls::makeAndGoOn(
                         folder / "STUDIES",
                         [held2] {
                             held2->pass();
                             return 3;
                         },
                         goOn),
                     platform::EFolderUnreachable);
    }
    EXPECT_TRUE(held2->enteredAndLetGo());
    ASSERT_TRUE(abandonedCallsReturned());
    EXPECT_EQ(platform::heldCalls::make(folder / "STUDIES", [wentOn] { return wentOn->load(); }), 1)
        << "made only after the routed call that was answered";
}

// Work handed without a wait (a walk's next stretch read on while the
// window works on the bytes it has) is made on the door's thread while the
// caller goes on, and before the door's next call. It is not made where
// the calls are made on the caller's own thread, nor while a call is held
// in the kernel: the work would wait there too.
TEST(HeldCalls, WorkHandedWithoutAWaitIsMadeWhileTheCallerGoesOn) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder);
    const auto gate = std::make_shared<Gate>();
    const auto wentOn = std::make_shared<std::atomic<int>>(0);
    const auto madeOn = std::make_shared<std::atomic<std::thread::id>>();
    const auto goOn = [wentOn] { ++*wentOn; };

    platform::heldCalls::goOn(folder / "00000001.beats", [gate, wentOn, madeOn] {
        *madeOn = std::this_thread::get_id();
        gate->pass();
        ++*wentOn;
    });
    EXPECT_TRUE(gate->enteredSoonAndLetGo()) << "made while the caller went on";
    EXPECT_EQ(platform::heldCalls::make(folder / "STUDIES", [wentOn] { return wentOn->load(); }), 1)
        << "before the next call";
    EXPECT_NE(madeOn->load(), std::this_thread::get_id());

    platform::heldCalls::goOn(temp / "elsewhere", goOn);
    std::thread other([&] { platform::heldCalls::goOn(folder / "STUDIES", goOn); });
    other.join();
    const auto heldUp = std::make_shared<Gate>();
    {
        const BoundLeaving step;
        EXPECT_THROW(platform::heldCalls::make(folder / "STUDIES",
                                               [heldUp] {
                                                   heldUp->pass();
                                                   return 3;
                                               }),
                     platform::EFolderUnreachable);
    }
    platform::heldCalls::goOn(folder / "STUDIES", goOn);
    EXPECT_TRUE(heldUp->enteredAndLetGo());
    ASSERT_TRUE(abandonedCallsReturned());
    EXPECT_EQ(platform::heldCalls::make(folder / "STUDIES", [wentOn] { return wentOn->load(); }), 1)
        << "made only where and while the door answers";
}
// A call that does not return within the operation's bound is abandoned:
// the routed thread is told (EFolderUnreachable, the watcher meanwhile),
// nothing after it in the operation is written, and once the operation is
// over the next call goes on, on a new thread, while the abandoned one
// returns when it may, its result thrown away.
TEST(HeldCalls, ACallThatDoesNotReturnIsAbandonedAndNothingAfterItIsWritten) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder);
    const auto gate = std::make_shared<Gate>();
    {
        const BoundLeaving step;
        const auto began = std::chrono::steady_clock::now();
        EXPECT_THROW(platform::heldCalls::make(folder / "STUDIES",
                                               [gate] {
                                                   gate->pass();
                                                   return 1;
                                               }),
                     platform::EFolderUnreachable);
        EXPECT_GE(std::chrono::steady_clock::now() - began, kWait);
        EXPECT_THROW(platform::writeFileAtomically(folder / "PATIENTS", "after"),
                     platform::EFolderUnreachable);
    }
    EXPECT_EQ(held.waits, 1) << "told, and told over once the operation ended";
    EXPECT_EQ(platform::heldCalls::callsHeldInKernel(), 1);
    EXPECT_THROW(platform::heldCalls::make(folder / "PATIENTS", [] { return 1; }),
                 platform::EFolderUnreachable)
        << "refused at once while a call is held";
    EXPECT_TRUE(gate->enteredAndLetGo());
    ASSERT_TRUE(abandonedCallsReturned());
    EXPECT_TRUE(platform::listFiles(folder, "*").empty()) << "nothing written after it";
    platform::writeFileAtomically(folder / "PATIENTS", "next");
    EXPECT_EQ(readWholeFile(folder / "PATIENTS"), "next");
}

// No paint waits on a folder: a call asked for while one is under way is
// refused at once, as a folder that does not answer now, handed to no
// thread; a call outside held folders is made as ever. The refusal is kept
// for no operation: the work the paint came in goes on, its next call made.
TEST(HeldCalls, ACallAskedForWhileAPaintIsUnderWayIsRefusedAtOnceAndTheWorkGoesOn) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder);
    const WriteOperation operation;
    const auto handed = platform::heldCalls::callsHandedOver();
    bool made = false;
    {
        const platform::heldCalls::WaitsRefused painting;
        const platform::heldCalls::WaitsRefused nested;
        try {
            platform::heldCalls::make(folder / "00000001.ecg", [&made] {
                made = true;
                return 0;
            });
            ADD_FAILURE() << "made during a paint";
        } catch (const platform::EFolderUnreachable& refused) {
            EXPECT_EQ(refused.folder(), platform::comparablePath(folder));
            EXPECT_FALSE(refused.cancelled());
        }
        EXPECT_EQ(platform::heldCalls::make(temp / "elsewhere", [] { return 7; }), 7);
    }
    EXPECT_FALSE(made);
    EXPECT_EQ(platform::heldCalls::callsHandedOver(), handed);
    EXPECT_EQ(held.waits, 0) << "no wait told";
    EXPECT_EQ(platform::heldCalls::make(folder / "00000001.ecg", [] { return 1; }), 1);
    EXPECT_EQ(platform::heldCalls::callsHandedOver(), handed + 1);
}

// A signal that has the program save first (platform/end/EndSignals.h) ends
// the wait for a call in progress at once, long before its bound, refused
// as a folder that does not answer, not as a folder lost; a wait begun
// after it, a save's, is not cut short: it outlives a folder's late answer
// and gets the call's result.
TEST(HeldCalls, AWaitInProgressEndsWhenTheProgramEndsAndALaterOneGoesOn) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder);
    const auto gate = std::make_shared<Gate>();
    // The signal comes once the wait is told, on the waiting thread: the
    // wait has begun by then.
    platform::heldFolders::setWaitWatcher([](const fs::path&, bool waiting) {
        if (waiting) platform::heldFolders::endWaits();
    });
    try {
        platform::heldCalls::make(folder / "STUDIES", [gate] {
            gate->pass();
            return 1;
        });
        ADD_FAILURE() << "the wait went on";
    } catch (const platform::EFolderUnreachable& refused) {
        EXPECT_EQ(refused.folder(), folder);
    }
    EXPECT_TRUE(gate->enteredAndLetGo());
    ASSERT_TRUE(abandonedCallsReturned());
    const auto later = std::make_shared<Gate>();
    platform::heldFolders::setWaitWatcher(
        [later](const fs::path&, platform::heldFolders::FolderWait wait) {
            if (wait == platform::heldFolders::FolderWait::Unanswered) later->enteredAndLetGo();
        });
    EXPECT_EQ(platform::heldCalls::make(folder / "PATIENTS",
                                        [later] {
                                            later->pass();
                                            return 2;
                                        }),
              2);
}

// A door's own look at a name (a stat the server holds up) holds up the
// routed thread no longer than the bound either.
TEST(HeldCalls, ALookAtANameThatHangsIsAbandonedWithinTheBound) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const fs::path hung = folder / "00000001.ecg";
    const auto gate = std::make_shared<Gate>();
    FileSystemRules rules;
    rules.onStat = [gate, name = hung.string()](const char* path) {
        if (name != path) return;
        // Kept while it waits: the rules may end meanwhile.
        const std::shared_ptr<Gate> kept = gate;
        kept->pass();
    };
    const ScopedFileSystemRules server(rules);
    {
        const RoutedHolding held(folder);
        {
            const BoundLeaving look;
            EXPECT_THROW(platform::lookAt(hung), platform::EFolderUnreachable);
        }
        EXPECT_EQ(held.waits, 1);
    }
    EXPECT_TRUE(gate->enteredAndLetGo());
    EXPECT_TRUE(abandonedCallsReturned());
}

// A call asked for during another's wait (a window painted meanwhile reads
// its data), the other then abandoned: the door keeps each call's thread
// apart, and once the folder answers the next call there is answered.
TEST(HeldCalls, ACallAskedForDuringAWaitThenTheWaitAbandonedLeavesTheFolderUsable) {
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const RoutedHolding held(folder);
    const auto gate = std::make_shared<Gate>();
    std::optional<int> inner;
    platform::heldFolders::setWaitWatcher([&](const fs::path&, bool waiting) {
        if (waiting && !inner)
            inner = platform::heldCalls::make(folder / "00000001.ecg", [] { return 2; });
    });
    {
        // Room for the inner call to answer on a loaded machine before the
        // outer one is given up.
        const BoundLeaving step(std::chrono::seconds(1));
        EXPECT_THROW(platform::heldCalls::make(folder / "STUDIES",
                                               [gate] {
                                                   gate->pass();
                                                   return 1;
                                               }),
                     platform::EFolderUnreachable);
    }
    EXPECT_EQ(inner, 2);
    EXPECT_TRUE(gate->enteredAndLetGo());
    ASSERT_TRUE(abandonedCallsReturned());
    EXPECT_EQ(platform::heldCalls::make(folder / "STUDIES", [] { return 3; }), 3);
}

// An open given up on at the bound that the folder answers later leaves no
// descriptor open: no one holds it to close it.
TEST(HeldCalls, AnOpenAbandonedThatReturnsLaterKeepsNoDescriptor) {
    struct Case {
        const char* name;
        std::function<int(const fs::path&)> open;
    };
    const Case cases[] = {
        {"for reading", [](const fs::path& file) { return platform::openForReading(file); }},
        {"for writing",
         [](const fs::path& file) {
             return platform::openForWriting(file, platform::Opening::Existing);
         }},
    };
    for (const Case& opening : cases) {
        SCOPED_TRACE(opening.name);
        const TempFolder temp;
        const fs::path folder = madeFolder(temp / "database");
        writeWholeFile(folder / "STUDIES", "studies");
        const std::size_t before = openDescriptors();
        {
            const RoutedHolding held(folder);
            HungFolder server(folder);
            {
                const BoundLeaving step;
                EXPECT_THROW(opening.open(folder / "STUDIES"), platform::EFolderUnreachable);
            }
            server.answer();
            ASSERT_TRUE(abandonedCallsReturned());
        }
        EXPECT_EQ(openDescriptors(), before);
    }
}

// A close is never dropped, nor made while a call still uses its
// descriptor: one handed while the door's thread goes on with the last
// call's work (a walk's read-on) past the bound, and one asked for while an
// abandoned call is held in the kernel, are made once that work or call
// returns, on its thread.
TEST(HeldCalls, ACloseLeftToAHeldThreadIsMadeOnceWhatHoldsItReturns) {
    struct Case {
        const char* name;
        // Holds the door's thread at `gate` with `fd` in use.
        std::function<void(const fs::path& file, int fd, const std::shared_ptr<Gate>& gate)> hold;
    };
    const Case cases[] = {
        {"the door goes on",
         [](const fs::path& file, int fd, const std::shared_ptr<Gate>& gate) {
             EXPECT_EQ(platform::heldCalls::makeAndGoOn(
                           file, [] { return 0; },
                           [fd, gate] {
                               gate->pass();
                               char byte = 0;
                               (void)::read(fd, &byte, 1);
                           }),
                       0);
         }},
        {"a call held",
         [](const fs::path& file, int fd, const std::shared_ptr<Gate>& gate) {
             const BoundLeaving step;
             EXPECT_THROW(platform::heldCalls::make(file,
                                                    [fd, gate] {
                                                        gate->pass();
                                                        char byte = 0;
                                                        return ::read(fd, &byte, 1);
                                                    }),
                          platform::EFolderUnreachable);
         }},
    };
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const fs::path file = fs::absolute(folder / "STUDIES");
    writeWholeFile(file, "studies");
    const RoutedHolding held(folder);
    const std::size_t before = openDescriptors();
    for (const Case& held : cases) {
        SCOPED_TRACE(held.name);
        for (int round = 0; round < 2; ++round) {
            const int fd = platform::openForReading(file);
            ASSERT_GE(fd, 0);
            const auto gate = std::make_shared<Gate>();
            held.hold(file, fd, gate);
            {
                const BoundLeaving step;
                EXPECT_EQ(platform::heldCalls::close(file, fd), -1);
                EXPECT_EQ(errno, ETIMEDOUT);
            }
            EXPECT_TRUE(stillOpen(fd, file)) << "closed while the held call uses it";
            EXPECT_TRUE(gate->enteredSoonAndLetGo());
            ASSERT_TRUE(abandonedCallsReturned());
            EXPECT_EQ(openDescriptors(), before) << "closed once it returned";
        }
    }
}

// Streams whose walk's read-on is held past the bound as they are let go of
// leave as many descriptors open as before, however many.
TEST(HeldCalls, StreamsLetGoOfDuringAHeldReadOnLeaveNoDescriptor) {
    // Read as a walk forward of a few pieces, whose read on begins past
    // twice as far.
    constexpr std::size_t kRead = 52 * 1024;
    struct Case {
        const char* name;
        // Reads kRead bytes of `file`, then lets go of it, in an operation
        // whose bound is nearly spent; whether it read them.
        std::function<bool(const fs::path& file)> readAndLetGo;
    };
    const Case cases[] = {
        {"stream",
         [](const fs::path& file) {
             const BoundLeaving letGo;
             const std::unique_ptr<std::istream> in = platform::openInputFile(file);
             // Record by record, as a table is read: a walk forward.
             std::vector<char> record(4096);
             for (std::size_t done = 0; done < kRead && *in; done += record.size())
                 in->read(record.data(), static_cast<std::streamsize>(record.size()));
             return static_cast<bool>(*in);
         }},
        {"C stream",
         [](const fs::path& file) {
             const BoundLeaving letGo;
             const platform::InputStream in = platform::openInputStream(file);
             std::vector<char> bytes(kRead);
             return in && std::fread(bytes.data(), 1, kRead, in.get()) == kRead;
         }},
    };
    const TempFolder temp;
    const fs::path folder = madeFolder(temp / "database");
    const fs::path file = fs::absolute(folder / "00000001.beats");
    writeWholeFile(file, std::string(4 * 1024 * 1024, 'b'));
    const RoutedHolding held(folder);
    const std::size_t before = openDescriptors();
    for (const Case& reading : cases) {
        SCOPED_TRACE(reading.name);
        for (int round = 0; round < 2; ++round) {
            // The door's thread reads on past what was read, where the server
            // stops answering.
            const auto gate = std::make_shared<Gate>();
            FileSystemRules rules;
            rules.onPread = [gate, name = file.string()](const std::string& read, off_t offset) {
                if (read == name && offset >= static_cast<off_t>(2 * kRead)) gate->pass();
                return 0;
            };
            const ScopedFileSystemRules server(rules);
            EXPECT_TRUE(reading.readAndLetGo(file));
            EXPECT_TRUE(gate->enteredSoonAndLetGo()) << "read on";
            ASSERT_TRUE(abandonedCallsReturned());
            EXPECT_EQ(openDescriptors(), before);
        }
    }
}

// A rename, link or removal given up on its way may still be made once the
// folder answers: the refusal says so, naming the file; one call changes one
// name, so what it leaves once it lands is whole. A look given up on
// changes nothing, and the refusal says that nothing was written.
TEST(HeldCalls, AChangeAbandonedOnItsWayIsNamedInTheRefusal) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& files)> change;
        const char* changed;  // empty for a call that changes nothing
        bool thereOnceAnswered;
    };
    const Case cases[] = {
        {"rename",
         [](const fs::path& files) { platform::renameFile(files / "a.tmp", files / "a"); }, "a",
         true},
        {"link", [](const fs::path& files) { platform::linkFile(files / "a.tmp", files / "a"); },
         "a", true},
        {"file removal", [](const fs::path& files) { platform::deleteFile(files / "a.tmp"); },
         "a.tmp", false},
        {"folder removal", [](const fs::path& files) { platform::removeFolder(files / "empty"); },
         "empty", false},
        {"look", [](const fs::path& files) { platform::lookAt(files / "a.tmp"); }, "", false},
    };
    for (const Case& call : cases) {
        SCOPED_TRACE(call.name);
        const TempFolder temp;
        const fs::path folder = madeFolder(temp / "database");
        // The folder's own look (a new name's check) answers; what lies in
        // the study's folder hangs.
        const fs::path files = madeFolder(folder / "00000001");
        madeFolder(files / "empty");
        writeWholeFile(files / "a.tmp", "new");
        const RoutedHolding held(folder);
        HungFolder server(files);
        try {
            const BoundLeaving step;
            call.change(files);
            ADD_FAILURE() << "not refused";
        } catch (const platform::EFolderUnreachable& refused) {
            const std::string text = refused.what();
            if (*call.changed == '\0') {
                EXPECT_TRUE(refused.inFlight().empty());
                EXPECT_EQ(text, platform::folderLossText::unreachable(refused.folder()));
            } else {
                EXPECT_EQ(refused.inFlight(), files / call.changed);
                EXPECT_NE(text.find((files / call.changed).string()), std::string::npos) << text;
                EXPECT_NE(text.find(platform::folderLossText::stillInFlight(files / call.changed)),
                          std::string::npos)
                    << text;
            }
        }
        server.answer();
        ASSERT_TRUE(abandonedCallsReturned());
        if (*call.changed == '\0') continue;
        // Landed once the folder answered, whole.
        EXPECT_EQ(fs::exists(files / call.changed), call.thereOnceAnswered);
        if (call.thereOnceAnswered) {
            EXPECT_EQ(readWholeFile(files / call.changed), "new");
        }
    }
}

}  // namespace
