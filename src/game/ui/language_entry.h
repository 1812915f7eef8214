#pragma once
// The settings' "Language" entry: the language the texts are read in, by its
// own name, or "Automatic" while they follow the system's. A tap (or the
// focused entry's key) steps to the next choice, which is kept in the store
// and read from the next scene on; the entry itself shows it at once.
#include "engine/math.h"

namespace engine {
class Button;
class Engine;
class GameObject;
} // namespace engine

namespace game {

engine::Button* languageEntry(engine::Engine& e, engine::GameObject* parent, engine::Vec2f anchor, engine::Vec2f offset,
                              engine::Vec2f size);

} // namespace game
