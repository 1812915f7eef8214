#pragma once

namespace game {

// Everything back as a fresh process holds it: no store, no scene, level 1.
void resetSharedState();

} // namespace game
