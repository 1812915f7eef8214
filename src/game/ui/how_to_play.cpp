#include "game/ui/how_to_play.h"

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/resources.h"
#include "game/level/game_config.h"
#include "game/level/level_data.h"
#include "game/progress/save.h"
#include "game/ui/toast.h"

namespace game {

void HowToPlay::showIfNew() {
    if (!Save::hasKey(SeenKey)) showPopup();
}

void HowToPlay::showPopup() {
    showControls();
    Popup::showPopup();
    // Kept at once: a player who quits with the card up has seen it.
    if (!Save::hasKey(SeenKey)) Save::setInt(SeenKey, 1);
}

bool HowToPlay::isOpen() const {
    const engine::GameObject* container = gameObject()->parent();
    return container && container->activeSelf();
}

void HowToPlay::showControls() {
    bool keys = !engine().touchFirst() || engine().input().keysUsed();
    if (engine::GameObject* k = keyHelp.get(); k && k->activeSelf() != keys) k->setActive(keys);
    if (engine::GameObject* t = touchHelp.get(); t && t->activeSelf() == keys) t->setActive(!keys);
}

// A key pressed while the card is up turns its help to the keys at once.
void HowToPlay::update() {
    if (isOpen()) showControls();
}

bool SlideNote::due(const LevelData& level) { return !level.ListConstraint.empty() && !Save::hasKey(SeenKey); }

bool SlideNote::due(engine::Resources& resources, int32_t level) {
    if (Save::hasKey(SeenKey)) return false; // no level file read once the note is known
    // The menu reads the level's rules as the game it starts will: every level
    // of the list has its own file in the pack.
    std::string path = level > GameConfig::MaxLevel ? std::string("Level/max") : "Level/Data/" + std::to_string(level);
    auto text = LevelData::fileText(resources, path);
    return text && !LevelData::parse(*text, path).empty();
}

void SlideNote::markSeen() {
    if (!Save::hasKey(SeenKey)) Save::setInt(SeenKey, 1);
}

void SlideNote::levelStarted(engine::Engine& engine, const LevelData& level) {
    if (!due(level)) return;
    markSeen();
    ToastManager::ShowToast(engine, engine::tr(Text), false, 4.f);
}

} // namespace game
