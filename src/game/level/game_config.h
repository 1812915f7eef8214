#pragma once
// Game-wide constants and the few game-wide settings.
#include <cstdint>

namespace engine {
class Engine;
}

namespace game {

struct GameConfig {
    static constexpr int32_t MaxLevel = 300;
    static constexpr int32_t NumberLevelPassToShowRate = 3;
    static constexpr float ItemEatTime = 0.5f;
    static constexpr int32_t NumItemHintStart = 5;
    static constexpr int32_t NumItemRandomStart = 5;
    static constexpr int32_t NumItemEnergyStart = 10;
    static constexpr int32_t MapStartRow = 17;
    static constexpr int32_t MapStartCol = 10;
    static constexpr int32_t TimeEnergyRecover = 900;
    static constexpr int32_t MaxEnergyOffline = 3;
    static constexpr int32_t BonusScoreStar3 = 4;
    static constexpr int32_t BonusVictory = 5000;
    static constexpr int32_t TotalZorbitKind = 36;
    static constexpr int32_t MapMarginBottom = 5;

    // The vertical offset of the board in world units, chosen from the screen's shape.
    static float& ValuePositionYBottom;

    // Items a new player starts with, and a rewarded video's gift (more in debug mode).
    static int32_t ItemBonusStart();
    static int32_t ItemBonusReward();
    // Whether the tile view shows the classic picture set ("c") rather than "h".
    static bool UseClassicItem(engine::Engine& engine);
};

struct Const {
    static constexpr int32_t DirectionLeft = 1;
    static constexpr int32_t DirectionRight = 2;
    static constexpr int32_t DirectionUp = 3;
    static constexpr int32_t DirectionDown = 4;
    static constexpr float TimeDead = 720.f;
    static constexpr float TimeStar3 = 320.f;
    static constexpr int32_t StateNormal = 0;
    static constexpr int32_t StateDisappearing = 2;
    // Redirect codes: what the redirect hook does next (see RedirectController).
    static constexpr const char* RedirectNone = "none";
    static constexpr const char* RedirectOpenMessage = "open_message";
    static constexpr const char* RedirectOpenStore = "open_store";
    static constexpr const char* RedirectOpenEvent = "open_event";
    static constexpr const char* RedirectOpenEventReward = "open_reward";
    static constexpr const char* RedirectOpenStoreItem = "open_store_item";
    static constexpr const char* RedirectOpenStoreUI = "open_store_ui";
    static constexpr const char* RedirectOpenStoreCoin = "open_store_coin";
    static constexpr const char* RedirectOpenStoreOther = "open_store_other";
};

} // namespace game
