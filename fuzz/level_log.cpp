// The level log as the game keeps it in the store: read, one result added,
// written back in the log's own form and read again. The new result comes
// back last, and no more than the newest 1000 are kept.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <nlohmann/json.hpp>

#include "engine/prefs.h"
#include "fuzz_support.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"

using game::GameStatic;
using game::Save;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One store for the run, emptied for each input: opening one costs more than the reading.
    static std::unique_ptr<engine::Prefs> store = engine::Prefs::openInMemory();
    store->deleteAll();
    Save::setStore(store.get());
    Save::saveLogLevelData(std::string(reinterpret_cast<const char*>(data), size));

    nlohmann::json log = GameStatic::GetLogLevelData();
    if (!log.is_array()) fuzz::broken("the level log read as something other than a list");
    GameStatic::LOGLevel(3, 4, 12, 1, 420, false);
    nlohmann::json after = GameStatic::GetLogLevelData();
    size_t expected = std::min(log.size() + 1, GameStatic::LogLevelLimit);
    if (after.size() != expected)
        fuzz::broken("the level log holds " + std::to_string(after.size()) + " results, not " + std::to_string(expected));
    const nlohmann::json& last = after.back();
    if (!last.is_object() || last.value("level", "") != "12" || last.value("status_name", "") != "Pass")
        fuzz::broken("the newest result is not the one added: " + last.dump());
    Save::setStore(nullptr);
    return 0;
}
