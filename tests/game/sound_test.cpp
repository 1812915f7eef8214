/*
 * Plays the board scene against an audio device that only records, then checks which clips started
 * and in what order, and how loud the sources stand. Each test calls start(), acts through
 * SoundSystem, the buttons or the map, and reads the recorded events; clearing the recorder after
 * start() leaves just what the test itself caused. The store belongs to the fixture and not to the
 * engine, so stop() followed by start() is a restart that keeps the settings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/audio_source.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "game/board/map.h"
#include "game/progress/game_static.h"
#include "game/progress/save.h"
#include "game/scenes/gameplay_scene.h"
#include "game/ui/sound_system.h"
#include "platform/headless/recording_audio_device.h"
#include "support/game_fixture.h"

using namespace engine;
using namespace game;
using Kind = platform::RecordingAudioDevice::Event::Kind;

namespace {

class SoundTest : public testing_support::GameFixture<> {
protected:
    // The engine gets a plain pointer to the recorder, and the game one to the store, so both are
    // declared before the engine and destroyed after it.
    platform::RecordingAudioDevice audio;
    std::unique_ptr<Prefs> store = Prefs::openInMemory();
    std::unique_ptr<Engine> engine;
    // A start of the program on the board of a new game.
    void start(const std::string& assets = TWINPATH_ASSET_DIR) {
        engine = std::make_unique<Engine>(EngineConfig{assets, 2});
        startGame(*engine, store.get());
        GameStatic::LoadNewGameRegular();
        engine->setAudioDevice(&audio);
        audio.clock = [this] { return engine->time().realtimeSinceStartup(); };
        registerGamePlayScene(*engine);
        engine->scenes().loadScene(GamePlaySceneName);
        step(2);
    }
    // TearDown() calls this again after a test that stopped the game itself, so it has to bear a
    // second run; reset() on an empty pointer does nothing.
    void stop() {
        stopGame();
        engine.reset();
    }
    void TearDown() override { stop(); }
    std::vector<std::string> oneShots() {
        std::vector<std::string> out;
        for (auto& e : audio.events())
            if (e.kind == Kind::OneShot) out.push_back(e.clip);
        return out;
    }
};

TEST_F(SoundTest, TheMusicStartsAndRemovalsRotateTheirSounds) {
    start();
    ASSERT_NE(SoundSystem::ins, nullptr);
    auto started = audio.startedClips();
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.front(), "music_back");
    audio.clear();
    // Each call plays "eat" and then one of three further clips in turn, so the fourth call comes
    // round to "eat_1" and four calls make eight events.
    for (int i = 0; i < 4; ++i) SoundSystem::ins->playEat();
    EXPECT_EQ(oneShots(), (std::vector<std::string>{"eat", "eat_1", "eat", "eat_2", "eat", "eat_3", "eat", "eat_1"}));
}

// The browser fetches the music pieces apart, after the game started: the
// music asked for plays once its file came, and the other piece with it.
TEST_F(SoundTest, MusicThatComesAfterTheStartPlaysWhenItCame) {
    namespace fs = std::filesystem;
    const fs::path shipped = TWINPATH_ASSET_DIR, assets = fs::path(TWINPATH_BUILD_DIR) / "late-music-assets";
    fs::remove_all(assets);
    fs::create_directories(assets / "Sounds");
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "Sounds") fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
    const std::vector<std::string> pieces = {"music_back.ogg", "music_off.ogg"};
    // Here Sounds is a real folder with a link for each file but the two music pieces, so these
    // can be added later without touching the shipped assets.
    for (const auto& entry : fs::directory_iterator(shipped / "Sounds")) {
        std::string name = entry.path().filename().string();
        if (std::find(pieces.begin(), pieces.end(), name) == pieces.end())
            fs::create_symlink(entry.path(), assets / "Sounds" / name);
    }
    start(assets.string());
    step(60);
    EXPECT_TRUE(audio.startedClips().empty()) << "no music yet";
    for (const auto& name : pieces) fs::create_symlink(shipped / "Sounds" / name, assets / "Sounds" / name);
    // The music must start within 31 frames of its file appearing, and just the piece asked for:
    // one started clip, not two.
    step(31);
    auto started = audio.startedClips();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started.front(), "music_back");
    EXPECT_TRUE(SoundSystem::ins->audioSouceMusic->loop);
    SoundSystem::ins->play_music_off();
    EXPECT_EQ(audio.startedClips().back(), "music_off");
    // The game closes before its asset folder goes. remove_all() deletes the links themselves and
    // does not follow them, so the shipped files stay.
    stop();
    fs::remove_all(assets);
}

TEST_F(SoundTest, SoundOffIsStoredAndMutesTheNextStart) {
    start();
    SoundSystem::ins->turn(false);
    EXPECT_FALSE(Save::getSound());
    EXPECT_EQ(SoundSystem::ins->audioSouceMusic->volume(), 0.f);
    EXPECT_EQ(SoundSystem::ins->audioSouceSound->volume(), 0.f);
    stop();
    start();
    EXPECT_EQ(SoundSystem::ins->audioSouceMusic->volume(), 0.f) << "the next start is muted";
    audio.clear();
    SoundSystem::ins->playSelect();
    EXPECT_EQ(oneShots(), std::vector<std::string>{"select"}) << "clips still start, silently";
    SoundSystem::ins->turn(true);
    EXPECT_FLOAT_EQ(SoundSystem::ins->audioSouceMusic->volume(), 0.75f);
}

TEST_F(SoundTest, PauseAndPlayResumeTheMusicAndTheButtonTogglesTwice) {
    start();
    audio.clear();
    Button* pause = engine->find("PauseButton")->getComponent<Button>();
    pause->click();
    step();
    Button* resume = engine->find("ResumeButton")->getComponent<Button>();
    resume->click();
    step(20);
    std::vector<Kind> kinds;
    for (auto& e : audio.events()) kinds.push_back(e.kind);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), Kind::Pause), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), Kind::Resume), kinds.end());
    auto shots = oneShots();
    EXPECT_EQ(std::count(shots.begin(), shots.end(), "sound_button_click"), 2) << "each button clicks";
    // The sound button, twice: back where it began, stored each time.
    bool before = Save::getSound();
    // One press is onClick() followed by turn() with the flag it leaves. Comparing with the value
    // stored before lets the test hold whether sound began on or off.
    SoundSystem::onClick();
    SoundSystem::ins->turn(SoundSystem::isPlaySound);
    EXPECT_NE(Save::getSound(), before);
    SoundSystem::onClick();
    SoundSystem::ins->turn(SoundSystem::isPlaySound);
    EXPECT_EQ(Save::getSound(), before);
}

TEST_F(SoundTest, ATurnSoundsAsItGoes) {
    start();
    Map* map = Map::ins;
    // Two tiles of a kind side by side, and a mismatch elsewhere.
    map->changeZorbit(map->getZorbitClass(15, 2), map->MAP.at(15, 1), Vec2(15, 2));
    audio.clear();
    // The same cell three times selects, deselects and selects again; the equal tile next to it
    // then completes the pair. That gives select, deSelect, select, eat at indexes 0 to 3, and
    // further clips during the 45 frames are allowed.
    map->Select(Vec2(15, 1));
    map->Select(Vec2(15, 1));
    map->Select(Vec2(15, 1));
    map->Select(Vec2(15, 2));
    step(45);
    auto shots = oneShots();
    ASSERT_GE(shots.size(), 4u);
    EXPECT_EQ(shots[0], "select");
    EXPECT_EQ(shots[1], "deSelect");
    EXPECT_EQ(shots[2], "select");
    EXPECT_EQ(shots[3], "eat");
    for (auto& e : audio.events()) EXPECT_GE(e.time, 0.0);
}

} // namespace
