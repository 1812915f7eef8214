/*
 * Checks which folders are proposed for the game's assets, given the program's own folder, and
 * that the first proposed place which is a folder wins.
 */
#include "engine/asset_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// The folder a program lives in comes with or without a trailing slash
// (SDL gives one), or not at all when it cannot be told.
TEST(AssetRoot, PlacesAreBesideTheProgramThenInShareOneFolderUp) {
    // With /bin/ the parent is the root, where joining must not double the slash; with no program
    // folder the places are relative to the working folder.
    struct Case { std::string programDir; std::vector<std::string> places; };
    const Case cases[] = {
        {"/opt/game/bin/", {"/opt/game/bin/assets", "/opt/game/share/twinpath"}},
        {"/opt/game/bin", {"/opt/game/bin/assets", "/opt/game/share/twinpath"}},
        {"/bin/", {"/bin/assets", "/share/twinpath"}},
        {"", {"assets", "../share/twinpath"}},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::assetRootPlaces(c.programDir, "twinpath"), c.places) << c.programDir;
}

TEST(AssetRoot, TheFirstPlaceThatIsAFolderIsTaken) {
    // The process id keeps test runs going on at once apart; leftovers under a reused id are
    // cleared first.
    fs::path dir = fs::temp_directory_path() / ("twinpath-asset-root-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "second");
    fs::create_directories(dir / "third");
    std::ofstream(dir / "file") << "not a folder";
    std::string missing = (dir / "missing").string(), file = (dir / "file").string();
    std::string second = (dir / "second").string(), third = (dir / "third").string();
    EXPECT_EQ(engine::findAssetRoot({missing, file, second, third}), second);
    // The same two folders the other way round: the order given decides, not the name.
    EXPECT_EQ(engine::findAssetRoot({third, second}), third);
    EXPECT_EQ(engine::findAssetRoot({missing, file}), "");
    fs::remove_all(dir);
}
