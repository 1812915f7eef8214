#pragma once
// The diagnostics scene "Diagnostics": the frame rate, the last action and
// a button for every ad operation, for trying the ad networks by hand.
namespace engine {
class Engine;
}

namespace game {

inline constexpr const char* DiagnosticsSceneName = "Diagnostics";

void registerDiagnosticsScene(engine::Engine& engine);

} // namespace game
