/*
 * Checks how the default data folder follows XDG_DATA_HOME and HOME, and how a folder is made
 * along with its parents. The first test sets the variables through a scoped helper; the second
 * works in a temporary tree and reads the captured log to see that failures are reported.
 */
#include "engine/data_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "engine/log.h"

namespace fs = std::filesystem;

namespace {

#ifndef _WIN32

// Sets (or with nullopt unsets) an environment variable, restoring it after.
class EnvVar {
public:
    EnvVar(const char* name, const std::optional<std::string>& value) : _name(name) {
        // Copied, because the text getenv points to may change once the variable is set below.
        if (const char* old = std::getenv(name)) _old = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    // Kept as a pointer, so the name must outlive the object; the literals used here do.
    const char* _name;
    std::optional<std::string> _old;
};

// A relative or empty XDG_DATA_HOME counts as unset.
TEST(DataDirTest, DefaultFollowsTheEnvironment) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    const Case cases[] = {
        {"/xdg/data", "/users/ann", "/xdg/data/twinpath"},
        {"relative/data", "/users/ann", "/users/ann/.local/share/twinpath"},
        {"", "/users/ann", "/users/ann/.local/share/twinpath"},
        {std::nullopt, "/users/ann", "/users/ann/.local/share/twinpath"},
        {std::nullopt, std::nullopt, "./twinpath-data"},
    };
    for (const auto& c : cases) {
        // Both live for one pass of the loop, so every case starts from the real environment.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(engine::defaultDataDir(), c.expected)
            << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
    }
}

#endif

TEST(DataDirTest, EnsureDirectoryCreatesParentsOrSaysWhyNot) {
    std::random_device rd;
    fs::path root = fs::temp_directory_path() / ("twinpath-datadir-test-" + std::to_string(rd()) + std::to_string(rd()));
    engine::LogCapture log;

    fs::path nested = root / "a" / "b";
    EXPECT_TRUE(engine::ensureDirectory(nested.string()));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(engine::ensureDirectory(nested.string()));
    EXPECT_TRUE(log.lines().empty());

    fs::path file = root / "file";
    std::ofstream(file) << "x";
    EXPECT_FALSE(engine::ensureDirectory(file.string()));
    EXPECT_FALSE(engine::ensureDirectory((file / "below").string()));
    EXPECT_EQ(log.lines().size(), 2u);
    // The path below the file contains the file's own path, so both messages match.
    EXPECT_EQ(log.count(file.string()), 2);

    fs::remove_all(root);
}

} // namespace
