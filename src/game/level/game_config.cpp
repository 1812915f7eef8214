#include "game/level/game_config.h"

#include "engine/engine.h"
#include "game/ads/api.h"
#include "game/progress/save.h"

namespace game {

int32_t GameConfig::ItemBonusStart() { return API::IsDebug() ? 100 : 5; }
int32_t GameConfig::ItemBonusReward() { return API::IsDebug() ? 100 : 2; }

bool GameConfig::UseClassicItem(engine::Engine& engine) {
    engine::Services& os = engine.services();
    if (os.systemLanguage() == "vi") return true;
    // Written only when it changes: this runs for every tile, and each write commits.
    if (!API::CheckGameHasRelease() && Save::getItemTheme() != 10) Save::setItemTheme(10);
    return os.deviceModel().find("Pixel") == std::string::npos && Save::getItemTheme() < 10;
}

} // namespace game
