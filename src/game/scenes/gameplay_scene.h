#pragma once
// The board scene "GamePlay" and the templates its board clones.
namespace engine {
class Engine;
}

namespace game {

inline constexpr const char* GamePlaySceneName = "GamePlay";

// The tile template "item" and the selection effect "Prefab/Select".
void registerBoardTemplates(engine::Engine& engine);
void registerGamePlayScene(engine::Engine& engine);

} // namespace game
