// The mixer on SDL's dummy output: a looping clip goes through the one music
// stream, and pause, resume, volume and stop act on it as on a channel.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <memory>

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
        back = audio->loadClip(TWINPATH_ASSET_DIR "/Sounds/music_back.wav");
        off = audio->loadClip(TWINPATH_ASSET_DIR "/Sounds/music_off.wav");
        pop = audio->loadClip(TWINPATH_ASSET_DIR "/Sounds/pop.wav");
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

TEST_F(MixerTest, AMissingFileIsNoClip) {
    EXPECT_EQ(audio->loadClip(TWINPATH_ASSET_DIR "/Sounds/no_such_sound.wav"), 0);
}

} // namespace
