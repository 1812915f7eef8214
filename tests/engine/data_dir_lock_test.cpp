#include "engine/data_dir_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::DataDirLock;

namespace {

class DataDirLockTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("twinpath-lock-test-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path lockFile() const { return dir / DataDirLock::FileName; }
};

// A child process that takes the folder's lock, says so on a pipe and then
// waits to be killed.
pid_t childHolding(const fs::path& dir) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        DataDirLock lock(dir.string());
        char held = lock.held() ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(ready[1]);
    char held = 0;
    bool said = read(ready[0], &held, 1) == 1 && held == 'y';
    close(ready[0]);
    if (!said && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

TEST_F(DataDirLockTest, OneHolderAtATimeAndTheLockGoesWithItsHolder) {
    {
        DataDirLock first(dir.string());
        ASSERT_EQ(first.state(), DataDirLock::State::Held) << first.error();
        EXPECT_TRUE(fs::is_regular_file(lockFile()));
        DataDirLock second(dir.string());
        EXPECT_EQ(second.state(), DataDirLock::State::HeldElsewhere);
    }
    DataDirLock again(dir.string());
    EXPECT_EQ(again.state(), DataDirLock::State::Held) << "let go when its holder went";
    EXPECT_TRUE(fs::is_regular_file(lockFile()));
}

// The system lets go of a killed process's lock: a crash never leaves the folder locked.
TEST_F(DataDirLockTest, AKilledHolderLeavesTheFolderFree) {
    pid_t holder = childHolding(dir);
    ASSERT_GT(holder, 0);
    {
        DataDirLock meanwhile(dir.string());
        EXPECT_EQ(meanwhile.state(), DataDirLock::State::HeldElsewhere);
    }
    kill(holder, SIGKILL);
    int status = 0;
    waitpid(holder, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    DataDirLock after(dir.string());
    EXPECT_EQ(after.state(), DataDirLock::State::Held) << after.error();
}

// A program started by the holder does not take the lock along with it.
TEST_F(DataDirLockTest, AProgramStartedByTheHolderDoesNotKeepTheLock) {
    auto holder = std::make_unique<DataDirLock>(dir.string());
    ASSERT_TRUE(holder->held()) << holder->error();
    int input[2], started[2];
    ASSERT_EQ(pipe(input), 0);
    // Closed by the child's exec: read to its end, it says cat has started.
    ASSERT_EQ(pipe2(started, O_CLOEXEC), 0);
    pid_t child = fork();
    if (child == 0) {
        dup2(input[0], 0);
        close(input[1]);
        close(started[0]);
        execlp("cat", "cat", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    close(started[1]);
    char byte;
    while (read(started[0], &byte, 1) > 0) {
    }
    close(started[0]);
    holder.reset();
    // cat runs on, reading the pipe, while the folder is tried again.
    DataDirLock next(dir.string());
    EXPECT_EQ(next.state(), DataDirLock::State::Held) << "the started program kept the lock";
    close(input[1]);
    waitpid(child, nullptr, 0);
}

// Something other than a lock file in its place is never followed or waited
// on: the lock is not had, and what is there stays as it was.
TEST_F(DataDirLockTest, ALinkOrAPipeInPlaceOfTheLockFileIsNotUsed) {
    std::ofstream(dir / "elsewhere") << "someone's file";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a link to a file", [&] { fs::create_symlink(dir / "elsewhere", lockFile()); }},
        {"a link to nowhere", [&] { fs::create_symlink(dir / "nowhere", lockFile()); }},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(lockFile().c_str(), 0600), 0); }},
        {"a folder", [&] { fs::create_directory(lockFile()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        DataDirLock lock(dir.string());
        EXPECT_EQ(lock.state(), DataDirLock::State::Unavailable);
        EXPECT_NE(lock.error().find(lockFile().string()), std::string::npos) << lock.error();
        fs::remove(lockFile());
    }
    EXPECT_FALSE(fs::exists(dir / "nowhere")) << "a link was followed";
    std::ifstream kept(dir / "elsewhere");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone's file");
}

} // namespace

#endif
