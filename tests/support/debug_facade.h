#pragma once
// A facade in debug mode, placed before any scene's own, so the scene's copy
// removes itself and every IsDebug() reads true.
#include "engine/engine.h"
#include "game/ads/api.h"

namespace testing_support {

inline game::API* placeDebugFacade(engine::Engine& engine) {
    engine::Engine::ConstructionScope scope(engine);
    auto* api = engine.createObject("API")->addComponent<game::API>();
    api->isDebugMode = true;
    return api;
}

} // namespace testing_support
