#pragma once
// The ads and analytics facade, as the rest of the game calls it. Until a
// facade object runs in a scene, its operations give their answers for "no
// facade": no debug mode, not released, and logging straight to the log.
#include <string>

#include "engine/log.h"

namespace game {

class API {
public:
    // Debug mode: a facade exists and is set to debug.
    static bool IsDebug() { return false; }
    // Whether the game counts as released; false without a facade.
    static bool CheckGameHasRelease() { return false; }
    // One tagged line in the platform log, in every build.
    static void Log(const std::string& tag, const std::string& data) { engine::Log::info(tag, data); }
};

} // namespace game
