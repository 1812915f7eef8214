// The level pack as the program meets it in its assets: a pack that is gone,
// broken or cut short costs only the shifting of the levels it no longer
// describes (logged), and the level plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/app_run.h"

namespace {

using testing_support::AppRunTest;
using testing_support::runApp;

class LevelPackRun : public AppRunTest {};

TEST_F(LevelPackRun, ABadPackIsLoggedAndTheLevelPlays) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const char* pack; // null: no pack at all
        const char* log;  // what the log must say
    };
    const Case cases[] = {
        {"no pack", nullptr, "level rules \"Level/Data/1\" unreadable: the level has no shifting"},
        {"a bad rule", "1: 1 1 1 15 8, 2 one 3 11 6\n", "level rules \"Level/Data/1\" do not read at rule 2"},
        {"a rule outside the board", "1: 1 20 1 30 8\n", "Level/Data/1 rule 1 lies outside the board's tiles: dropped"},
        {"no line for the level", "2: 1 1 1 15 8\n", "level rules \"Level/Data/1\" unreadable"},
        {"not text", "\x01\xff\xfe{\"info\"\n1", "level rules \"Level/Data/1\" unreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path assets = dir / "assets";
        fs::remove_all(assets);
        fs::remove_all(dir / "data");
        fs::copy(TWINPATH_ASSET_DIR, assets, fs::copy_options::recursive);
        fs::remove(assets / "Level" / "levels.txt");
        if (c.pack) std::ofstream(assets / "Level" / "levels.txt", std::ios::binary) << c.pack;
        auto r = runApp("--headless --frames 120 --new-game --assets \"" + assets.string() + "\" " + dataDir());
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find(c.log), std::string::npos) << r.output;
    }
}

} // namespace
