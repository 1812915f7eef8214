#pragma once
// The counted items: hints, shuffles ("random") and energy, kept in the
// store; and the label component that shows one of them.
#include <cstdint>
#include <string>

#include "engine/component.h"

namespace engine {
class Text;
}

namespace game {

class ItemController : public engine::Component {
public:
    enum class ItemType : int32_t { hint = 0, random = 1, energy = 2 };
    static inline const std::string item_key = "num_item_type_";
    static int32_t& _currentVersion;

    static int32_t getNumHintItem();
    static int32_t getNumRandomItem();
    static int32_t getNumEnergyItem();
    static void setHintItem(int32_t number);
    static void setRandomItem(int32_t number);
    static void setEnergyItem(int32_t number);
    static void addHintItem(int32_t n);
    static void addRandomItem(int32_t n);
    static void addEnergyItem(int32_t n);
    static void change() { ++_currentVersion; }
    // A level lost by time, at `utcNow` (seconds since 1970 UTC): one energy
    // point goes, and recovery counts from then when energy drops below 3.
    static void spendEnergyOnLoss(double utcNow);

    // The label.
    ItemType itemType = ItemType::hint;
    int32_t updateVersion = 0;
    engine::Text* label = nullptr; // the text on this object when null

    // Spends one; with none left shows the not-enough toast and returns false.
    bool useHintItem();
    bool useRandomItem();
    void updateItemUI();

    void start() override;
    void update() override;

private:
    static int32_t count(ItemType type, int32_t start);
    static void store(ItemType type, int32_t value);
};

} // namespace game
