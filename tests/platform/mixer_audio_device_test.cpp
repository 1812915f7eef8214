// The mixer on SDL's dummy output: a looping clip goes through the one music
// stream, and pause, resume, volume and stop act on it as on a channel. The
// shipped sounds decode as the build rendered them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/mixer_audio_device.h"

namespace {

using platform::MixerAudioDevice;

class MixerTest : public ::testing::Test {
protected:
    std::unique_ptr<MixerAudioDevice> audio;
    engine::ClipId back = 0, off = 0, pop = 0;

    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "no audio: " << SDL_GetError();
        audio.reset(MixerAudioDevice::open());
        ASSERT_NE(audio, nullptr);
        back = audio->loadClip(TWINPATH_ASSET_DIR "/Sounds/music_back.ogg");
        off = audio->loadClip(TWINPATH_ASSET_DIR "/Sounds/music_off.ogg");
        pop = audio->loadClip(TWINPATH_ASSET_DIR "/Sounds/pop.ogg");
        ASSERT_TRUE(back && off && pop);
    }
    void TearDown() override {
        audio.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

TEST_F(MixerTest, ALoopPlaysOnTheMusicStreamAndAnswersItsSource) {
    engine::SourceId music = audio->createSource();
    audio->play(music, back, true, 0.75f);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_TRUE(audio->isPlaying(music));
    EXPECT_EQ(Mix_VolumeMusic(-1), 96);

    audio->pause(music);
    EXPECT_TRUE(Mix_PausedMusic());
    EXPECT_FALSE(audio->isPlaying(music));
    audio->setVolume(music, 0); // sound off while paused: the stream follows
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    audio->resume(music);
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_TRUE(audio->isPlaying(music));

    audio->stop(music);
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_FALSE(audio->isPlaying(music));
    audio->resume(music); // a stopped loop stays stopped
    EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(MixerTest, EffectsLeaveTheMusicAlone) {
    engine::SourceId music = audio->createSource(), effects = audio->createSource();
    audio->play(music, back, true, 1);
    audio->playOneShot(effects, pop, 1);
    audio->pause(effects);
    audio->setVolume(effects, 0);
    audio->stop(effects);
    EXPECT_TRUE(audio->isPlaying(music));
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    // A single play of a long clip is a sound, not the stream.
    audio->play(effects, off, false, 1);
    EXPECT_TRUE(audio->isPlaying(music));
}

TEST_F(MixerTest, TheLastLoopStartedOwnsTheStream) {
    engine::SourceId first = audio->createSource(), second = audio->createSource();
    audio->play(first, back, true, 1);
    audio->play(first, off, true, 1); // switching clips keeps the source playing
    EXPECT_TRUE(audio->isPlaying(first));
    audio->play(second, back, true, 0.5f);
    EXPECT_FALSE(audio->isPlaying(first));
    EXPECT_TRUE(audio->isPlaying(second));
    audio->stop(first); // no longer its stream
    EXPECT_TRUE(Mix_PlayingMusic());
    audio->play(second, pop, false, 1); // a single play ends the source's loop
    EXPECT_FALSE(Mix_PlayingMusic());
    audio->play(first, back, true, 1);
    audio->destroySource(first);
    EXPECT_FALSE(Mix_PlayingMusic());
}

// A device whose output opens late (a page's, after its first frame): what
// the game asked of the music before is what plays once the output opens;
// single sounds asked for before are dropped.
TEST(LateMixerTest, TheMusicAskedForBeforeTheOutputOpensPlaysAsLeft) {
    struct Case {
        const char* what;
        void (*before)(MixerAudioDevice&, engine::SourceId music, engine::SourceId effects, engine::ClipId loop,
                       engine::ClipId pop);
        bool playing, paused;
        int volume; // of the music stream, once open
    };
    const Case cases[] = {
        {"a loop", [](MixerAudioDevice& a, auto m, auto, auto l, auto) { a.play(m, l, true, 0.75f); }, true, false, 96},
        {"a loop turned down",
         [](MixerAudioDevice& a, auto m, auto, auto l, auto) { a.play(m, l, true, 1), a.setVolume(m, 0.5f); }, true, false,
         64},
        {"a loop paused",
         [](MixerAudioDevice& a, auto m, auto, auto l, auto) { a.play(m, l, true, 1), a.pause(m); }, true, true, 128},
        {"a loop paused and resumed",
         [](MixerAudioDevice& a, auto m, auto, auto l, auto) { a.play(m, l, true, 1), a.pause(m), a.resume(m); }, true,
         false, 128},
        {"a loop stopped", [](MixerAudioDevice& a, auto m, auto, auto l, auto) { a.play(m, l, true, 1), a.stop(m); },
         false, false, -1},
        {"a loop ended by a sound",
         [](MixerAudioDevice& a, auto m, auto, auto l, auto p) { a.play(m, l, true, 1), a.play(m, p, false, 1); }, false,
         false, -1},
        {"a loop whose source went",
         [](MixerAudioDevice& a, auto m, auto, auto l, auto) { a.play(m, l, true, 1), a.destroySource(m); }, false, false,
         -1},
        {"only sounds",
         [](MixerAudioDevice& a, auto m, auto e, auto, auto p) { a.playOneShot(e, p, 1), a.play(m, p, false, 1); }, false,
         false, -1},
    };
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "no audio: " << SDL_GetError();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<MixerAudioDevice> audio(MixerAudioDevice::closed());
        engine::ClipId loop = audio->loadClip(TWINPATH_ASSET_DIR "/Sounds/music_back.ogg");
        engine::ClipId pop = audio->loadClip(TWINPATH_ASSET_DIR "/Sounds/pop.ogg");
        ASSERT_TRUE(loop && pop);
        engine::SourceId music = audio->createSource(), effects = audio->createSource();
        c.before(*audio, music, effects, loop, pop);
        EXPECT_EQ(audio->isPlaying(music), c.playing && !c.paused) << "before the output opens";
        ASSERT_TRUE(audio->openOutput());
        EXPECT_EQ(Mix_PlayingMusic() != 0, c.playing);
        EXPECT_EQ(Mix_PausedMusic() != 0, c.playing && c.paused);
        EXPECT_EQ(Mix_Playing(-1), 0) << "a sound asked for before the output opened played after";
        if (c.volume >= 0) {
            EXPECT_EQ(Mix_VolumeMusic(-1), c.volume);
        }
        EXPECT_EQ(audio->isPlaying(music), c.playing && !c.paused);
        audio.reset();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(MixerTest, AMissingFileIsNoClip) {
    EXPECT_EQ(audio->loadClip(TWINPATH_ASSET_DIR "/Sounds/no_such_sound.ogg"), 0);
}

// The samples of a sound file as the mixer plays it (its output format).
std::vector<Sint16> decoded(const std::string& file) {
    std::vector<Sint16> samples;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) return samples;
    const auto* data = reinterpret_cast<const Sint16*>(chunk->abuf);
    samples.assign(data, data + chunk->alen / sizeof(Sint16));
    Mix_FreeChunk(chunk);
    return samples;
}

// Every sound the build renders ships encoded, plays as a sound and as a loop
// through the device, and decodes to the rendered length with no delay at the
// start; a loop's last sample leads back to its first without a jump larger
// than any inside it.
TEST_F(MixerTest, EveryRenderedSoundShipsAndDecodesInStep) {
    namespace fs = std::filesystem;
    const std::vector<std::string> loops = {"music_back", "music_off", "time_tick"};
    const size_t channels = 2; // the device mixes in stereo
    std::vector<fs::path> rendered;
    for (const auto& entry : fs::directory_iterator(TWINPATH_RENDERED_SOUND_DIR)) rendered.push_back(entry.path());
    ASSERT_GE(rendered.size(), 17u);
    engine::SourceId source = audio->createSource();
    for (const fs::path& wav : rendered) {
        const std::string name = wav.stem().string();
        SCOPED_TRACE(name);
        const std::string shipped = std::string(TWINPATH_ASSET_DIR) + "/Sounds/" + name + ".ogg";
        engine::ClipId clip = audio->loadClip(shipped);
        ASSERT_NE(clip, 0u);
        audio->play(source, clip, false, 1);
        EXPECT_TRUE(audio->isPlaying(source)) << "as a sound";
        audio->play(source, clip, true, 1);
        EXPECT_TRUE(audio->isPlaying(source)) << "as a loop";
        audio->stop(source);

        std::vector<Sint16> want = decoded(wav.string()), got = decoded(shipped);
        ASSERT_FALSE(want.empty());
        ASSERT_EQ(got.size(), want.size()) << "the encoder added or dropped samples";
        // The lag at which the decoded start best matches the rendered one.
        const long frames = static_cast<long>(std::min<size_t>(want.size() / channels, 4096));
        long bestLag = 0;
        double bestError = -1;
        for (long lag = -64; lag <= 64; ++lag) {
            double error = 0;
            for (long i = 64; i < frames - 64; ++i) {
                double d = want[static_cast<size_t>(i) * channels] - got[static_cast<size_t>(i + lag) * channels];
                error += d * d;
            }
            if (bestError < 0 || error < bestError) bestError = error, bestLag = lag;
        }
        EXPECT_EQ(bestLag, 0) << "the decoded sound starts late or early";

        if (std::find(loops.begin(), loops.end(), name) == loops.end()) continue;
        int largestStep = 0;
        for (size_t i = channels; i < got.size(); ++i)
            largestStep = std::max(largestStep, std::abs(got[i] - got[i - channels]));
        int seam = std::abs(got.front() - got[got.size() - channels]);
        EXPECT_LE(seam, largestStep) << "the loop clicks where it starts again";
    }
}

} // namespace
