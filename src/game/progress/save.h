#pragma once
// Every persistent value of the game, by name, over the engine's store.
// Each write commits unless its comment says otherwise.
#include <cstdint>
#include <string>

namespace engine {
class Prefs;
}

namespace game {

class Save {
public:
    // The store the operations use; without one, reads give their defaults
    // and writes are dropped (logged once).
    static void setStore(engine::Prefs* store) { _store = store; }
    static engine::Prefs* store() { return _store; }

    static void saveLevel(int32_t level);
    static int32_t getCurrentLevel();        // 1 when absent
    static void saveScore(int32_t score);
    static int32_t getCurrentScore();        // 0 when absent
    static void saveMapData(const std::string& data);
    static std::string getMapData();         // "" when absent
    static bool canContinue();
    static void setContinueStatus(int32_t canContinue);
    // "ItemTheme": 10 or more turns the classic tile art off.
    static int32_t getItemTheme();
    static void setItemTheme(int32_t value);

private:
    static bool writable();
    static inline engine::Prefs* _store = nullptr;
};

} // namespace game
