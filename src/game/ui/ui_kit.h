#pragma once
// Small builders for the game's UI: rounded panels, texts and buttons in
// the house look.
#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/ui.h"

namespace engine {
class Engine;
class GameObject;
}

namespace game::ui {

inline const engine::Color Cream = engine::Color::rgb(255, 248, 232);
inline const engine::Color Ink = engine::Color::rgb(52, 46, 70);
inline constexpr const char* BoldFont = "Fonts/DejaVuSans-Bold";
inline const engine::Color Night = engine::Color(0.05f, 0.08f, 0.2f, 0.55f);
inline const engine::Color Mint = engine::Color::rgb(120, 232, 170);
inline const engine::Color Coral = engine::Color::rgb(255, 128, 110);
inline const engine::Color Sky = engine::Color::rgb(120, 190, 255);

// A rectangle anchored at `anchor` of its parent, its centre `offset` away.
engine::RectTransform* rect(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                            engine::Vec2f anchor, engine::Vec2f offset, engine::Vec2f size);
// A rectangle that covers its parent.
engine::RectTransform* fill(engine::Engine& e, const std::string& name, engine::GameObject* parent);
// The rounded plate's picture, marked for 9-slicing.
const engine::Sprite* roundedSprite(engine::Engine& e);
engine::Image* rounded(engine::Engine& e, engine::GameObject* on, engine::Color color, float corner = 1.f);
engine::Text* text(engine::Engine& e, const std::string& name, engine::GameObject* parent, const std::string& value,
                   float size, engine::Color color, bool bold = false);
// A rounded button with a label; returns the button.
engine::Button* button(engine::Engine& e, const std::string& name, engine::GameObject* parent, engine::Vec2f anchor,
                       engine::Vec2f offset, engine::Vec2f size, const std::string& label, engine::Color color,
                       std::function<void()> onClick);

// Puts a picture (tinted like the label) left of a button's label, `side`
// units square, and centres the two together on the button.
engine::Image* iconBesideLabel(engine::Engine& e, engine::Button* button, const std::string& sprite, float side);

// A full-screen dimmed container with a centred card; returns the card.
// The scene's background picture on a canvas of its own behind everything,
// running to the screen's edges (a phone's unsafe edges too): only content
// keeps to the safe area.
engine::Image* backdrop(engine::Engine& e, const std::string& sprite);

engine::RectTransform* popupCard(engine::Engine& e, engine::GameObject* canvas, const std::string& name, engine::Vec2f size);

// A question card over what is under it (its container starts hidden): the
// question, a line or two of detail, and two answers side by side.
struct Answer {
    std::string name, label;
    engine::Color color;
    std::function<void()> onClick;
};
engine::RectTransform* questionCard(engine::Engine& e, engine::GameObject* canvas, const std::string& name, engine::Vec2f size,
                                    const std::string& question, const std::string& detail);
// The two answers at the card's foot: the first on the left.
void answers(engine::Engine& e, engine::RectTransform* card, Answer left, Answer right);

} // namespace game::ui
