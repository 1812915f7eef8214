#include "platform/ads/ad_simulation_driver.h"

#include "engine/engine.h"
#include "platform/ads/ad_simulation.h"

namespace platform {

void AdSimulationDriver::attach(AdSimulation& ads) {
    _ads = &ads;
    // The object this sits on is the layer that covers the program (the ad's own canvas is under it).
    ads.onFullScreenChange = [this](bool showing) {
        engine().setCover(showing ? gameObject() : nullptr);
        engine().setApplicationFocus(!showing);
    };
}

void AdSimulationDriver::update() {
    if (_ads) _ads->update(time().realtimeSinceStartup());
}

void AdSimulationDriver::onDestroy() {
    if (_ads) _ads->onFullScreenChange = nullptr;
    if (engine().cover() == gameObject()) engine().setCover(nullptr);
}

} // namespace platform
