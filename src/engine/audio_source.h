/*
 * Component that plays its own clip, looped or once, and overlapping one-shots at a shared volume.
 */
#pragma once
// Plays audio clips through the audio device.
#include "engine/component.h"
#include "engine/resources.h"

namespace engine {

class AudioSource : public Component {
public:
    // Not owned; while null, play() does nothing.
    const AudioClip* clip = nullptr;
    bool loop = false;
    bool playOnAwake = false;

    float volume() const { return _volume; }
    void setVolume(float v);

    void play();
    void playOneShot(const AudioClip* clip, float volumeScale = 1.f);
    void pause();
    void unPause();
    void stop();
    bool isPlaying() const;

    void awake() override;
    void onDestroy() override;

private:
    SourceId source();
    // 0 until source() first creates one, and again after onDestroy().
    SourceId _source = 0;
    float _volume = 1.f;
};

} // namespace engine
