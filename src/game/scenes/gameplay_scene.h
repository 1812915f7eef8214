#pragma once
// The board scene "GamePlay" and the templates its board clones.
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace game {

inline constexpr const char* GamePlaySceneName = "GamePlay";

// The tile template "item" and the selection effect "Prefab/Select".
void registerBoardTemplates(engine::Engine& engine);
void registerGamePlayScene(engine::Engine& engine);
// The paths of the 36 tile pictures of the picture set in use.
std::vector<std::string> tilePicturePaths(engine::Engine& engine);

} // namespace game
