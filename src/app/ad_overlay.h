#pragma once
// What the player sees of the simulated ad networks: the banner strip and the
// full-screen test ads, drawn above everything, each labelled "Test ad" with
// its network's name. The taps on them go back to the simulation.
#include "engine/component.h"
#include "engine/ui.h"

namespace platform {
class AdSimulation;
}

namespace app {

class AdOverlay : public engine::Component {
public:
    platform::AdSimulation* ads = nullptr;
    // Back (Escape, a gamepad's B) on a full-screen ad goes to the simulation.
    void update() override;
    void lateUpdate() override;
    // Puts every part where the simulation has it; also run once when built.
    void refresh();

    engine::Canvas* _canvas = nullptr;
    engine::RectTransform* _banner = nullptr;
    engine::Text* _bannerLabel = nullptr;
    engine::Text* _bannerText = nullptr;
    engine::GameObject* _screen = nullptr;
    engine::Text* _badge = nullptr;
    engine::Text* _kind = nullptr;
    engine::Text* _title = nullptr;
    engine::GameObject* _cta = nullptr;
    engine::Text* _body = nullptr;
    engine::GameObject* _countdown = nullptr;
    engine::Text* _countdownText = nullptr;
    engine::GameObject* _close = nullptr;
    engine::GameObject* _continue = nullptr;
    engine::GameObject* _progress = nullptr;
    engine::RectTransform* _progressFill = nullptr;
    engine::Text* _progressText = nullptr;
    engine::GameObject* _question = nullptr;
};

// The overlay's canvas, kept across scenes, over every other canvas.
AdOverlay* buildAdOverlay(engine::Engine& engine, platform::AdSimulation& ads);

} // namespace app
