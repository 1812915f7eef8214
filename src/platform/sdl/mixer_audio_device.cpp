#include "platform/sdl/mixer_audio_device.h"

#include <cmath>

#include "engine/log.h"

namespace platform {

using engine::Log;

namespace {
int mixVolume(float v) { return static_cast<int>(std::lround(std::fmin(1.f, std::fmax(0.f, v)) * MIX_MAX_VOLUME)); }
} // namespace

MixerAudioDevice* MixerAudioDevice::open() {
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::warn("Audio", std::string("no audio output: ") + Mix_GetError());
        return nullptr;
    }
    Mix_AllocateChannels(TotalChannels);
    Mix_ReserveChannels(SourceChannels); // one-shots never take a source's own channel
    return new MixerAudioDevice();
}

MixerAudioDevice::~MixerAudioDevice() {
    Mix_HaltChannel(-1);
    for (auto& [id, chunk] : _clips) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
}

engine::ClipId MixerAudioDevice::loadClip(const std::string& filePath) {
    Mix_Chunk* chunk = Mix_LoadWAV(filePath.c_str());
    if (!chunk) {
        Log::warn("Audio", "cannot read sound \"" + filePath + "\": " + Mix_GetError());
        return 0;
    }
    engine::ClipId id = _nextClip++;
    _clips[id] = chunk;
    return id;
}

engine::SourceId MixerAudioDevice::createSource() {
    for (int i = 0; i < SourceChannels; ++i)
        if (!_sourceUsed[static_cast<size_t>(i)]) {
            _sourceUsed[static_cast<size_t>(i)] = true;
            return i + 1;
        }
    Log::warn("Audio", "out of audio sources");
    return 0;
}

void MixerAudioDevice::destroySource(engine::SourceId source) {
    int ch = channelOf(source);
    if (ch < 0) return;
    eachChannel(source, [](int c) { Mix_HaltChannel(c); });
    _sourceUsed[static_cast<size_t>(ch)] = false;
}

int MixerAudioDevice::channelOf(engine::SourceId source) const {
    return source >= 1 && source <= SourceChannels ? source - 1 : -1;
}

template <class Fn>
void MixerAudioDevice::eachChannel(engine::SourceId source, Fn&& fn) {
    int ch = channelOf(source);
    if (ch >= 0) fn(ch);
    for (auto& [c, owner] : _oneShotOwner)
        if (owner == source && Mix_Playing(c)) fn(c);
}

void MixerAudioDevice::play(engine::SourceId source, engine::ClipId clip, bool loop, float volume) {
    int ch = channelOf(source);
    auto it = _clips.find(clip);
    if (ch < 0 || it == _clips.end()) return;
    Mix_Volume(ch, mixVolume(volume));
    Mix_PlayChannel(ch, it->second, loop ? -1 : 0);
}

void MixerAudioDevice::playOneShot(engine::SourceId source, engine::ClipId clip, float volume) {
    auto it = _clips.find(clip);
    if (channelOf(source) < 0 || it == _clips.end()) return;
    int ch = Mix_PlayChannel(-1, it->second, 0);
    if (ch < 0) return; // every pool channel is busy: the sound is dropped
    Mix_Volume(ch, mixVolume(volume));
    _oneShotOwner[ch] = source;
}

void MixerAudioDevice::pause(engine::SourceId source) { eachChannel(source, [](int c) { Mix_Pause(c); }); }
void MixerAudioDevice::resume(engine::SourceId source) { eachChannel(source, [](int c) { Mix_Resume(c); }); }
void MixerAudioDevice::stop(engine::SourceId source) { eachChannel(source, [](int c) { Mix_HaltChannel(c); }); }

void MixerAudioDevice::setVolume(engine::SourceId source, float volume) {
    int ch = channelOf(source);
    if (ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

bool MixerAudioDevice::isPlaying(engine::SourceId source) const {
    int ch = channelOf(source);
    return ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
}

} // namespace platform
