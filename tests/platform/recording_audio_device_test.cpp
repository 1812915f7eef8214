// The headless recorder keeps only its newest events, however long the run.
#include <gtest/gtest.h>

#include "platform/headless/recording_audio_device.h"

namespace {

using platform::RecordingAudioDevice;

TEST(RecordingAudioDevice, KeepsAWindowOfTheNewestEvents) {
    RecordingAudioDevice audio;
    double now = 0;
    // The clock reads the local by reference, so advancing it after each play stamps event i with
    // time i.
    audio.clock = [&now] { return now; };
    engine::ClipId pop = audio.loadClip(TWINPATH_ASSET_DIR "/Sounds/pop.ogg");
    ASSERT_NE(pop, 0u);
    engine::SourceId source = audio.createSource();
    // Over three windows' worth, so most events must be dropped by the end.
    const size_t played = RecordingAudioDevice::Window * 3 + 7;
    for (size_t i = 0; i < played; ++i, now += 1) audio.playOneShot(source, pop, 1);

    ASSERT_EQ(audio.events().size(), RecordingAudioDevice::Window);
    // Times run from 0 to played - 1, so the oldest one kept is played - Window: with a window of
    // 10, 37 plays would leave 27 to 36.
    EXPECT_EQ(audio.events().front().time, static_cast<double>(played - RecordingAudioDevice::Window));
    EXPECT_EQ(audio.events().back().time, static_cast<double>(played - 1));
    EXPECT_EQ(audio.startedClips().size(), RecordingAudioDevice::Window);
}

} // namespace
