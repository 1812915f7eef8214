#pragma once
// Runs the simulated ad networks on the main loop, on the engine's real clock,
// and lets a full-screen ad take the program over as it does on a phone: the
// game under it stands still, and the application loses focus while it shows.
#include "engine/component.h"

namespace platform {

class AdSimulation;

class AdSimulationDriver : public engine::Component {
public:
    // The networks to run; the object this sits on becomes the covering layer.
    void attach(AdSimulation& ads);
    AdSimulation* ads() const { return _ads; }
    void update() override;
    void onDestroy() override;

private:
    AdSimulation* _ads = nullptr;
};

} // namespace platform
