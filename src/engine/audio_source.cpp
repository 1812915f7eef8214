/*
 * Forwards playback to the engine's audio device through one device source, created at the first
 * real play and kept until the component is destroyed; without a device, nothing plays.
 */
#include "engine/audio_source.h"

#include "engine/engine.h"

namespace engine {

SourceId AudioSource::source() {
    AudioDevice* d = engine().audioDevice();
    if (!d) return 0;
    if (!_source) _source = d->createSource();
    return _source;
}

// Clamps to 0..1, so 1.5 becomes 1. The value is kept even before a source exists, and play()
// passes it on.
void AudioSource::setVolume(float v) {
    _volume = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (AudioDevice* d = engine().audioDevice(); d && _source) d->setVolume(_source, _volume);
}

void AudioSource::play() {
    AudioDevice* d = engine().audioDevice();
    if (!d || !clip || !clip->id) return;
    d->play(source(), clip->id, loop, _volume);
}

void AudioSource::playOneShot(const AudioClip* c, float volumeScale) {
    AudioDevice* d = engine().audioDevice();
    if (!d || !c || !c->id) return;
    // Only _volume is clamped, not the scale: 0.5 scaled by 0.5 plays at 0.25.
    d->playOneShot(source(), c->id, _volume * volumeScale);
}

void AudioSource::pause() {
    if (AudioDevice* d = engine().audioDevice(); d && _source) d->pause(_source);
}

void AudioSource::unPause() {
    if (AudioDevice* d = engine().audioDevice(); d && _source) d->resume(_source);
}

void AudioSource::stop() {
    if (AudioDevice* d = engine().audioDevice(); d && _source) d->stop(_source);
}

bool AudioSource::isPlaying() const {
    AudioDevice* d = engine().audioDevice();
    return d && _source && d->isPlaying(_source);
}

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::onDestroy() {
    if (AudioDevice* d = engine().audioDevice(); d && _source) d->destroySource(_source);
    // With the id zeroed, later pause() or stop() calls skip the device.
    _source = 0;
}

} // namespace engine
