#pragma once
// First steps: the "How to play" card, shown once on a new installation and
// again from the menu, and the note that tiles slide, said when the first
// level with shifting rules starts.
#include <cstdint>
#include <string>

#include "engine/catalogue.h"
#include "engine/ref.h"
#include "game/ui/popup.h"

namespace engine {
class Engine;
class GameObject;
class Resources;
}

namespace game {

class LevelData;

class HowToPlay : public Popup {
public:
    // Present in the store once the card has been shown.
    static constexpr const char* SeenKey = "how_to_play_seen";

    // Shows the card if this store has never shown it.
    void showIfNew();
    // Shows the card and remembers that it was shown.
    void showPopup() override;
    bool isOpen() const;

    // The help for keys and gamepads, and the help for taps: on a touch
    // screen the card shows the taps until a key or a gamepad button has
    // been used; elsewhere it always shows the keys.
    engine::Ref<engine::GameObject> keyHelp, touchHelp;
    void showControls();
    void update() override;
};

// "Tiles slide after a removal": said once, on the first start of a level
// whose board shifts.
struct SlideNote {
    // Present in the store once a level with shifting rules has been started.
    static constexpr const char* SeenKey = "slide_note_seen";
    static constexpr const char* Text = engine::trMark("Tiles slide after each removal");

    // True when the level shifts and no shifting level has been started yet.
    static bool due(const LevelData& level);
    static bool due(engine::Resources& resources, int32_t level);
    static void markSeen();
    // A level has started on the board: the first shifting one says so in a
    // toast, unless its level popup already did.
    static void levelStarted(engine::Engine& engine, const LevelData& level);
};

} // namespace game
