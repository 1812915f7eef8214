#pragma once
// The menu's "How to play" card and the "?" button that opens it again.
namespace engine {
class Engine;
class GameObject;
}

namespace game {

class HowToPlay;

// The card over the whole menu, hidden: three small drawn boards show a
// straight pair, one joined round one turn and one round two, and a row of
// key caps the keys that play the board, or on a touch screen a row of what
// the taps do. A tap anywhere on it closes it.
HowToPlay* howToPlayCard(engine::Engine& e, engine::GameObject* canvas);
// The round "?" button at the top of the menu that opens the card.
void howToPlayEntry(engine::Engine& e, engine::GameObject* canvas, HowToPlay* card);

} // namespace game
