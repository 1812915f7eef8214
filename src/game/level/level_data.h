#pragma once
// The rules of one level, read from its level file (all of them packed in one text).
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

    // The shipped level files, all in one text resource: a line per file,
    // its resource path, a blank, then its JSON text on that one line, e.g.
    // `Level/Data/17 {"info":[...]}` or `Level/max {...}`; a line starting
    // with "#" is a comment. The build packs it from the level files under
    // assets/Level.
    static constexpr const char* PackPath = "Level/levels";

    LevelData() = default;
    // Loads the level's rules: its level file from the pack, or "Level/max"
    // above GameStatic.MaxLevel.
    LevelData(engine::Resources& resources, int32_t level);

    // The level file a level's rules are read from: "Level/Data/<level>", or
    // "Level/max" above GameStatic.MaxLevel.
    static std::string resourcePath(int32_t level);
    // A level's rules from its level file in the pack; nullopt (logged) when
    // the pack or the file is missing from it.
    static std::optional<std::vector<ConstraintData>> load(engine::Resources& resources, int32_t level);
    // The text of the level file `path` in a pack; nullopt when the pack has no line for it.
    static std::optional<std::string> packedText(const std::string& pack, const std::string& path);
    // The text of the level file `path` in the shipped pack; nullopt when
    // the pack or the file is missing.
    static std::optional<std::string> fileText(engine::Resources& resources, const std::string& path);
    // Reads rules from a level text. A text that does not parse has no rules;
    // a rule that does not read is dropped and the others are kept (both
    // logged). Rectangles are clipped to the inner cells (logged); one with
    // nothing inside is dropped.
    // `error`, when given, receives why the text as a whole did not read.
    static std::vector<ConstraintData> parse(const std::string& text, const std::string& source,
                                             std::string* error = nullptr);
};

} // namespace game
