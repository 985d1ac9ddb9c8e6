#include "platform/sharing/FolderLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/door/HeldFolders.h"
#include "platform/text/Translation.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/RefusedCalls.h"
#include "tests/support/RoutedHolding.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What a child process answers: 0 locked, 1 refused with the expected text,
// 2 anything else.
int inChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        int result = 2;
        try {
            result = body();
        } catch (...) {
        }
        ::_exit(result);
    }
    int status = 0;
    if (!waitForChild(child, status)) return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

// The refusal of a lock another program keeps, in the source language.
std::string inUse(const fs::path& folder) {
    return "La carpeta\n" + folder.string() +
           "\nestá en uso por otro programa. Vuelva a intentarlo cuando ese programa termine.";
}

int lockOnce(const fs::path& folder) {
    try {
        const platform::FolderLock lock(folder, 200ms);
        return 0;
    } catch (const EHolterError& error) {
        return std::string(error.what()) == inUse(folder) ? 1 : 2;
    }
}

class FolderLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder);
        fs::create_directory_symlink(folder, temp.path() / "link");
    }

    TempFolder temp;
    fs::path folder = temp.path() / "db";
};

// Another program that tries the lock whenever asked. It is started
// before this process locks anything: a forked child shares its parent's
// locks.
class Prober {
public:
    explicit Prober(const fs::path& folder) {
        EXPECT_EQ(::pipe(asks), 0);
        EXPECT_EQ(::pipe(answers), 0);
        pid = ::fork();
        if (pid == 0) {
            ::close(asks[1]);
            ::close(answers[0]);
            char byte = 0;
            while (::read(asks[0], &byte, 1) == 1) {
                byte = static_cast<char>(lockOnce(folder));
                (void)!::write(answers[1], &byte, 1);
            }
            ::_exit(0);
        }
        ::close(asks[0]);
        ::close(answers[1]);
    }
    ~Prober() {
        ::close(asks[1]);  // the end of the child's loop
        ::close(answers[0]);
        int status = 0;
        waitForChild(pid, status);
    }
    Prober(const Prober&) = delete;
    Prober& operator=(const Prober&) = delete;

    int tryLock() {
        char byte = 2;
        if (::write(asks[1], &byte, 1) != 1 || readFromChild(answers[0], &byte, 1) != 1) return 2;
        return byte;
    }

private:
    int asks[2] = {-1, -1};     // this process writes [1], the child reads [0]
    int answers[2] = {-1, -1};  // the child writes [1], this process reads [0]
    pid_t pid = -1;
};

// One folder by every spelling is one lock of the process: locking it again
// never waits on itself, and another program is kept out until the
// outermost lock ends.
TEST_F(FolderLockTest, EverySpellingOfTheFolderNestsInOneLock) {
    Prober other(folder);
    {
        const platform::FolderLock outer(folder);
        for (const fs::path& spelling :
             {folder / "", folder / "." / "", temp.path() / "link", temp.path() / "." / "db"}) {
            const platform::FolderLock inner(spelling, 0ms);
            EXPECT_EQ(other.tryLock(), 1) << spelling;
        }
        EXPECT_EQ(other.tryLock(), 1);
    }
    EXPECT_EQ(other.tryLock(), 0);
}

// A program stopped while it holds the lock: the wait ends with an error,
// also for the window's thread, whose tries of the lock go through the door.
TEST_F(FolderLockTest, ALockKeptByAStoppedProgramEndsTheWaitWithAnError) {
    const pid_t holder = ::fork();
    if (holder == 0) {
        const platform::FolderLock lock(folder);
        ::raise(SIGSTOP);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_TRUE(waitForChild(holder, status, WUNTRACED));
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_EQ(lockOnce(folder), 1);
    {
        const RoutedHolding routed(folder);
        EXPECT_EQ(lockOnce(folder), 1);
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(lockOnce(folder), 0);
}

// Asked for from the window's thread, the lock of a held folder that does
// not answer (a network mount whose server stopped) holds that thread no
// longer than the operation's bound: its calls are made on the door's
// thread, and the folder is refused as out of reach. Once it answers, the
// folder is locked again, other programs kept out.
TEST_F(FolderLockTest, TheLockOfAFolderThatDoesNotAnswerIsRefusedWithinTheBound) {
    Prober other(folder);
    {
        const RoutedHolding routed(folder);
        HungFolder hung(folder);
        {
            const BoundLeaving operation;
            EXPECT_THROW(const platform::FolderLock lock(folder), platform::EFolderUnreachable);
        }
        EXPECT_EQ(routed.waits, 1) << "the window is told while it waits";
        EXPECT_TRUE(hung.windowsCalls().empty()) << ::testing::PrintToString(hung.windowsCalls());
        EXPECT_EQ(hung.callsHeld(), 1);
        hung.answer();
        ASSERT_TRUE(abandonedCallsReturned());
        const platform::FolderLock lock(folder);
        EXPECT_EQ(other.tryLock(), 1);
    }
    EXPECT_EQ(other.tryLock(), 0);
}

// A file system that refuses flock: the lock goes on without it, and says
// so once per folder.
TEST_F(FolderLockTest, AFileSystemThatRefusesTheLockIsLoggedOncePerFolder) {
    const int answer = inChild([&] {
        if (!refuseFlock(ENOLCK)) return 2;
        platform::LogCapture log;
        for (int i = 0; i < 2; ++i) {
            const platform::FolderLock lock(folder, 0ms);
        }
        const auto records = log.records();
        return records.size() == 1 && records[0].level == platform::LogLevel::Warning &&
                       records[0].text.find(folder.string()) != std::string::npos
                   ? 0
                   : 2;
    });
    EXPECT_EQ(answer, 0);
}

// The lock kept by another open of the folder: flock keeps apart the opens,
// not the processes. Let go of with the object, or sooner.
class LockKeptElsewhere {
public:
    explicit LockKeptElsewhere(const fs::path& folder)
        : fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    ~LockKeptElsewhere() { letGo(); }
    LockKeptElsewhere(const LockKeptElsewhere&) = delete;
    LockKeptElsewhere& operator=(const LockKeptElsewhere&) = delete;
    void letGo() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

private:
    int fd;
};

using platform::heldFolders::FolderWait;

// The window's thread waiting for the lock of a held folder that another
// program keeps is told so once the pauses between its tries add up past
// a second (the watcher, which paints the windows), as a folder in use,
// never as one that does not answer; the lock is taken once the other
// program lets go, and the notice ends with the wait.
TEST_F(FolderLockTest, TheWaitForALockKeptElsewhereIsToldAsTheFolderInUse) {
    LockKeptElsewhere other(folder);
    const RoutedHolding routed(folder);
    std::vector<FolderWait> told;
    platform::heldFolders::setWaitWatcher([&](const fs::path&, FolderWait wait) {
        told.push_back(wait);
        if (wait == FolderWait::InUse) other.letGo();
    });
    EXPECT_NO_THROW(const platform::FolderLock lock(folder, 10min));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told.front(), FolderWait::InUse);
    EXPECT_EQ(told.back(), FolderWait::Over);
}

struct LockRefusal {
    const char* language;
    const char* opening;
};

// A lock kept elsewhere past what the operation's bound leaves is refused
// at its end, whatever the lock's own limit, in the user's language.
TEST_F(FolderLockTest, ALockKeptPastTheBoundIsRefusedInTheUsersLanguage) {
    const LockKeptElsewhere other(folder);
    const RoutedHolding routed(folder);
    const LockRefusal rows[] = {{"es", "La carpeta\n"}, {"en", "The folder\n"}};
    for (const LockRefusal& row : rows) {
        SCOPED_TRACE(row.language);
        platform::setLanguage(row.language);
        const BoundLeaving operation;
        try {
            const platform::FolderLock lock(folder, 10min);
            ADD_FAILURE() << "locked";
        } catch (const EHolterError& refused) {
            const std::string text = refused.what();
            EXPECT_EQ(text.rfind(row.opening + folder.string() + "\n", 0), 0u) << text;
        }
    }
    platform::setLanguage("");
}

}  // namespace
