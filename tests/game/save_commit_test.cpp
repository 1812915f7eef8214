#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "game/progress/save.h"

namespace fs = std::filesystem;

namespace {

#ifndef _WIN32
// The game saves after every removed pair and every few seconds; a store
// that cannot take a commit (here: its file moved away, which SQLite refuses
// to write) must not add lines to the log at each of those saves.
TEST(SaveCommitTest, AStoreThatCannotCommitIsLoggedOnceWhileTheGameKeepsSaving) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("twinpath-save-commit-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir);
    const std::string file = (dir / engine::Prefs::FileName).string(), away = (dir / "away").string();
    {
        auto store = engine::Prefs::open(file);
        game::Save::setStore(store.get());
        game::Save::saveLevel(3);

        fs::rename(file, away);
        engine::LogCapture log;
        for (int32_t score = 1; score <= 20; ++score) {
            game::Save::saveScore(score);
            game::Save::saveLevel(4);
        }
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(game::Save::getCurrentScore(), 20);

        fs::rename(away, file);
        game::Save::saveScore(21);
        game::Save::saveScore(22);
        EXPECT_EQ(log.lines().size(), 2u);
        game::Save::setStore(nullptr);
    }
    {
        auto reread = engine::Prefs::open(file);
        EXPECT_EQ(reread->getInt("current_level"), 4);
        EXPECT_EQ(reread->getInt("current_score"), 22);
    }
    fs::remove_all(dir);
}
#endif

} // namespace
