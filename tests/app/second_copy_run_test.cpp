// Two copies of the game on one data folder: the second one keeps away from
// the folder the first one plays in, and the first one's progress is whole
// once both have ended. The lab reads the store meanwhile.
#include <gtest/gtest.h>

#if defined(TWINPATH_APP_PATH) && !defined(_WIN32) && !defined(__EMSCRIPTEN__)

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs.h"
#include "support/app_run.h"

namespace fs = std::filesystem;
using testing_support::AppRunTest;

namespace {

// A run of the game in a process of its own; what it prints goes to a file.
struct Copy {
    pid_t pid = -1;
    fs::path output;

    // Started with `env` added to the environment (NAME=value each, or -NAME to unset).
    Copy(const std::vector<std::string>& args, const std::vector<std::string>& env, fs::path out) : output(std::move(out)) {
        pid = fork();
        if (pid != 0) return;
        for (const std::string& e : env) {
            if (e[0] == '-') unsetenv(e.c_str() + 1);
            else putenv(const_cast<char*>(e.c_str()));
        }
        int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> argv{const_cast<char*>(TWINPATH_APP_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // Waits until the copy stops (true) or ends (false, with its exit code).
    bool stopsOrEnds(int& exitCode) {
        int status = 0;
        if (waitpid(pid, &status, WUNTRACED) != pid) return false;
        if (WIFSTOPPED(status)) return true;
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid = -1;
        return false;
    }
    // Lets a stopped copy go on, to its end; its exit code.
    int goesOnToItsEnd() {
        int code = -1;
        kill(pid, SIGCONT);
        while (pid > 0 && stopsOrEnds(code)) kill(pid, SIGCONT);
        return code;
    }
    std::string printed() const {
        std::ifstream in(output);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    ~Copy() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;
};

// Level 7 continued with a score of 300 and its last pair side by side in
// row 1 (the script below clears it), level 7 the highest open.
void storeALevelOneTapFromItsEnd(const fs::path& dataDir) {
    std::string board = testing_support::boardWithItsLastPairInRowOne();
    fs::create_directories(dataDir);
    auto prefs = engine::Prefs::open((dataDir / engine::Prefs::FileName).string());
    prefs->setInt("current_level", 7);
    prefs->setInt("current_score", 300);
    prefs->setInt("can_continue", 1);
    prefs->setInt("level_lock", 7);
    prefs->setInt("ItemTheme", 10);
    prefs->setString("map_data", board);
    ASSERT_TRUE(prefs->commit());
}

class SecondCopy : public AppRunTest {};

// The first copy continues level 7 and clears it; a second copy started on
// the same folder meanwhile, left on the board, would write its stale level-7
// board over the cleared level with its time saves. Each copy stops after its
// first commit: the second one, if it ever gets that far, goes on only once
// the first has ended.
TEST_F(SecondCopy, ASecondCopyOnTheFolderWritesNothingAndTheFirstKeepsItsProgress) {
    const std::string noDisplay = "SDL_VIDEODRIVER=dummy";
    struct Case {
        const char* what;
        std::vector<std::string> args, env;
    };
    const Case cases[] = {
        {"headless", {"--headless", "--continue", "--frames", "400"}, {}},
        {"headless, a new game", {"--headless", "--new-game", "--frames", "400"}, {}},
        {"in a window", {"--continue", "--frames", "400"}, {"-DISPLAY", "-WAYLAND_DISPLAY", noDisplay}},
    };
    const std::string clear = file("clear.txt", "wait 0.1\ntap 81 858\ntap 135 858\nwait 1.0\nquit\n");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const fs::path data = dir / ("data" + std::to_string(i));
        storeALevelOneTapFromItsEnd(data);
        std::vector<std::string> firstArgs{"--headless", "--continue", "--script", clear, "--data-dir", data.string()};
        Copy first(firstArgs, {"TWINPATH_STOP_AFTER_COMMIT=1"}, dir / ("first" + std::to_string(i) + ".txt"));
        int code = -1;
        ASSERT_TRUE(first.stopsOrEnds(code)) << first.printed();

        // The lab reads the store while the game holds the folder.
        nlohmann::json seen = testing_support::storeOf(data);
        EXPECT_EQ(seen.value("current_level", 0), 7) << seen.dump();

        std::vector<std::string> secondArgs = c.args;
        secondArgs.insert(secondArgs.end(), {"--data-dir", data.string()});
        std::vector<std::string> secondEnv = c.env;
        secondEnv.push_back("TWINPATH_STOP_AFTER_COMMIT=1");
        Copy second(secondArgs, secondEnv, dir / ("second" + std::to_string(i) + ".txt"));
        int secondCode = -1;
        bool secondStopped = second.stopsOrEnds(secondCode);
        EXPECT_FALSE(secondStopped) << "the second copy committed";

        EXPECT_EQ(first.goesOnToItsEnd(), 0) << first.printed();
        if (secondStopped) secondCode = second.goesOnToItsEnd();
        EXPECT_EQ(secondCode, 1);
        EXPECT_EQ(second.printed(), "twinpath: the game is already open on the data folder \"" + data.string() +
                                        "\" (one copy at a time keeps its progress there)\n");

        nlohmann::json store = testing_support::storeOf(data);
        EXPECT_EQ(store.value("current_level", 0), 8) << store.dump();
        EXPECT_GE(store.value("current_score", 0), 310) << store.dump();
        EXPECT_EQ(store.value("map_data", std::string("none")), "") << "level 8 waits to be dealt: " << store.dump();
        EXPECT_GE(store.value("level_lock", 0), 8) << store.dump();
    }
}

} // namespace

#endif
