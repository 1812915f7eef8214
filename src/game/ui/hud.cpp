#include "game/ui/hud.h"

#include <cmath>
#include <cstdlib>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/level/time_bar.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"

namespace game {

std::string CommonFunction::getTimeFromSecond(int64_t t) {
    int64_t d = t / 86400, h = t / 3600 - 24 * d, m = (t - 3600 * h) / 60 - 1440 * d, s = t - 86400 * d - 3600 * h - 60 * m;
    std::string out;
    if (t >= 86400) out += std::to_string(d) + "d ";
    if (h > 0) out += std::to_string(h) + "h ";
    if (m > 0) out += std::to_string(m) + "m ";
    return out + std::to_string(s) + "sec";
}

// ---------------------------------------------------------------- ScoreBar

void ScoreBar::awake() {
    if (_instance && _instance != this) {
        engine().destroy(gameObject());
        return;
    }
    _instance = this;
}

void ScoreBar::start() {
    _score = 0;
    _level = 1;
    refresh();
}

void ScoreBar::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void ScoreBar::refresh() {
    if (scoreTxt) scoreTxt->text = "Score : " + std::to_string(_score);
    if (levelTxt) levelTxt->text = "Level : " + std::to_string(_level);
}

void ScoreBar::setInfo(int32_t level, int32_t score) {
    _level = level;
    _score = score;
    refresh();
}
void ScoreBar::SetScore(int32_t score) {
    _score = score;
    refresh();
}
void ScoreBar::setLevel(int32_t level) {
    _level = level;
    refresh();
}
void ScoreBar::SetZorbit(int32_t n) {
    if (zorbitTxt) zorbitTxt->text = n > 0 ? std::to_string(n) : std::string();
}
void ScoreBar::setNumberZorbitCanEat(int32_t n) {
    if (_instance && _instance->zorbitTxt) _instance->zorbitTxt->text = std::to_string(n);
}

// ---------------------------------------------------------------- InfoBar

void InfoBar::refresh() {
    if (!_text) return;
    std::string s = TextContent;
    s.replace(s.find("_level"), 6, std::to_string(_level));
    s.replace(s.find("_tiles"), 6, std::to_string(_scores));
    _text->text = s;
}
void InfoBar::SetLevel(int32_t level) {
    _level = level;
    refresh();
}
void InfoBar::SetScore(int32_t score) {
    _scores = score;
    refresh();
}

// ---------------------------------------------------------------- results

namespace {
void stopTimer() {
    if (auto* t = dynamic_cast<TimeBar*>(GameStatic::TimeBar)) t->pause();
}
void setStars(engine::Animator* a, bool on) {
    if (!a) return;
    for (const char* b : {"OneStar", "TwoStar", "ThreeStar"}) a->setBool(b, on);
}
} // namespace

void ResultBar::showResult(int32_t star, int32_t score, int32_t level, bool) {
    Popup::showPopup();
    if (star > 0 && Save::getInt("level_lock", 2) < level + 2) Save::setInt("level_lock", level + 2);
    if (GameStatic::Map) GameStatic::Map->changeState(MapState::result);
    stopTimer();
    setStars(starBar, false);
    setStars(starBar, true);
    Save::saveScore(score, star, level);
    if (txtTime) txtTime->text = "Score: " + std::to_string(score);
    if (txtLevel) txtLevel->text = "Level: " + std::to_string(level);
    if (txtBest) txtBest->text = "Best: " + std::to_string(std::max(score, Save::getHighScore()));
    if (btnNext) btnNext->setActive(GameStatic::CurrentLevel != GameStatic::MaxLevel);
}

void ResultBar::showFail(const std::string&, int32_t score) {
    Popup::showPopup();
    stopTimer();
    if (GameStatic::Map) GameStatic::Map->changeState(MapState::result);
    if (txtLevel) txtLevel->text = "Level: " + std::to_string(GameStatic::CurrentLevel);
    if (txtTime) txtTime->text = "Score: " + std::to_string(score);
    if (txtBest) txtBest->text = "Best: " + std::to_string(std::max(score, Save::getHighScore()));
}

void ResultBar::hideResult() {
    Popup::hidePopup();
    setStars(starBar, false);
    if (starBar) starBar->setTrigger("Reset");
}

void PauseBar::showResult() {
    Popup::showPopup();
    if (GameStatic::Map) GameStatic::Map->changeState(MapState::pause);
    stopTimer();
}

void PauseBar::hideResult() {
    Popup::hidePopup();
    if (auto* t = dynamic_cast<TimeBar*>(GameStatic::TimeBar)) t->continueRun();
    if (GameStatic::Map) GameStatic::Map->changeState(MapState::playing);
}

void SettingBar::toogle() {
    bool wasOpen = _isOpen;
    _isOpen = !_isOpen;
    if (wasOpen) hidePopup();
    else showPopup();
}

// ---------------------------------------------------------------- NumberIncrease

int32_t NumberIncrease::getValue() {
    value = text ? static_cast<float>(std::strtol(text->text.c_str(), nullptr, 10)) : 0;
    return static_cast<int32_t>(value);
}

void NumberIncrease::changeTo(float valueEnd, std::function<void()> done) {
    getValue();
    _valueTo = valueEnd;
    _deltaJump = (valueEnd - value) / static_cast<float>(countJump);
    if (done) _actionDone = std::move(done);
}

void NumberIncrease::update() {
    if (std::fabs(_valueTo - value) < 0.001f) return;
    _currentTime += time().deltaTime();
    if (_currentTime <= std::fabs(timeJump)) return;
    _currentTime -= std::fabs(timeJump);
    if (std::fabs(value - _valueTo) <= std::fabs(_deltaJump)) {
        value = _valueTo;
        if (_actionDone) _actionDone();
    } else {
        value += _deltaJump;
    }
    if (text) text->text = std::to_string(static_cast<int32_t>(value));
}

} // namespace game
