#include "game/ui/hud.h"

#include <cmath>
#include <cstdlib>

#include "engine/animator.h"
#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/ads/api.h"
#include "game/board/map.h"
#include "game/level/game_config.h"
#include "game/level/time_bar.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/ui/scene_flow.h"
#include "game/ui/sound_system.h"

namespace game {

std::string CommonFunction::getTimeFromSecond(int64_t t) {
    int64_t d = t / 86400, h = t / 3600 - 24 * d, m = (t - 3600 * h) / 60 - 1440 * d, s = t - 86400 * d - 3600 * h - 60 * m;
    std::string out;
    // TRANSLATORS: the parts of the time until the next energy point, as in
    // "1d 2h 3m 4sec": days, hours, minutes, seconds, each kept very short.
    if (t >= 86400) out += engine::fill(engine::tr("%dd"), {std::to_string(d)}) + " ";
    // TRANSLATORS: hours, as in "2h".
    if (h > 0) out += engine::fill(engine::tr("%dh"), {std::to_string(h)}) + " ";
    // TRANSLATORS: minutes, as in "3m".
    if (m > 0) out += engine::fill(engine::tr("%dm"), {std::to_string(m)}) + " ";
    // TRANSLATORS: seconds, as in "4sec".
    return out + engine::fill(engine::tr("%dsec"), {std::to_string(s)});
}

// ---------------------------------------------------------------- ScoreBar

void ScoreBar::awake() {
    // One bar at a time holds _instance; a later one destroys itself and leaves the first in
    // place.
    if (_instance && _instance != this) {
        engine().destroy(gameObject());
        return;
    }
    _instance = this;
}

// Resets the numbers to score 0 and level 1, so values set before this runs are overwritten.
void ScoreBar::start() {
    _score = 0;
    _level = 1;
    refresh();
}

void ScoreBar::onDestroy() {
    // A duplicate that awake turned away must not clear the pointer to the bar still in use.
    if (_instance == this) _instance = nullptr;
}

void ScoreBar::refresh() {
    // TRANSLATORS: the bar over the board.
    if (scoreTxt) scoreTxt->text = engine::fill(engine::tr("Score : %d"), {std::to_string(_score)});
    // TRANSLATORS: the bar over the board.
    if (levelTxt) levelTxt->text = engine::fill(engine::tr("Level : %d"), {std::to_string(_level)});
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
    // Zero or less blanks the text, whereas setNumberZorbitCanEat writes the number as it is.
    if (zorbitTxt) zorbitTxt->text = n > 0 ? std::to_string(n) : std::string();
}
void ScoreBar::setNumberZorbitCanEat(int32_t n) {
    if (_instance && _instance->zorbitTxt) _instance->zorbitTxt->text = std::to_string(n);
}

// ---------------------------------------------------------------- InfoBar

void InfoBar::refresh() {
    if (!_text) return;
    // Works on a fresh copy, because replacing the placeholders in the shown text would leave none
    // for the next call. Both placeholders are six characters long and must stay in TextContent:
    // replace throws when find returns npos.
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
    // The cast gives null both for no timer and for an object of another type, so either is passed
    // over.
    if (auto* t = dynamic_cast<TimeBar*>(GameStatic::TimeBar)) t->pause();
}
void setStars(engine::Animator* a, bool on) {
    if (!a) return;
    for (const char* b : {"OneStar", "TwoStar", "ThreeStar"}) a->setBool(b, on);
}
} // namespace

void ResultBar::showLines(int32_t level, int32_t score) {
    // TRANSLATORS: the lines of the win and the out-of-time cards.
    if (txtTime) txtTime->text = engine::fill(engine::tr("Score: %d"), {std::to_string(score)});
    // TRANSLATORS: the lines of the win and the out-of-time cards.
    if (txtLevel) txtLevel->text = engine::fill(engine::tr("Level: %d"), {std::to_string(level)});
    if (txtBest)
        txtBest->text = engine::fill(engine::tr("Best: %d"), {std::to_string(std::max(score, Save::getHighScore()))});
}

void ResultBar::showResult(int32_t star, int32_t score, int32_t level, bool) {
    Popup::showPopup();
    if (star > 0 && Save::getInt("level_lock", 2) < level + 2) Save::setInt("level_lock", level + 2);
    if (GameStatic::Map) GameStatic::Map->changeState(MapState::result);
    stopTimer();
    setStars(starBar, false);
    setStars(starBar, true);
    Save::saveScore(score, star, level);
    showLines(level, score);
    if (SoundSystem* s = sound()) {
        s->stop();
        s->playSoundGameWin();
        s->play_music_back();
    }
    if (btnNext) btnNext->setActive(GameStatic::CurrentLevel != GameStatic::MaxLevel);
}

void ResultBar::showFail(const std::string&, int32_t score) {
    Popup::showPopup();
    stopTimer();
    if (GameStatic::Map) GameStatic::Map->changeState(MapState::result);
    showLines(GameStatic::CurrentLevel, score);
    if (SoundSystem* s = sound()) {
        s->stop();
        s->playSoundGameOver();
        s->play_music_back();
    }
}

void ResultBar::hideResult() {
    Popup::hidePopup();
    setStars(starBar, false);
    if (starBar) starBar->setTrigger("Reset");
}

void ResultBar::toMainMenu() {
    // The level's end has stored its board already: none after a win (the
    // next level is dealt afresh on Continue) and no game at all after a
    // loss or the last level. Saving the finished board the way a board in
    // play is saved would bring back an empty or timed-out board, so only
    // the level and the score go with the rest of the store's writes.
    {
        // The inner scope ends the batch before the scene change below begins.
        Save::Batch batch;
        Save::saveLevel(GameStatic::CurrentLevel);
        Save::saveScore(GameStatic::CurrentScore);
    }
    PlayOffUI::BackToMainMenu();
}

void PauseBar::showResult() {
    // A pause asked for while a pair goes waits for the end of that turn; a
    // turn that clears the board shows the win instead.
    if (Map* map = GameStatic::Map; map && map->turnUnderWay()) {
        map->afterTurn([this] { showResult(); });
        return;
    }
    API::ShowInterstitial();
    pauseGame();
}

void PauseBar::pauseGame() {
    if (Map* map = GameStatic::Map; map && map->turnUnderWay()) {
        map->afterTurn([this] { pauseGame(); });
        return;
    }
    Popup::showPopup();
    if (sound()) sound()->pause();
    if (GameStatic::Map) GameStatic::Map->changeState(MapState::pause);
    stopTimer();
}

void PauseBar::hideResult() {
    // The drawer goes first: left open, it would cover the board and keep taps off it.
    if (settingBar && settingBar->_isOpen) {
        settingBar->toogle();
        if (GameStatic::Map) GameStatic::Map->HideSetting();
    }
    Popup::hidePopup();
    if (sound()) sound()->play();
    // A level that has ended stays ended: its clock and its board stay still.
    Map* map = GameStatic::Map;
    if (map && map->mapState == MapState::result) return;
    if (auto* t = dynamic_cast<TimeBar*>(GameStatic::TimeBar)) t->continueRun();
    if (map) map->changeState(MapState::playing);
}

void PauseOnFocusLoss::onApplicationFocus(bool hasFocus) {
    Map* map = GameStatic::Map;
    // After game over the level has its own end popup, so pausing on top of it is ruled out here
    // along with a missing map or popup.
    if (hasFocus || !pause || !map || map->_isGameOver) return;
    // The program covered itself (a full-screen ad): the player has not left.
    if (engine().cover()) return;
    // Only a level in play: a popup that is already up keeps the board still.
    MapState s = map->mapState;
    if (s == MapState::playing || s == MapState::eating || s == MapState::moving) pause->pauseGame();
}

void HoldLevelClock::onEnable() {
    auto* t = dynamic_cast<TimeBar*>(GameStatic::TimeBar);
    _held = t && t->isRunning();
    if (_held) t->pause();
}

void HoldLevelClock::onDisable() {
    if (!_held) return;
    _held = false;
    auto* t = dynamic_cast<TimeBar*>(GameStatic::TimeBar);
    Map* map = GameStatic::Map;
    if (!t || !map || map->mapState == MapState::pause || map->mapState == MapState::result) return;
    t->continueRun();
}

void RemoveAdsQuestion::ask() {
    if (API::IsRemoveAds()) return;
    showPopup();
}

void RemoveAdsQuestion::confirm() {
    API::SetRemoveAds();
    // The flag is set before refreshEntry reads it back, so the drawer's entry changes at once.
    hidePopup();
    refreshEntry();
}

void RemoveAdsQuestion::cancel() { hidePopup(); }

void RemoveAdsQuestion::refreshEntry() {
    bool removed = API::IsRemoveAds();
    if (entry) entry->interactable = !removed;
    if (entryLabel) entryLabel->text = removed ? engine::tr("Ads removed") : engine::tr("Remove ads");
}

void SettingBar::toogle() {
    // The old state is kept because the flag flips before the direction of the slide is chosen.
    bool wasOpen = _isOpen;
    _isOpen = !_isOpen;
    if (wasOpen) hidePopup();
    else showPopup();
    // The drawer slides between its two places.
    engine::Vec2f from = wasOpen ? showPos : hidePos, to = wasOpen ? hidePos : showPos;
    // A slide still under way is cancelled first, or two tweens would set the position in the same
    // frames. The new slide starts from the full open or closed place, not from where the old one
    // stopped.
    engine().tweens().cancel(*gameObject());
    engine()
        .tweens()
        .value(*gameObject(), engine::Vec3{from.x, from.y, 0}, engine::Vec3{to.x, to.y, 0}, 0.2f)
        .setEase(engine::Ease::OutQuart)
        .setOnUpdateVec3([this](engine::Vec3 v) { MoveGuiElement({v.x, v.y}); });
}

void SettingBar::MoveGuiElement(engine::Vec2f position) {
    if (_rect) _rect->anchoredPosition = position;
}

// ---------------------------------------------------------------- NumberIncrease

int32_t NumberIncrease::getValue() {
    // The shown text is the source of the value; strtol gives 0 for text that does not begin with
    // a number.
    value = text ? static_cast<float>(std::strtol(text->text.c_str(), nullptr, 10)) : 0;
    return static_cast<int32_t>(value);
}

// Counts from the number now shown to valueEnd in countJump equal steps. From 100 to 300 with 20
// steps, each adds 10, and at 0.2 seconds a step the whole count takes about 4 seconds.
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
    // The remainder is carried over, so steps keep their average pace; a single frame makes one
    // step at most.
    _currentTime -= std::fabs(timeJump);
    // When one step or less remains, the value lands exactly on the target, so rounding in the
    // steps cannot overshoot it. Going from 100 to 300 by 10, this happens at 290.
    if (std::fabs(value - _valueTo) <= std::fabs(_deltaJump)) {
        value = _valueTo;
        if (_actionDone) _actionDone();
    } else {
        value += _deltaJump;
    }
    if (text) text->text = std::to_string(static_cast<int32_t>(value));
}

// ---------------------------------------------------------------- timers

void TimeTextBar::StartRun() {
    _time = 0;
    _isRunning = true;
    refresh();
}

void TimeTextBar::refresh() {
    if (_text) _text->text = std::to_string(static_cast<int32_t>(_time));
}

void TimeTextBar::update() {
    if (_isRunning) _time += engine::Component::time().deltaTime();
    refresh();
}

void TimeCountDown::refresh() {
    if (!text) return;
    // The cast cuts toward zero, so a time just below zero still reads 0.
    int64_t t = static_cast<int64_t>(time);
    text->text = prefixTxt + (isTimeFormat ? CommonFunction::getTimeFromSecond(t) : std::to_string(t)) + endTxt;
}

void TimeCountDown::StartRun(float cdTime, std::function<void(bool)> callback) {
    time = cdTime;
    // The member time hides the component's clock of the same name, hence the full qualification.
    // Real time is used here, and update must read the same clock.
    _lastInterval = static_cast<float>(engine::Component::time().realtimeSinceStartup());
    _isRunning = true;
    refresh();
    _callback = std::move(callback);
}

void TimeCountDown::start() {
    // Runs a time set on the component beforehand, cut to whole seconds (12.7 becomes 12) and
    // without a callback.
    if (time > 0) StartRun(static_cast<float>(static_cast<int64_t>(time)), nullptr);
}

void TimeCountDown::end() {
    if (_callback) _callback(true);
}

void TimeCountDown::update() {
    if (!_isRunning) return;
    if (time < 0) {
        // Cleared before the callback, so that a StartRun made inside it stays in force. The
        // callback is called through a copy because StartRun replaces _callback while it is still
        // executing.
        _isRunning = false;
        if (auto cb = _callback) cb(true);
        // Still running here means that the callback began a new countdown.
        if (!_isRunning) return;
    }
    float now = static_cast<float>(engine::Component::time().realtimeSinceStartup());
    if (now > _lastInterval + updateInterval) {
        // Takes off the real time passed, not updateInterval: after a frame that took 2.5 seconds,
        // 2.5 go. The interval only sets how often the text changes.
        time -= now - _lastInterval;
        refresh();
        _lastInterval = now;
    }
}

void ClockCountDown::start(float totalTime, std::optional<Vec2> target, std::function<void(bool)> callback) {
    _callback = std::move(callback);
    _totalTime = totalTime;
    _currentTime = 0;
    if (target && position && GameStatic::Map) {
        position->anchorMin = position->anchorMax = {0.5f, 0.5f};
        position->anchoredPosition = GameStatic::Map->getUIPosition(*target);
        float u = GameStatic::Map->getUISize();
        position->sizeDelta = {u, u};
        // Scale that brings the cell-sized rectangle to the clock's width: a 60 wide clock on an
        // 80 cell gives 0.75. Without a clock, or with a zero cell size, it stays 1.
        float k = clock && u > 0 ? clock->size().x / u : 1.f;
        position->gameObject()->setLocalScale({k, k, k});
        pos = *target;
    }
}

void ClockCountDown::startAt(float currentTime, float totalTime, std::optional<Vec2> target,
                             std::function<void(bool)> callback) {
    startRoutine(engine::Sequence()
                     .endOfFrame()
                     .then([this, currentTime, totalTime, target, callback] {
                         start(totalTime, target, callback);
                         // Must follow start, which sets the elapsed time to zero.
                         _currentTime = currentTime;
                     })
                     .build());
}

void ClockCountDown::end() {
    // Moved out and cleared before the call, so a countdown started inside the callback keeps its
    // own, and a second end has nothing to report.
    auto cb = std::move(_callback);
    _callback = nullptr;
    if (cb) cb(false);
    gameObject()->setPosition({-999, -999, 0});
}

void ClockCountDown::update() {
    // The callback doubles as the mark of a running countdown: end clears it, and a countdown
    // started without one does not advance.
    if (!_callback || !isRunning) return;
    _currentTime += engine::Component::time().deltaTime();
    // A total of zero or less counts as full, which avoids the division.
    float fill = _totalTime > 0 ? _currentTime / _totalTime : 1.f;
    if (time) time->fillAmount = fill;
    if (_currentTime > _totalTime) {
        end();
        return;
    }
    // The hand turns with the fill: a quarter of the time gives -90 degrees.
    if (direction) direction->setLocalRotation(fill * -360.f);
}

} // namespace game
