#pragma once
// Short vibrations under the player's fingers: one for a removed pair, two
// for a miss. Only while the "Vibration" setting is on, and only where the
// device can vibrate (the services say nothing happens elsewhere).
#include <vector>

namespace engine {
class Engine;
}

namespace game {

struct Haptics {
    // On, off, on... in milliseconds.
    static inline const std::vector<int> PairPattern{15};
    static inline const std::vector<int> MissPattern{20, 60, 20};

    static void pairRemoved(engine::Engine& engine);
    static void missed(engine::Engine& engine);
};

} // namespace game
