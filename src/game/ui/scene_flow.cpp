/*
 * Carries the player from the menu into a level and back, and runs the menu's walking creatures.
 * The level popup and other callers reach the loading screen through the static loadingScreen, set
 * in start. Its play methods prepare the game through GameStatic first and then begin an
 * asynchronous scene load, which update follows until it is done. A new game can be held back by
 * NewGameQuestion, which keeps the start callback until the player answers.
 */
#include "game/ui/scene_flow.h"

#include <algorithm>

#include "engine/catalogue.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/ads/api.h"
#include "game/level/game_config.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/ui/decoration_beat.h"
#include "game/ui/how_to_play.h"
#include "game/ui/level_select.h"
#include "game/ui/sound_system.h"

namespace game {

using namespace engine;

bool LoadingScene::activeSceneIs(const std::string& name) const {
    Scene* active = engine().scenes().activeScene();
    return active && active->name() == name;
}

void LoadingScene::loadMain() {
    if (activeSceneIs(MainSceneName)) return;
    _async = engine().scenes().loadSceneAsync(MainSceneName);
}

void LoadingScene::loadGamePlay(const char* kind) {
    if (activeSceneIs(GamePlaySceneName)) return;
    if (background) background->setActive(true);
    _async = engine().scenes().loadSceneAsync(GamePlaySceneName);
    API::LogEvent("GamePlay", "Start", std::string(kind));
}

void LoadingScene::playNewGame() { playNewGame(1); }

// The level is written after LoadNewGameRegular, so the choice has the last word. Level 1, or a
// number outside 2 to MaxLevel, leaves what that call set up.
void LoadingScene::playNewGame(int32_t level) {
    GameStatic::LoadNewGameRegular();
    if (level > 1 && level <= GameConfig::MaxLevel) {
        GameStatic::CurrentLevel = level;
        Save::saveLevel(level);
    }
    loadGamePlay("NewGame");
}

void LoadingScene::playOldGame() {
    GameStatic::LoadOldGameRegular();
    loadGamePlay("OldGame");
}

// The cast cuts the fraction off, so 0.999 reads 99% and 100% appears only once progress reaches
// 1.
std::string LoadingScene::progressText(float progress) {
    return engine::fill(engine::tr("Loading...%d%%"), {std::to_string(static_cast<int>(progress * 100))});
}

void LoadingScene::start() { loadingScreen = this; }

void LoadingScene::update() {
    if (!_async) return;
    if (loadingText) loadingText->text = progressText(_async->progress);
    if (fill) fill->fillAmount = _async->progress;
    // Let go only after the text and bar have taken the last progress value; from then on update
    // returns at once.
    if (_async->isDone) _async.reset();
}

// Another LoadingScene may have registered itself before this one is destroyed, and its pointer
// must stay.
void LoadingScene::onDestroy() {
    if (loadingScreen == this) loadingScreen = nullptr;
}

void MainMenu::start() {
    if (btnContinue) btnContinue->setActive(Save::canContinue());
}

void Animal::update() {
    _time += time().deltaTime();
    if (_time > TimeLive) engine().destroy(gameObject());
}

void MainSceneUI::start() {
    // On a canvas the path's points are anchored positions, walked by a 0-to-1 value.
    const std::vector<Vec3>* found = gameObject()->scene() ? gameObject()->scene()->path("MainPath") : nullptr;
    // One copy of the points is shared by all the walk callbacks, so they don't depend on the
    // scene's own list. An empty path counts as none.
    auto points = found && !found->empty() ? std::make_shared<const std::vector<Vec3>>(*found) : nullptr;
    for (int i = 0; i <= 70; i += 2) {
        GameObject* clone = engine().resources().instantiate(prefap_wuggle, gameObject());
        if (!clone) continue;
        int k = static_cast<int>(engine().cosmeticRandom().value() * 36); // looks only: the deal never sees it
        if (Image* img = clone->getComponent<Image>())
            img->sprite = engine().resources().loadSprite("Images/item/c" + std::to_string(k));
        // The creature's age also runs while it waits, so its delay is added to the walk: the one
        // that sets off at 10 s lives 40 s.
        if (Animal* a = clone->getComponent<Animal>()) a->TimeLive = static_cast<float>(i) + TimeLive;
        const float delay = static_cast<float>(i);
        RectTransform* rt = clone->rectTransform();
        // Without a RectTransform or path points the engine's own path tween, which finds the path
        // by name, does the walk.
        if (!rt || !points) {
            engine().tweens().movePath(*clone, "MainPath", TimeLive).setDelay(delay).setEase(Ease::InOutSine);
            continue;
        }
        // Unseen until it sets off: the ones still waiting would stand in a heap at the start.
        Image* look = clone->getComponent<Image>();
        if (look) look->setEnabled(false);
        RectTransform* walk = gameObject()->rectTransform();
        const float drawnFor = pathWidth;
        // On the decorations' beat, as the title's stars: all the creatures step on the same frames.
        Engine* clock = &engine();
        // Called with the eased 0 to 1 value, but moves the creature only when the beat has
        // changed since its last step. Each creature's copy keeps its own last beat, with -1 for
        // not placed yet.
        auto place = [rt, points, look, walk, drawnFor, clock, shown = int64_t(-1)](float t) mutable {
            int64_t beat = DecorationBeat::at(clock->time().realtimeSinceStartup());
            if (beat == shown) return;
            shown = beat;
            Vec3 p = TweenManager::pathPoint(*points, t);
            // Read on each step, so the walk follows a change of width. With 1620 units over a
            // path drawn for 1080 the stretch is 1.5 and x = 400 becomes 600; a narrower canvas
            // keeps 1.
            float stretch = walk && drawnFor > 0 ? std::max(1.f, walk->size().x / drawnFor) : 1.f;
            rt->anchoredPosition = {p.x * stretch, p.y};
            if (look) look->setEnabled(true);
        };
        // Puts the creature at the path's start; as placing also switches the image on, it is
        // switched off again right after.
        place(0);
        if (look) look->setEnabled(false);
        engine().tweens().value(*clone, 0.f, 1.f, TimeLive).setDelay(delay).setEase(Ease::InOutSine).setOnUpdate(place);
    }
}

void LevelRank::awake() { ins = refAs<LevelRank>(); }

void LevelRank::showWithoutDownload() {
    // Must name the base class: this class's own showPopup calls showWithoutDownload, so a plain
    // call would recurse without end.
    Popup::showPopup();
    if (level) level->text = engine::fill(engine::tr("Level %d"), {std::to_string(ListLevel::CurrentLevel)});
    if (slideNote) {
        bool note = SlideNote::due(engine().resources(), ListLevel::CurrentLevel);
        slideNote->setActive(note);
        // The card grows by the note's room, between the lines at its top and the buttons at its foot.
        if (engine::RectTransform* card = gameObject()->rectTransform()) {
            // The height is remembered once, before any note room is added. A 600 unit card
            // becomes 730 with the note, and still 730 the next time, not 860.
            if (_plainHeight <= 0) _plainHeight = card->sizeDelta.y;
            card->sizeDelta.y = _plainHeight + (note ? NoteRoom : 0.f);
        }
    }
    if (background) background->setActive(true);
}

void LevelRank::hidePopup() {
    Popup::hidePopup();
    if (background) background->setActive(false);
}

void LevelRank::play() {
    if (slideNote && slideNote->activeSelf()) SlideNote::markSeen(); // said here, not again on the board
    // The picked level is the one played, from a fresh start.
    LoadingScene* screen = loading ? loading : LoadingScene::loadingScreen;
    if (screen) screen->playNewGame(ListLevel::CurrentLevel);
    if (SoundSystem* s = sound()) s->play_music_off();
}

// Uses the same test by which MainMenu shows Continue. While the question is open the callback
// waits in _start, which is also what isAsking reports.
void NewGameQuestion::ask(std::function<void()> start) {
    if (!Save::canContinue()) {
        if (start) start();
        return;
    }
    _start = std::move(start);
    showPopup();
}

void NewGameQuestion::confirm() {
    hidePopup();
    // The callback is taken out and _start cleared before it runs, so a callback that asks again
    // can store a new one without losing it. With nothing pending, confirm only hides the popup.
    std::function<void()> start = std::move(_start);
    _start = nullptr;
    if (start) start();
}

void NewGameQuestion::cancel() {
    hidePopup();
    _start = nullptr;
}

void PlayOffUI::BackToMainMenu() {
    if (LoadingScene* screen = LoadingScene::loadingScreen) screen->loadMain();
    if (SoundSystem* s = sound()) s->play_music_back();
}

void PlayOffUI::saveGame() { GameStatic::SaveGame(); }
void PlayOffUI::saveGameWithoutMap() { GameStatic::SaveGameWithoutMap(); }

void DontDestroy::awake() {
    // A copy: outside a frame the destroy below frees the object at once.
    const std::string name = gameObject()->name();
    // The map is shared by all instances, so a copy arriving with a reloaded scene finds its name
    // taken. Only the key matters; the stored 1 is never read here.
    if (Collection.count(name)) {
        engine().destroy(gameObject());
        Log::debug("Destroy awake because repeat object " + name);
        return;
    }
    Collection[name] = 1;
    engine().dontDestroyOnLoad(gameObject());
}

} // namespace game
