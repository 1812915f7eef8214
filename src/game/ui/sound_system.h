#pragma once
// The sound player: effects as overlapping one-shots on one source, the
// music looping on another, and one switch that mutes both.
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class AudioSource;
class Button;
struct AudioClip;
}

namespace game {

class SoundSystem : public engine::Component {
public:
    static SoundSystem*& ins;
    static bool& isPlaySound;
    engine::AudioSource* audioSouceSound = nullptr;
    engine::AudioSource* audioSouceMusic = nullptr;
    const engine::AudioClip *eat = nullptr, *select = nullptr, *deSelect = nullptr, *sound_gameover = nullptr,
                            *sound_gamewin = nullptr, *sound_button_click = nullptr, *sound_shuffle = nullptr,
                            *sound_cant_move = nullptr, *sound_fall_down = nullptr, *sound_fire_fx = nullptr,
                            *music_back = nullptr, *music_off = nullptr, *time_tick = nullptr;
    std::vector<const engine::AudioClip*> sound_eat_list;
    int32_t _indexSoundEat = 0;

    void playSelect() { effect(select); }
    void playDeSelect() { effect(deSelect); }
    void playEat();
    void play_sound_cant_move() { effect(sound_cant_move); }
    void play_sound_shuffle() { effect(sound_shuffle); }
    void play_sound_fall_down() { effect(sound_fall_down); }
    void playFireFX() { effect(sound_fire_fx); }
    void playButtonClick() { effect(sound_button_click); }
    void playSoundGameOver() { effect(sound_gameover); }
    void playSoundGameWin() { effect(sound_gamewin); }
    void play_music_back() { want(&SoundSystem::music_back); }
    void play_music_off() { want(&SoundSystem::music_off); }
    void play_time_over_in_1_min() { want(&SoundSystem::time_tick); }
    void pause();
    void play();
    void stop();
    void turn(bool isOn);
    static void onClick() { isPlaySound = !isPlaySound; }

    void awake() override;
    // The music pieces may come after the start (the browser fetches them on
    // their own once the player first touches the page): while the one asked
    // for is not among the assets, it is looked for every half second and
    // started when it came.
    void update() override;
    void onDestroy() override;

    // Loads every clip from "Sounds/"; a music piece only once it is there.
    void loadClips(engine::Engine& engine);

private:
    using Piece = const engine::AudioClip* SoundSystem::*;
    void effect(const engine::AudioClip* clip);
    void want(Piece piece);
    void loadPieces(engine::Engine& engine);
    void music(const engine::AudioClip* clip);
    Piece _awaited = nullptr; // the music asked for while it has not come
    int _lookAgainIn = 0;
};

// The running sound player, or null: every caller asks through this.
inline SoundSystem* sound() { return SoundSystem::ins; }

// The sound on/off button: a button with a SoundUI whose label follows the setting.
engine::Button* soundSwitch(engine::Engine& engine, engine::GameObject* parent, engine::Vec2f anchor, engine::Vec2f offset,
                            engine::Vec2f size, std::function<std::string()> label);

// The sound switch as a picture: a speaker with waves while sound is on, the
// same speaker crossed out while it is off ("Images/ui/sound_on", "sound_off").
engine::Button* soundIconSwitch(engine::Engine& engine, engine::GameObject* parent, engine::Vec2f anchor,
                                engine::Vec2f offset, engine::Vec2f size);

// The sound player: an object "SoundSystem" with its two sources, made by
// the first scene and kept across scene loads; later scenes get the same one.
SoundSystem* createSoundSystem(engine::Engine& engine);

// The sound button: shows `off` while sound is off.
class SoundUI : public engine::Component {
public:
    engine::GameObject* off = nullptr;
    void turn(bool isOn);
    void onClick();
    void start() override;
};

} // namespace game
