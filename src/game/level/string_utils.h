/*
 * Holds shared string constants and no state.
 */
#pragma once
// Keys, field names and messages shared across the game.
#include "engine/catalogue.h"

namespace game {

struct StringUtils {
    static constexpr const char* LevelLock = "level_lock";
    static constexpr const char* NumberStarLevel = "number_star_level";
    // LevelData looks rules up by this name and the five below, so they must match the level files
    // letter for letter.
    static constexpr const char* Direction = "direction";
    static constexpr const char* Constraint = "info";
    static constexpr const char* Cell1 = "cell1";
    static constexpr const char* Cell2 = "cell2";
    static constexpr const char* Row = "row";
    static constexpr const char* Col = "col";
    static constexpr const char* NotEnoughItem = engine::trMark("You don't have enough item! Please wait or using reward video.");
    static constexpr const char* TimeOver = "Time over!";
    // RewardedVideo passes this through engine::tr when showing it, so the constant stays
    // untranslated.
    static constexpr const char* Error = engine::trMark("Something went wrong! Please try again later!");
};

} // namespace game
