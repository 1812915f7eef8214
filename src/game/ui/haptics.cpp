/*
 * Plays a fixed vibration pattern for each event, reading the player's setting on every call so a
 * change applies at once.
 */
#include "game/ui/haptics.h"

#include "engine/engine.h"
#include "game/progress/save.h"

namespace game {

namespace {
void buzz(engine::Engine& engine, const std::vector<int>& pattern) {
    if (Save::getVibration()) engine.services().vibrate(pattern);
}
} // namespace

void Haptics::pairRemoved(engine::Engine& engine) { buzz(engine, PairPattern); }
void Haptics::missed(engine::Engine& engine) { buzz(engine, MissPattern); }

} // namespace game
