#pragma once
// The rules of one level, read from the level pack (or a level file).
#include <optional>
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

    // The shipped levels, all in one text resource: one line per level,
    // "LEVEL: D R1 C1 R2 C2, D R1 C1 R2 C2, ..." (a rule's direction, then the
    // rows and columns of its rectangle's two corner cells), "max" for the
    // rules past GameStatic.MaxLevel; a line starting with "#" is a comment.
    // The build packs it from the level files under assets/Level.
    static constexpr const char* PackPath = "Level/levels";

    LevelData() = default;
    // Loads the level's line of the pack, or the "max" line above GameStatic.MaxLevel.
    LevelData(engine::Resources& resources, int32_t level);

    // The level file a level's rules are made from, as log lines name it:
    // "Level/Data/<level>", or "Level/max".
    static std::string resourcePath(int32_t level);
    // A level's key in the pack: its number, or "max".
    static std::string packKey(int32_t level);
    // A level's rules from the pack; nullopt (logged) when the pack or the
    // level's line is missing.
    static std::optional<std::vector<ConstraintData>> load(engine::Resources& resources, int32_t level);
    // The rules on a pack's line for `key`; nullopt when no line has that key.
    // Each rule is read, clipped and dropped as `parse` does; `source` names
    // the level in the log.
    static std::optional<std::vector<ConstraintData>> packRules(const std::string& pack, const std::string& key,
                                                                const std::string& source);
    // Reads rules from a level text. A text that does not parse has no rules;
    // a rule that does not read is dropped and the others are kept (both
    // logged). Rectangles are clipped to the inner cells (logged); one with
    // nothing inside is dropped.
    // `error`, when given, receives why the text as a whole did not read.
    static std::vector<ConstraintData> parse(const std::string& text, const std::string& source,
                                             std::string* error = nullptr);
};

} // namespace game
