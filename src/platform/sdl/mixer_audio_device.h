#pragma once
// Audio through SDL_mixer: every source owns one mixer channel for what it
// plays, and one-shots take any free channel of the shared pool. A looping
// clip (the music) is streamed from its file through the mixer's one music
// stream instead of being decoded whole; the source that started it last owns
// the stream. Other clips are decoded the first time they are played.
// The output may open after the device is made (a page's first frame comes
// sooner without it): until then a loop asked for waits, with its volume and
// pause, to start as the output opens, and single sounds are dropped.
#include <SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio_device.h"

namespace platform {

class MixerAudioDevice : public engine::AudioDevice {
public:
    // Null when no audio output can be opened.
    static MixerAudioDevice* open();
    // A device whose output is opened later, by openOutput().
    static MixerAudioDevice* closed() { return new MixerAudioDevice(); }
    // Opens the output and starts the loop that waits for it; false when no
    // output can be opened (the device then stays silent).
    bool openOutput();
    bool outputOpen() const { return _open; }
    // Halts and frees every clip; closes the output unless keepOutputOpen() was called.
    ~MixerAudioDevice() override;
    // Closing the output makes SDL wait until two buffers have played out
    // (about 46 ms at 1024 frames), so the end of a run leaves it, silent, to
    // the end of the process.
    void keepOutputOpen() { _closeOutput = false; }

    engine::ClipId loadClip(const std::string& filePath) override;
    engine::SourceId createSource() override;
    void destroySource(engine::SourceId source) override;
    void play(engine::SourceId source, engine::ClipId clip, bool loop, float volume) override;
    void playOneShot(engine::SourceId source, engine::ClipId clip, float volume) override;
    void pause(engine::SourceId source) override;
    void resume(engine::SourceId source) override;
    void stop(engine::SourceId source) override;
    void setVolume(engine::SourceId source, float volume) override;
    bool isPlaying(engine::SourceId source) const override;

private:
    MixerAudioDevice() = default;
    static constexpr int SourceChannels = 8;
    static constexpr int TotalChannels = 24;
    int channelOf(engine::SourceId source) const;
    // Calls fn for the source's own channel and its one-shot channels.
    template <class Fn>
    void eachChannel(engine::SourceId source, Fn&& fn);

    struct Clip {
        std::string file;
        Mix_Chunk* chunk = nullptr; // decoded on its first play as a sound
        Mix_Music* music = nullptr; // opened on its first play as a loop
    };
    Mix_Chunk* chunkOf(Clip& clip);
    bool ownsMusic(engine::SourceId source) const { return source != 0 && source == _musicOwner; }
    void releaseMusic(engine::SourceId source);

    std::map<engine::ClipId, Clip> _clips;
    engine::SourceId _musicOwner = 0;
    bool _closeOutput = true;
    engine::ClipId _nextClip = 1;
    std::vector<bool> _sourceUsed = std::vector<bool>(SourceChannels, false);
    std::map<int, engine::SourceId> _oneShotOwner; // channel -> source
    bool _open = false;
    // The loop asked for before the output opened.
    struct WaitingLoop {
        engine::SourceId source = 0;
        engine::ClipId clip = 0;
        float volume = 1;
        bool paused = false;
    };
    WaitingLoop _waiting;
};

} // namespace platform
