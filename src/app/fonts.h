#pragma once
// Which face draws the game's texts in a language.
#include <map>
#include <string>

namespace app {

// The faces that stand in for the game's two (Fonts/DejaVuSans and its bold)
// in `language` (a code of gameLanguages()): in Japanese, Korean and
// Simplified Chinese, that language's face of Noto Sans CJK, the bold made
// heavier from the regular one (a bold face of its own would double the
// download for a few titles); in the others none, DejaVu Sans drawing them.
std::map<std::string, std::string> fontSubstitutesFor(const std::string& language);

} // namespace app
