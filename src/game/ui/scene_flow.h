#pragma once
// Getting from the menu into a level and back: the loading screen, the
// continue button, the level popup, the way out of a level, the creatures
// walking across the menu and the objects kept across scenes.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/catalogue.h"
#include "engine/component.h"
#include "game/ui/popup.h"

namespace engine {
class Text;
class Image;
struct AsyncOperation;
}

namespace game {

inline constexpr const char* MainSceneName = "Main";

class LoadingScene : public engine::Component {
public:
    static LoadingScene*& loadingScreen;
    engine::GameObject* background = nullptr;
    engine::Text* loadingText = nullptr;
    engine::Image* fill = nullptr;
    std::shared_ptr<engine::AsyncOperation> _async;

    void loadMain();
    void playNewGame();
    // A new game that starts at the given level instead of level 1.
    void playNewGame(int32_t level);
    void playOldGame();
    // What the screen shows for a load progress in [0, 1].
    static std::string progressText(float progress);

    void start() override;
    void update() override;
    void onDestroy() override;

private:
    bool activeSceneIs(const std::string& name) const;
    void loadGamePlay(const char* kind);
};

class MainMenu : public engine::Component {
public:
    engine::GameObject* btnContinue = nullptr;
    void start() override;
};

// A creature that lives for a while and then goes.
class Animal : public engine::Component {
public:
    float _time = 0;
    float TimeLive = 30;
    void update() override;
};

class MainSceneUI : public engine::Component {
public:
    static constexpr float TimeLive = 30.0f;
    std::string prefap_wuggle; // template path of a walking creature
    // The width the path was drawn for: on a canvas the walk stretches
    // sideways with this object's width, so it starts and ends past the
    // window's edges whatever its shape.
    float pathWidth = 1080;
    void start() override;
};

class LevelRank : public Popup {
public:
    // The popup of the current scene; set by the scene, as it may start hidden.
    static engine::Ref<LevelRank>& ins;
    engine::Text* level = nullptr;
    LoadingScene* loading = nullptr;
    engine::GameObject* background = nullptr;
    // Says that tiles slide, on a shifting level until one has been started.
    engine::GameObject* slideNote = nullptr;

    void showWithoutDownload();
    void showPopup() override { showWithoutDownload(); }
    void hidePopup() override;
    void play();

    void awake() override;

private:
    static constexpr float NoteRoom = 130; // what the slide note adds to the card's height
    float _plainHeight = 0;
};

// Asked before a new game would replace the saved one.
class NewGameQuestion : public Popup {
public:
    // "Start a new game? Your saved game will be lost.", on two lines.
    static constexpr const char* Question = engine::trMark("Start a new game?");
    static constexpr const char* Warning = engine::trMark("Your saved game will be lost.");
    // Runs `start` at once when no game is saved; otherwise asks first.
    void ask(std::function<void()> start);
    // "New game": the saved game goes and the new one starts.
    void confirm();
    // "Cancel": nothing changes.
    void cancel();
    bool isAsking() const { return static_cast<bool>(_start); }

private:
    std::function<void()> _start;
};

class PlayOffUI : public engine::Component {
public:
    static void BackToMainMenu();
    static void saveGame();
    static void saveGameWithoutMap();
};

// The first object of each name is kept across scene loads; later copies go.
class DontDestroy : public engine::Component {
public:
    static std::map<std::string, int>& Collection;
    void awake() override;
};

} // namespace game
