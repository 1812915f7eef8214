#pragma once
// What the engine needs from the audio backend: sources that play clips.
#include <cstdint>
#include <string>

namespace engine {

using ClipId = int32_t; // 0 is no clip
using SourceId = int32_t;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Decodes a sound file; 0 when it cannot be read.
    virtual ClipId loadClip(const std::string& filePath) = 0;
    virtual SourceId createSource() = 0;
    virtual void destroySource(SourceId source) = 0;
    // Plays the clip on the source, replacing what it played.
    virtual void play(SourceId source, ClipId clip, bool loop, float volume) = 0;
    // Plays the clip once, overlapping whatever the source plays.
    virtual void playOneShot(SourceId source, ClipId clip, float volume) = 0;
    virtual void pause(SourceId source) = 0;
    virtual void resume(SourceId source) = 0;
    virtual void stop(SourceId source) = 0;
    virtual void setVolume(SourceId source, float volume) = 0;
    virtual bool isPlaying(SourceId source) const = 0;
};

} // namespace engine
