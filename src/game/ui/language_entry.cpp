/*
 * Builds a button with two lines, a caption and the current choice, and moves to the next choice
 * at each press. An empty choice means automatic, both on the entry and in the log.
 */
#include "game/ui/language_entry.h"

#include <string>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/language_choice.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/language/texts_language.h"
#include "game/ui/ui_kit.h"

namespace game {

namespace {
// The entry's two lines: a caption over the choice, in canvas units of the entry's height.
constexpr float CaptionY = 0.24f, CaptionSize = 0.3f, ChoiceY = -0.18f, ChoiceSize = 0.36f;

// The choice as the entry names it, in the face that has its letters.
void showChoice(engine::Text* text, const std::string& choice) {
    text->text = choice.empty() ? engine::tr("Automatic") : engine::languageEndonym(choice);
    text->font = choice.empty() ? ui::BoldFont : languageFace(choice, true);
}
} // namespace

engine::Button* languageEntry(engine::Engine& e, engine::GameObject* parent, engine::Vec2f anchor, engine::Vec2f offset,
                              engine::Vec2f size) {
    // No action is passed here, because the listener added below needs the choice's text, which
    // does not exist yet.
    engine::Button* button = ui::button(e, "LanguageButton", parent, anchor, offset, size, engine::tr("Language"), ui::Sky, nullptr);
    engine::GameObject* o = button->gameObject();
    // Relies on ui::button making a child named "Label" that carries a Text.
    engine::Text* caption = o->find("Label")->getComponent<engine::Text>();
    caption->fontSize = size.y * CaptionSize;
    caption->color = engine::Color(ui::Ink.r, ui::Ink.g, ui::Ink.b, 0.75f);
    // Places and sizes follow the height: at 100 units the caption sits at 24 and the choice at
    // -18.
    caption->rectTransform()->anchoredPosition.y = size.y * CaptionY;
    engine::RectTransform* choiceRt = ui::rect(e, "Choice", o, {0.5f, 0.5f}, {0, size.y * ChoiceY}, {size.x - 24, size.y * 0.5f});
    engine::Text* choice = ui::text(e, "Text", choiceRt->gameObject(), "", size.y * ChoiceSize, ui::Ink, true);
    choice->wrap = false;
    showChoice(choice, chosenLanguage());
    button->addListener([choice] {
        // Read anew at each press, so the step starts from the choice now in force.
        std::string next = nextLanguageChoice(chosenLanguage());
        setChosenLanguage(next);
        engine::Log::info("Settings", "language " + (next.empty() ? std::string("automatic") : next));
        showChoice(choice, next);
    });
    return button;
}

} // namespace game
