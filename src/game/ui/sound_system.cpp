/*
 * Plays effects and music through two sources and keeps both in step with one saved on/off
 * setting. createSoundSystem() builds the player, attaches the sources and loads the clips. A
 * request for music goes through want(), which starts the piece or remembers it in _awaited for
 * update() to try again. The switches flip the shared isPlaySound flag first, and turn() then
 * saves it and sets the volumes.
 */
#include "game/ui/sound_system.h"

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "game/progress/save.h"
#include "game/ui/ui_kit.h"

namespace game {

void SoundSystem::loadClips(engine::Engine& e) {
    auto clip = [&](const char* name) { return e.resources().loadClip(std::string("Sounds/") + name); };
    eat = clip("eat");
    select = clip("select");
    deSelect = clip("deSelect");
    sound_gameover = clip("sound_gameover");
    sound_gamewin = clip("sound_gamewin");
    sound_button_click = clip("sound_button_click");
    sound_shuffle = clip("sound_shuffle");
    sound_cant_move = clip("sound_cant_move");
    sound_fall_down = clip("sound_fall_down");
    sound_fire_fx = clip("sound_fire_fx");
    loadPieces(e);
    // In the browser the pieces come in a package of their own, after the
    // player's first touch; anywhere else one missing is a fault worth a line.
    for (auto [piece, name] : {std::pair<const engine::AudioClip*, const char*>{music_back, "music_back"},
                               std::pair<const engine::AudioClip*, const char*>{music_off, "music_off"}})
        if (!piece) engine::Log::info("Sound", std::string("Sounds/") + name + " is not among the assets yet: it plays once it came");
    time_tick = clip("time_tick");
    sound_eat_list.clear();
    // Variants that fail to load are left out, so the list holds no null and playEat() rotates
    // over the real ones only.
    for (const char* n : {"eat_1", "eat_2", "eat_3"})
        if (const auto* c = clip(n)) sound_eat_list.push_back(c);
}

// Safe to repeat: a piece already loaded is skipped, and the assets are asked whether the file is
// there before any load is tried. Member pointers let one loop test and fill both fields.
void SoundSystem::loadPieces(engine::Engine& e) {
    for (auto [piece, name] : {std::pair<Piece, const char*>{&SoundSystem::music_back, "music_back"},
                               std::pair<Piece, const char*>{&SoundSystem::music_off, "music_off"}}) {
        std::string path = std::string("Sounds/") + name;
        if (!(this->*piece) && !e.resources().resolve(path, {".wav", ".ogg"}).empty())
            this->*piece = e.resources().loadClip(path);
    }
}

void SoundSystem::awake() {
    // The first player keeps the shared pointer; a later one does not displace it, and onDestroy()
    // clears it only for its owner.
    if (!ins) ins = this;
    play_music_back();
    if (audioSouceMusic) audioSouceMusic->loop = true;
    turn(Save::getSound());
}

void SoundSystem::update() {
    // The counter moves only while a piece is awaited. After a look it is set to 30, so the next
    // comes 30 updates later, half a second at 60 frames a second.
    if (!_awaited || --_lookAgainIn > 0) return;
    _lookAgainIn = 30;
    loadPieces(engine());
    // Now that the piece is there, want() clears _awaited and starts it, which also ends the
    // search.
    if (this->*_awaited) want(_awaited);
}

void SoundSystem::onDestroy() {
    if (ins == this) ins = nullptr;
}

void SoundSystem::effect(const engine::AudioClip* clip) {
    if (audioSouceSound && clip) audioSouceSound->playOneShot(clip);
}

// The latest request wins: it replaces or clears whatever was awaited. While its piece is missing,
// music() gets null and returns, so the music already playing goes on until the new piece comes.
void SoundSystem::want(Piece piece) {
    _awaited = this->*piece ? nullptr : piece;
    music(this->*piece);
}

void SoundSystem::music(const engine::AudioClip* clip) {
    if (!audioSouceMusic || !clip) return;
    audioSouceMusic->stop();
    audioSouceMusic->clip = clip;
    audioSouceMusic->loop = true;
    audioSouceMusic->play();
}

void SoundSystem::playEat() {
    effect(eat);
    if (sound_eat_list.empty()) return; // needs at least one clip to rotate through
    // Sounds on top of the plain `eat` clip. With three variants, index 4 gives 4 % 3 = 1, the
    // second one.
    effect(sound_eat_list[static_cast<size_t>(_indexSoundEat) % sound_eat_list.size()]);
    ++_indexSoundEat;
}

void SoundSystem::pause() {
    if (audioSouceSound) audioSouceSound->pause();
    if (audioSouceMusic) audioSouceMusic->pause();
}

void SoundSystem::play() {
    if (audioSouceSound) audioSouceSound->unPause();
    if (audioSouceMusic) audioSouceMusic->unPause();
}

void SoundSystem::stop() {
    if (audioSouceSound) audioSouceSound->stop();
    if (audioSouceMusic) audioSouceMusic->stop();
}

void SoundSystem::turn(bool isOn) {
    isPlaySound = isOn;
    Save::turnSound(isOn);
    // Muting only drops the volume; the sources are neither stopped nor paused here, so turning
    // sound on again does not restart the music.
    if (audioSouceMusic) audioSouceMusic->setVolume(isOn ? 0.75f : 0.f);
    if (audioSouceSound) audioSouceSound->setVolume(isOn ? 1.f : 0.f);
}

void SoundUI::turn(bool isOn) {
    if (SoundSystem::ins) SoundSystem::ins->turn(isOn);
    // Follows the flag, not isOn: without a player nothing has applied isOn, and the mark still
    // shows the state in force.
    if (off) off->setActive(!SoundSystem::isPlaySound);
}

void SoundUI::onClick() {
    // This flips the static flag and nothing else; the turn() after it saves the new value and
    // sets the volumes through the player.
    SoundSystem::onClick();
    turn(SoundSystem::isPlaySound);
}

void SoundUI::start() { turn(Save::getSound()); }

engine::Button* soundSwitch(engine::Engine& engine, engine::GameObject* parent, engine::Vec2f anchor, engine::Vec2f offset,
                            engine::Vec2f size, std::function<std::string()> label) {
    // No action is passed here because the listener needs the label text and the SoundUI, which
    // exist only once the button is built. label() is called now for the first wording, before the
    // function is moved into the listener.
    engine::Button* button = ui::button(engine, "SoundButton", parent, anchor, offset, size, label(), ui::Sky, nullptr);
    engine::Text* text = button->gameObject()->find("Label")->getComponent<engine::Text>();
    auto* soundUi = button->gameObject()->addComponent<SoundUI>();
    button->addListener([text, label = std::move(label), soundUi] {
        // The sound must turn before label() runs, or the button would show the previous state.
        soundUi->onClick();
        text->text = label();
    });
    return button;
}

engine::Button* soundIconSwitch(engine::Engine& engine, engine::GameObject* parent, engine::Vec2f anchor,
                                engine::Vec2f offset, engine::Vec2f size) {
    engine::Button* button = soundSwitch(engine, parent, anchor, offset, size, [] { return std::string(); });
    const engine::Sprite* on = engine.resources().loadSprite("Images/ui/sound_on");
    const engine::Sprite* off = engine.resources().loadSprite("Images/ui/sound_off");
    engine::RectTransform* iconRt = ui::rect(engine, "Icon", button->gameObject(), {0.5f, 0.5f}, {0, 0},
                                             {size.y * 0.78f, size.y * 0.78f});
    engine::Image* icon = iconRt->gameObject()->addComponent<engine::Image>();
    icon->color = ui::Ink;
    // Taps pass through the picture to the button beneath it.
    icon->raycastTarget = false;
    icon->sprite = Save::getSound() ? on : off;
    // After the switch's own action, which turns the sound.
    button->addListener([icon, on, off] { icon->sprite = Save::getSound() ? on : off; });
    return button;
}

SoundSystem* createSoundSystem(engine::Engine& engine) {
    // One player for the whole run: the music it plays goes on across scenes.
    if (SoundSystem* running = SoundSystem::ins; running && &running->engine() == &engine) return running;
    engine::GameObject* soundObj = engine.createObject("SoundSystem");
    engine.dontDestroyOnLoad(soundObj);
    engine::GameObject* effects = engine.createObject("Effects", soundObj);
    engine::GameObject* music = engine.createObject("Music", soundObj);
    auto* player = soundObj->addComponent<SoundSystem>();
    player->audioSouceSound = effects->addComponent<engine::AudioSource>();
    player->audioSouceMusic = music->addComponent<engine::AudioSource>();
    // If awake() asked for the back music before this load, the piece is noted as awaited and
    // update() starts it.
    player->loadClips(engine);
    return player;
}

} // namespace game
