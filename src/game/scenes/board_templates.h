#pragma once
// What the board is made of besides the scene's panels: the templates it
// clones (registerBoardTemplates, in gameplay_scene.h), the pictures the
// scene reads ahead and the tile views' picture cache.
#include <string>
#include <vector>

#include "game/scenes/gameplay_scene.h"

namespace game {

// The ring of the keys' and gamepad's cursor on the board.
inline constexpr const char* BoardCursorPicture = "Images/ui/cursor";

// The plates, the effects, the cursor and the tile pictures. Only the picture
// set in use is read ahead; a tile asks for the other set's pictures when the
// set changes during play.
std::vector<std::string> boardPicturesToPreload(engine::Engine& engine);

// The tile views' picture cache: each picture joins it when a tile first
// shows it, so only the set in use is read; it is emptied when the scene goes.
void placeTileSpriteCache(engine::Engine& engine);

} // namespace game
