#pragma once
// A grant of bonus items, announced with the message popup. Nothing arms it
// yet: another component sets the counts and _isShowBonus, and the grant
// runs on the first frame the message popup is there to announce it.
#include <cstdint>

#include "engine/component.h"

namespace game {

class ParseController : public engine::Component {
public:
    // The message shown with a grant.
    static constexpr const char* TextBonus = "";
    // A request to check for a grant; cleared on every frame.
    static bool& _isCheckBonus;

    int32_t _numBonusEnergy = 0;
    int32_t _numBonusHint = 0;
    int32_t _numBonusRandom = 0;
    bool _isShowBonus = false;

    // Keeps its object across scene loads.
    void start() override;
    void update() override;
};

} // namespace game
