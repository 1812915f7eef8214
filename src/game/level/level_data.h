#pragma once
// The rules of one level, read from its level resource.
#include <string>
#include <vector>

#include "game/level/constraint_data.h"

namespace engine {
class Resources;
}

namespace game {

class LevelData {
public:
    static constexpr const char* Tag = "GameLevel";
    std::vector<ConstraintData> ListConstraint;

    LevelData() = default;
    // Loads "Level/Data/<level>", or "Level/max" above GameStatic.MaxLevel.
    LevelData(engine::Resources& resources, int32_t level);

    // The resource path of a level's rules.
    static std::string resourcePath(int32_t level);
    // Reads rules from a level text. A text that does not parse has no rules;
    // a rule that does not read is dropped and the others are kept (both
    // logged). Rectangles are clipped to the inner cells (logged); one with
    // nothing inside is dropped.
    // `error`, when given, receives why the text as a whole did not read.
    static std::vector<ConstraintData> parse(const std::string& text, const std::string& source,
                                             std::string* error = nullptr);
};

} // namespace game
