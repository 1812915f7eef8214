// The program started where its progress cannot be kept (no folder can be
// made, a path too long for SQLite, a link in place of the store): it says
// why in one line, plays on from memory, and shows the strip that says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "support/app_run.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

class StorageFaultsRun : public AppRunTest {
protected:
    // The lines of a run's output that speak of the store or its folder.
    static int storeLines(const std::string& output) {
        std::istringstream in(output);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line.find("Prefs:") != std::string::npos || line.find("DataDir:") != std::string::npos;
        return n;
    }
    // Whether the strip's dark fill is at the top right of a 540x960 picture.
    static bool stripShown(const Picture& pic) {
        uint32_t p = pic.at(535, 20);
        int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF), b = static_cast<int>(p & 0xFF);
        return r < 40 && g < 45 && b < 75;
    }
};

struct Place {
    const char* name;
};

class UnusablePlace : public StorageFaultsRun, public ::testing::WithParamInterface<Place> {};

TEST_P(UnusablePlace, IsOneLineAndTheStripAndTheGamePlaysOn) {
    std::string env, args;
    if (std::string(GetParam().name) == "DataHomeIsAFile") {
        file("home", "a file where a folder should be");
        env = "XDG_DATA_HOME=\"" + path("home") + "\"";
    } else if (std::string(GetParam().name) == "StoreIsALink") {
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "elsewhere");
        file("elsewhere/target", ""); // an empty file: SQLite would make a store of it
        fs::create_symlink(dir / "elsewhere" / "target", dir / "data" / "prefs.sqlite3");
        args = dataDir();
    } else {
        fs::path deep = dir / "data";
        while (deep.string().size() < 520) deep /= std::string(50, 'd');
        args = "--data-dir \"" + deep.string() + "\"";
    }
    const fs::path shot = dir / "board.png", healthy = dir / "healthy.png";
    std::string script = file("board.txt", "wait 1\nscreenshot " + shot.string() + "\n");
    RunResult r = runApp("--headless --size 540x960 --new-game --script \"" + script + "\" " + args, env);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(storeLines(r.output), 1) << r.output;
    EXPECT_NE(r.output.find("loaded \"GamePlay\""), std::string::npos) << "a level is played: " << r.output;

    if (std::string(GetParam().name) == "StoreIsALink") {
        std::ifstream target(dir / "elsewhere" / "target");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "elsewhere"), fs::directory_iterator()), 1)
            << "nothing made beside the link's target";
        fs::remove(dir / "data" / "prefs.sqlite3");
    }
    std::string same = file("healthy.txt", "wait 1\nscreenshot " + healthy.string() + "\n");
    ASSERT_EQ(runApp("--headless --size 540x960 --new-game --script \"" + same + "\" " + dataDir()).exitCode, 0);
    Picture told(shot), plain(healthy);
    ASSERT_TRUE(told.s && plain.s);
    EXPECT_TRUE(stripShown(told)) << std::hex << told.at(535, 20);
    EXPECT_FALSE(stripShown(plain)) << std::hex << plain.at(535, 20);
}

INSTANTIATE_TEST_SUITE_P(Places, UnusablePlace,
                         ::testing::Values(Place{"DataHomeIsAFile"}, Place{"PathTooLong"}, Place{"StoreIsALink"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
