#pragma once
// Every persistent value of the game, by name, over the engine's store.
// Each write commits unless its comment says otherwise.
#include <algorithm>
#include <cstdint>
#include <string>

namespace engine {
class Prefs;
}

namespace game {

// A score or count plus `delta`, held to the 32-bit range instead of wrapping.
inline int32_t saturatingAdd(int32_t value, int32_t delta) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + delta, INT32_MIN, INT32_MAX));
}

class Save {
public:
    // The store the operations use; without one, reads give their defaults
    // and writes are dropped (logged once).
    static void setStore(engine::Prefs* store) { _store = store; }
    static engine::Prefs* store() { return _store; }

    static void saveLevel(int32_t level);
    static int32_t getCurrentLevel();        // 1 when absent; held to 1..300
    static void saveScore(int32_t score);
    static int32_t getCurrentScore();        // 0 when absent
    static void saveMapData(const std::string& data);
    static std::string getMapData();         // "" when absent
    static bool canContinue();
    static void setContinueStatus(int32_t canContinue);
    static void setCountPlayAgain(int32_t count);
    static int32_t getCountPlayAgain();
    // Raises "high_score" only; a lower score neither writes nor commits.
    static void saveHighScore(int32_t score);
    static int32_t getHighScore();
    // +1 on "number_level_pass", no commit.
    static void countLevelPass();
    static bool canShowRate();
    // A level's result: best score and stars kept at their maxima, results counted.
    static void saveScore(int32_t score, int32_t star, int32_t level);
    static int32_t GetBestScore(int32_t level, int32_t score);
    static int32_t getStars(int32_t level);
    static bool getSound();
    // No commit.
    static void turnSound(bool isOn);
    // "vibration": on unless turned off. No commit.
    static bool getVibration();
    static void turnVibration(bool isOn);
    // Energy, never below 0; the counters and the key labels refresh.
    static void setEnergyItem(int32_t number);
    // "ItemTheme": 10 or more turns the classic tile art off.
    static int32_t getItemTheme();
    static void setItemTheme(int32_t value);
    // "language": the language the player chose for the texts, "" (or absent) to follow the system's.
    static std::string getLanguage();
    static void setLanguage(const std::string& code);
    static std::string getLogLevelData();
    // The stored level log read in place, null when there is none; good until the store next changes.
    static const std::string* findLogLevelData();
    static void saveLogLevelData(const std::string& data);

    // Raw access for the few components that read or write a key themselves.
    static int32_t getInt(const std::string& key, int32_t def);
    static void setInt(const std::string& key, int32_t value, bool commit = true);
    static float getFloat(const std::string& key, float def);
    static std::string getString(const std::string& key, const std::string& def);
    static void setFloat(const std::string& key, float value, bool commit = true);
    static bool hasKey(const std::string& key);

    // While a batch is open the writes of several operations wait and go to
    // the store in one commit when it closes: one transaction for a save
    // that spans several keys, so a crash leaves all of it or none.
    class Batch {
    public:
        Batch() { ++_batchDepth; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // Bumped whenever a value shown by a key label changes.
    static int32_t& keyLabelVersion;

private:
    static bool writable();
    static void commit();
    static engine::Prefs*& _store;
    static int& _batchDepth;
    static bool& _batchDirty;
    static bool& _toldNoStore; // the warning that nothing is kept, given once a run
};

} // namespace game
