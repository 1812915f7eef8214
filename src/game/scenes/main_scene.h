#pragma once
// The menu scene "Main": the title, the strip of levels, continue, sound,
// energy and the creatures walking across.
namespace engine {
class Engine;
}

namespace game {

// The level button "Prefab/LevelButton" and the walking creature "Prefab/Wuggle".
void registerMenuTemplates(engine::Engine& engine);
void registerMainScene(engine::Engine& engine);

} // namespace game
