#pragma once
// The board scene's heads-up display and end-of-level popups.
#include <functional>
#include <optional>
#include <string>

#include "engine/catalogue.h"
#include "engine/component.h"
#include "game/board/vec2.h"
#include "game/ui/popup.h"

namespace engine {
class Button;
class Animator;
class Image;
class RectTransform;
class Text;
}

namespace game {

struct CommonFunction {
    // Whole seconds as "1d 2h 3m 4sec" (days, hours and minutes only when present).
    static std::string getTimeFromSecond(int64_t time);
};

class ScoreBar : public engine::Component {
public:
    static ScoreBar*& _instance;
    engine::Text *scoreTxt = nullptr, *levelTxt = nullptr, *zorbitTxt = nullptr;

    void setInfo(int32_t level, int32_t score);
    void SetScore(int32_t score);
    void setLevel(int32_t level);
    void SetZorbit(int32_t n);
    static void setNumberZorbitCanEat(int32_t n);

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void refresh();
    int32_t _score = 0, _level = 1;
};

class InfoBar : public engine::Component {
public:
    static constexpr const char* TextContent = "Level\n_level \n\nScore\n_tiles";
    engine::Text* _text = nullptr;
    void SetLevel(int32_t level);
    void SetScore(int32_t score);

private:
    void refresh();
    int32_t _level = 1, _scores = 0;
};

class ResultBar : public Popup {
public:
    engine::Animator* starBar = nullptr;
    engine::Text *txtTime = nullptr, *txtLevel = nullptr, *txtBest = nullptr;
    engine::GameObject* btnNext = nullptr;

    void showResult(int32_t star, int32_t score, int32_t level, bool isVictory);
    void showFail(const std::string& reason, int32_t score);
    void hideResult();
    // Menu: back to the menu with the game stored as the pause popup's Menu
    // leaves it, so Continue picks up where the player is.
    void toMainMenu();

private:
    // The card's level, score and best lines.
    void showLines(int32_t level, int32_t score);
};

class SettingBar : public Popup {
public:
    engine::Vec2f hidePos{0, 0}, showPos{0, 0};
    bool _isOpen = false;
    engine::RectTransform* _rect = nullptr;
    void toogle();
    void MoveGuiElement(engine::Vec2f position);
};

// "Remove ads?" from the settings drawer: banners, interstitials and app-open
// ads stop at once; rewarded videos stay, for the items they bring.
class RemoveAdsQuestion : public Popup {
public:
    static constexpr const char* Question = engine::trMark("Remove ads?");
    static constexpr const char* Detail =
        engine::trMark("Banners and ads between levels stop.\nVideos for items stay available.");
    // The drawer's entry, which reads "Ads removed" once they are.
    engine::Button* entry = nullptr;
    engine::Text* entryLabel = nullptr;
    void ask();
    void confirm();
    void cancel();
    // Shows the entry as the stored flag has it.
    void refreshEntry();
};

class PauseBar : public Popup {
public:
    // The settings drawer opened from this popup; closed along with it.
    SettingBar* settingBar = nullptr;
    void showResult();
    // Pauses without asking for an ad: the player left the window.
    void pauseGame();
    void hideResult();
};

// Opens the pause popup when the window loses focus during a level, so the
// timer does not run while the player is away.
class PauseOnFocusLoss : public engine::Component {
public:
    PauseBar* pause = nullptr;
    void onApplicationFocus(bool hasFocus) override;
};

// Keeps the level's clock still while its object is shown (the offer of items
// over the board) and lets it run again when the object goes, unless the
// level was paused or ended meanwhile.
class HoldLevelClock : public engine::Component {
public:
    void onEnable() override;
    void onDisable() override;

private:
    bool _held = false;
};

class NumberIncrease : public engine::Component {
public:
    engine::Text* text = nullptr;
    float _valueTo = 0, value = 0;
    int32_t countJump = 20;
    float timeJump = 0.2f;
    float _deltaJump = 0, _currentTime = 0;
    std::function<void()> _actionDone;

    int32_t getValue();
    void changeTo(float valueEnd, std::function<void()> done = {});
    void update() override;
};

// Seconds since it started, as a whole number.
class TimeTextBar : public engine::Component {
public:
    engine::Text* _text = nullptr;
    float _time = 0;
    bool _isRunning = false;
    void StartRun();
    void Stop() { _isRunning = false; }
    int32_t GetTime() const { return static_cast<int32_t>(_time); }
    void start() override { StartRun(); }
    void update() override;

private:
    void refresh();
};

// A countdown on real time, so it runs on while the game's clock is slowed or paused.
class TimeCountDown : public engine::Component {
public:
    engine::Text* text = nullptr;
    bool isTimeFormat = false;
    std::string prefixTxt, endTxt;
    float time = 0;
    float updateInterval = 1.f;
    void StartRun(float cdTime, std::function<void(bool)> callback);
    void Stop() { _isRunning = false; }
    void end();
    bool isRunning() const { return _isRunning; }
    void start() override;
    void update() override;

private:
    void refresh();
    bool _isRunning = false;
    std::function<void(bool)> _callback;
    float _lastInterval = 0;
};

// A radial clock over a cell, filling up as its time passes.
class ClockCountDown : public engine::Component {
public:
    float _currentTime = 0, _totalTime = 0;
    engine::RectTransform* position = nullptr;
    engine::Image* time = nullptr;
    engine::RectTransform* clock = nullptr;
    engine::GameObject* direction = nullptr;
    Vec2 pos{0, 0};
    bool isRunning = true;

    // The lifecycle start stays visible beside the countdown's own.
    using engine::Component::start;
    void start(float totalTime, std::optional<Vec2> target, std::function<void(bool)> callback);
    void startAt(float currentTime, float totalTime, std::optional<Vec2> target, std::function<void(bool)> callback);
    void pauseClockCountDown() { isRunning = false; }
    void playClockCountDown() { isRunning = true; }
    float getCurrentTime() const { return _currentTime; }
    void end();
    void update() override;

private:
    std::function<void(bool)> _callback;
};

} // namespace game
