#pragma once
// The board scene's heads-up display and end-of-level popups.
#include <functional>
#include <string>

#include "engine/component.h"
#include "game/ui/popup.h"

namespace engine {
class Animator;
class Text;
}

namespace game {

struct CommonFunction {
    // Whole seconds as "1d 2h 3m 4sec" (days, hours and minutes only when present).
    static std::string getTimeFromSecond(int64_t time);
};

class ScoreBar : public engine::Component {
public:
    static inline ScoreBar* _instance = nullptr;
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
};

class PauseBar : public Popup {
public:
    void showResult();
    void hideResult();
};

class SettingBar : public Popup {
public:
    bool _isOpen = false;
    void toogle();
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

} // namespace game
