#include "game/level/game_config.h"

#include "engine/engine.h"
#include "game/progress/save.h"

namespace game {

namespace {
// Debug mode is the ads facade's; without one the game is not in debug mode.
constexpr bool IsDebug = false;
} // namespace

int32_t GameConfig::ItemBonusStart() { return IsDebug ? 100 : 5; }
int32_t GameConfig::ItemBonusReward() { return IsDebug ? 100 : 2; }

bool GameConfig::UseClassicItem(engine::Engine& engine) {
    engine::Services& os = engine.services();
    if (os.systemLanguage() == "vi") return true;
    // Without the ads facade the game counts as not released yet.
    constexpr bool gameHasRelease = false;
    // Written only when it changes: this runs for every tile, and each write commits.
    if (!gameHasRelease && Save::getItemTheme() != 10) Save::setItemTheme(10);
    return os.deviceModel().find("Pixel") == std::string::npos && Save::getItemTheme() < 10;
}

} // namespace game
