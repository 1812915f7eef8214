// Runs the built twinpath-lab binary, as a developer would.
#include <gtest/gtest.h>

#if defined(TWINPATH_LAB_PATH) && !defined(_WIN32) && !defined(__EMSCRIPTEN__)

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/prefs.h"

namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        _path = fs::temp_directory_path() / ("twinpath-lab-test-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    const fs::path& path() const { return _path; }

private:
    fs::path _path;
};

struct LabRun {
    int exitCode = -1;
    std::string out, err;
};

std::string drain(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    close(fd);
    return s;
}

// Runs the lab with args, no shell in between.
LabRun runLab(const std::vector<std::string>& args) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]), close(out[1]), close(err[0]), close(err[1]);
        std::vector<char*> argv{const_cast<char*>(TWINPATH_LAB_PATH)};
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]), close(err[1]);
    LabRun r;
    r.out = drain(out[0]);  // the outputs here are far below a pipe's capacity
    r.err = drain(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(LabTest, PrefsPrintsTheStoreAsTypedJson) {
    TempDir dir;
    {
        auto prefs = engine::Prefs::open((dir.path() / engine::Prefs::FileName).string());
        prefs->setInt("level", 12);
        prefs->setFloat("volume", 0.1f);
        prefs->setFloat("speed", 2.f);
        prefs->setString("name", "Ann \"the\" first");
        ASSERT_TRUE(prefs->commit());
    }
    LabRun r = runLab({"prefs", "--data-dir", dir.path().string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), '\n');
    auto json = nlohmann::ordered_json::parse(r.out);
    ASSERT_TRUE(json.is_object());
    std::vector<std::string> keys;
    for (auto& [k, v] : json.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "name", "speed", "volume"}));
    EXPECT_TRUE(json["level"].is_number_integer());
    EXPECT_EQ(json["level"].get<int>(), 12);
    EXPECT_TRUE(json["speed"].is_number_float());
    EXPECT_EQ(json["speed"].get<double>(), 2.0);
    EXPECT_EQ(json["volume"].get<float>(), 0.1f);
    EXPECT_EQ(json["name"], "Ann \"the\" first");
}

TEST(LabTest, PrefsLeavesTheDataDirectoryAsItFoundIt) {
    TempDir dir;
    fs::path missing = dir.path() / "never-made";
    LabRun none = runLab({"prefs", "--data-dir", missing.string()});
    EXPECT_EQ(none.exitCode, 0) << none.err;
    EXPECT_EQ(nlohmann::json::parse(none.out), nlohmann::json::object());
    EXPECT_FALSE(fs::exists(missing));

    fs::path file = dir.path() / engine::Prefs::FileName;
    std::ofstream(file) << "not a database";
    LabRun corrupt = runLab({"prefs", "--data-dir", dir.path().string()});
    EXPECT_EQ(corrupt.exitCode, 1);
    EXPECT_NE(corrupt.err.find("corrupt"), std::string::npos) << corrupt.err;
    std::vector<fs::path> files(fs::directory_iterator(dir.path()), fs::directory_iterator{});
    EXPECT_EQ(files, std::vector<fs::path>{file});
}

TEST(LabTest, CommandLineMistakesExitWithTwo) {
    const std::vector<std::vector<std::string>> mistakes = {
        {}, {"no-such-command"}, {"--no-such-option"}, {"prefs", "--no-such-option"}, {"prefs", "--data-dir"}};
    for (auto& args : mistakes) {
        LabRun r = runLab(args);
        EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
        EXPECT_FALSE(r.err.empty()) << testing::PrintToString(args);
        EXPECT_TRUE(r.out.empty()) << testing::PrintToString(args);
    }
    LabRun help = runLab({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("prefs"), std::string::npos);
}

} // namespace

#endif
