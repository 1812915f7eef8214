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
    auto* follow = text->gameObject()->addComponent<TranslatedText>();
    follow->source = source;
    follow->update();
    return text;
}

} // namespace engine
