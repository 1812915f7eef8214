/*
 * Names the phases of a board, each with a fixed integer value.
 */
#pragma once
#include <cstdint>

namespace game {

enum class MapState : int32_t { eating = 0, playing = 1, moving = 2, none = 3, result = 4, pause = 5, dialog_recover = 6 };

} // namespace game
