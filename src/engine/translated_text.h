#pragma once
// A fixed text of an object that outlives its scene (the bar over the board,
// the ad overlay), read again in the current language whenever the catalogue
// changes, so that it follows the language as the scenes built afresh do.
#include <string>
#include <utility>

#include "engine/component.h"

namespace engine {

class Text;

class TranslatedText : public Component {
public:
    explicit TranslatedText(std::string english) : source(std::move(english)) {}

    // The English text it reads in the current language.
    const std::string source;

    // Read again as it is shown, and at each frame while it is.
    void onEnable() override { update(); }
    void update() override;

private:
    unsigned _read = 0; // the catalogue it was last read in
};

// `text` shows `source` in the current language from now on. Mark the
// English for the template where it is written: trMark("moves").
Text* translated(Text* text, const char* source);

} // namespace engine
