// twinpath-lab play: the real board scene, headless, playing itself.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "game/board/map.h"
#include "game/level/game_config.h"
#include "game/level/logic_level.h"
#include "game/level/time_bar.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "lab/commands.h"

namespace fs = std::filesystem;

namespace lab {

namespace {
// The fixed services without their records of vibrations and screen calls
// (tests read those): a long run keeps nothing from one level to the next.
class PlayServices : public engine::FixedServices {
public:
    void vibrate(const std::vector<int>&) override {}
    void keepScreenOn(bool) override {}
};
} // namespace

int runPlay(const std::vector<std::string>& args) {
    // level has no default, which is how a missing --level is noticed after the loop; levels falls
    // back to 1.
    std::optional<int64_t> level, levels = 1;
    std::optional<uint64_t> seed = 1;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--level" && a != "--levels" && a != "--seed") return usageError("play: unknown option \"" + a + "\"");
        if (i + 1 == args.size()) return usageError(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--seed") {
            std::string error;
            // The assignment inside the test stores the seed and checks it in one step; on failure
            // the message comes from seedNumber. Seeds are unsigned 64-bit, so they do not go
            // through wholeNumber, whose result is signed.
            if (!(seed = seedNumber(a, v, error))) return usageError(error);
            continue;
        }
        // The conditional below yields the variable itself, so the value lands in level or levels.
        // A repeated option overwrites the earlier one.
        auto n = wholeNumber(v);
        if (!n) return usageError(a + " needs a whole number, not \"" + v + "\"");
        (a == "--level" ? level : levels) = n;
    }
    if (!level) return usageError("play needs --level N");
    if (*level < 1 || *level > game::GameConfig::MaxLevel)
        return usageError("--level must be from 1 to " + std::to_string(game::GameConfig::MaxLevel));
    if (*levels < 1 || *levels > game::GameConfig::MaxLevel) return usageError("--levels must be from 1 to 300");

    DroppedLog quiet; // the game's own log lines stay out of the report
    // Progress lives in memory for this run alone. Save is handed a bare pointer to the store, so
    // both ways out below reset it before the store is destroyed.
    auto store = engine::Prefs::openInMemory();
    game::Save::setStore(store.get());
    engine::Engine engine(engine::EngineConfig{assetRoot(), *seed});
    PlayServices os;
    engine.setServices(&os);
    game::registerGamePlayScene(engine);
    game::GameStatic::LoadNewGameRegular();
    // Set after the new-game call and before the scene loads, so the chosen level is in place when
    // the board starts.
    game::GameStatic::CurrentLevel = static_cast<int32_t>(*level);
    engine.scenes().loadScene(game::GamePlaySceneName);
    // One frame is run before the board is looked up and its parts are checked.
    engine.frame(1.0 / 60.0);
    game::Map* map = game::Map::ins;
    if (!map || !map->logicLevel || !map->timeBar) {
        game::Save::setStore(nullptr);
        std::cerr << "twinpath-lab: the board scene did not start\n";
        return ExitFailed;
    }
    // Called once, ahead of the loop, and not again for later levels.
    map->AutoWin();
    int exit = ExitOk;
    for (int64_t played = 0; played < *levels; ++played) {
        // A level lasts at most its 720 s; at time scale 5 that is under 9000 frames.
        constexpr int FrameLimit = 20000;
        // 720 s at scale 5 take 144 s of frames, or 8640 at 60 a second, so the limit leaves more
        // than twice the room.
        int frames = 0;
        // If the limit ends the loop, the last test still raises frames to 20001, which is how the
        // check after the report tells it from a normal end.
        while (map->mapState != game::MapState::result && !map->_isGameOver && frames++ < FrameLimit)
            engine.frame(1.0 / 60.0);
        bool won = map->mapState == game::MapState::result && !map->_isGameOver;
        nlohmann::ordered_json line;
        line["level"] = map->logicLevel->getLevel();
        line["result"] = won ? "won" : "lost";
        line["score"] = game::GameStatic::CurrentScore;
        line["pairs"] = map->pairsRemoved;
        line["shuffles"] = map->shufflesRun;
        line["seconds"] = map->timeBar->getTimeRun();
        // endl flushes, so each level's line can be read while the next one is still being played.
        std::cout << line.dump() << std::endl;
        if (!won || frames > FrameLimit) break;
        // Skipped after the last level, so no board is started that nobody will play.
        if (played + 1 < *levels) map->nextLevel(); // the win popup's next button
    }
    // The scenes go first, while Save still has its store.
    engine.scenes().unloadAll();
    game::Save::setStore(nullptr);
    return exit;
}

} // namespace lab
