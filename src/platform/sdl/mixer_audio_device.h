#pragma once
// Audio through SDL_mixer: every source owns one mixer channel for what it
// plays, and one-shots take any free channel of the shared pool.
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
    ~MixerAudioDevice() override;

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

    std::map<engine::ClipId, Mix_Chunk*> _clips;
    engine::ClipId _nextClip = 1;
    std::vector<bool> _sourceUsed = std::vector<bool>(SourceChannels, false);
    std::map<int, engine::SourceId> _oneShotOwner; // channel -> source
};

} // namespace platform
