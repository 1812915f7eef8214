#include "engine/translated_text.h"

#include "engine/catalogue.h"
#include "engine/game_object.h"
#include "engine/ui.h"

namespace engine {

void TranslatedText::update() {
    if (_read == catalogueVersion()) return;
    _read = catalogueVersion();
    if (Text* t = gameObject()->getComponent<Text>()) {
        std::string now = tr(source);
        if (t->text != now) t->text = std::move(now);
    }
}

Text* translated(Text* text, const char* source) {
    // Known from the start: an active object is enabled, and reads it, as it is added.
    text->gameObject()->addComponent<TranslatedText>(source)->update();
    return text;
}

} // namespace engine
