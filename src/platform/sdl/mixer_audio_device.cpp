/*
 * Plays the engine's sounds through SDL_mixer. Clips and sources are plain numbers, with 0 for
 * none; a clip's data is read on its first play and kept until the device is destroyed. Single
 * sounds go to the source's own channel, loops to the one music stream, and one-shots to the
 * remaining channels, whose owners are remembered so that pausing or stopping a source reaches
 * them too. While the output is closed, the calls only edit the one waiting loop, which openOutput
 * then starts.
 */
#include "platform/sdl/mixer_audio_device.h"

#include <cmath>
#include <utility>

#include "engine/log.h"

namespace platform {

using engine::Log;

namespace {
int mixVolume(float v) { return static_cast<int>(std::lround(std::fmin(1.f, std::fmax(0.f, v)) * MIX_MAX_VOLUME)); }
} // namespace

// The caller owns the device returned.
MixerAudioDevice* MixerAudioDevice::open() {
    auto* device = new MixerAudioDevice();
    if (!device->openOutput()) {
        delete device;
        return nullptr;
    }
    return device;
}

bool MixerAudioDevice::openOutput() {
    if (_open) return true;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::warn("Audio", std::string("no audio output: ") + Mix_GetError());
        return false;
    }
    // Set before the waiting loop is played, since play() with the output closed would only put
    // the loop back to wait.
    _open = true;
    // Of the 24 channels, 0 to 7 belong to sources, which leaves 16 for one-shots.
    Mix_AllocateChannels(TotalChannels);
    Mix_ReserveChannels(SourceChannels); // one-shots never take a source's own channel
    WaitingLoop w = std::exchange(_waiting, WaitingLoop{});
    if (w.source) {
        play(w.source, w.clip, true, w.volume);
        if (w.paused) pause(w.source);
    }
    return true;
}

MixerAudioDevice::~MixerAudioDevice() {
    if (!_open) return; // nothing was decoded or played
    // Playback stops before the clips are freed, as the mixer would otherwise still be reading
    // them.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [id, clip] : _clips) {
        if (clip.music) Mix_FreeMusic(clip.music);
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
    }
    if (_closeOutput) Mix_CloseAudio();
}

engine::ClipId MixerAudioDevice::loadClip(const std::string& filePath) {
    // Only checked here: what a clip needs is read when it is first played.
    SDL_RWops* file = SDL_RWFromFile(filePath.c_str(), "rb");
    if (!file) {
        Log::warn("Audio", "cannot read sound \"" + filePath + "\": " + SDL_GetError());
        return 0;
    }
    SDL_RWclose(file);
    engine::ClipId id = _nextClip++;
    _clips[id].file = filePath;
    return id;
}

// Decodes on first use. A failure empties the file name, so later plays stay silent without
// another try or warning; play() does the same for loops, using the same name.
Mix_Chunk* MixerAudioDevice::chunkOf(Clip& clip) {
    if (!clip.chunk && !clip.file.empty()) {
        clip.chunk = Mix_LoadWAV(clip.file.c_str());
        if (!clip.chunk) {
            Log::warn("Audio", "cannot read sound \"" + clip.file + "\": " + Mix_GetError());
            clip.file.clear(); // told once
        }
    }
    return clip.chunk;
}

void MixerAudioDevice::releaseMusic(engine::SourceId source) {
    // A source that does not own the stream must not silence another source's loop.
    if (!ownsMusic(source)) return;
    Mix_HaltMusic();
    _musicOwner = 0;
}

engine::SourceId MixerAudioDevice::createSource() {
    for (int i = 0; i < SourceChannels; ++i)
        if (!_sourceUsed[static_cast<size_t>(i)]) {
            _sourceUsed[static_cast<size_t>(i)] = true;
            // The id is the channel plus one, and the lowest free one is given out again after
            // destroySource.
            return i + 1;
        }
    Log::warn("Audio", "out of audio sources");
    return 0;
}

void MixerAudioDevice::destroySource(engine::SourceId source) {
    int ch = channelOf(source);
    if (ch < 0) return;
    if (_waiting.source == source) _waiting = {};
    _sourceUsed[static_cast<size_t>(ch)] = false;
    if (!_open) return;
    eachChannel(source, [](int c) { Mix_HaltChannel(c); });
    releaseMusic(source);
}

int MixerAudioDevice::channelOf(engine::SourceId source) const {
    // Sources 1 to 8 map to channels 0 to 7; other ids, 0 included, give -1.
    return source >= 1 && source <= SourceChannels ? source - 1 : -1;
}

template <class Fn>
void MixerAudioDevice::eachChannel(engine::SourceId source, Fn&& fn) {
    int ch = channelOf(source);
    if (ch >= 0) fn(ch);
    // Entries outlive their sounds, so a channel that has fallen silent is skipped; the next
    // one-shot on it overwrites its owner. Paused channels still count as playing to the mixer,
    // which is how resume() reaches them.
    for (auto& [c, owner] : _oneShotOwner)
        if (owner == source && Mix_Playing(c)) fn(c);
}

void MixerAudioDevice::play(engine::SourceId source, engine::ClipId clip, bool loop, float volume) {
    int ch = channelOf(source);
    auto it = _clips.find(clip);
    if (ch < 0 || it == _clips.end()) return;
    if (!_open) {
        // Only the latest loop waits, whichever source asked for it. A single sound is dropped,
        // but it still replaces a loop waiting for the same source, as it would with the output
        // open.
        if (loop) _waiting = {source, clip, volume, false};
        else if (_waiting.source == source) _waiting = {};
        return;
    }
    Clip& c = it->second;
    // A new play replaces the source's sound and its loop, while its one-shots go on.
    Mix_HaltChannel(ch);
    releaseMusic(source);
    if (loop) {
        if (!c.music && !c.file.empty()) {
            c.music = Mix_LoadMUS(c.file.c_str());
            if (!c.music) {
                Log::warn("Audio", "cannot stream sound \"" + c.file + "\": " + Mix_GetError());
                c.file.clear();
            }
        }
        if (!c.music) return;
        // One stream: a loop started elsewhere gives way to this one.
        Mix_HaltMusic();
        Mix_VolumeMusic(mixVolume(volume));
        // The -1 repeats the music without end.
        if (Mix_PlayMusic(c.music, -1) == 0) _musicOwner = source;
        return;
    }
    Mix_Chunk* chunk = chunkOf(c);
    if (!chunk) return;
    Mix_Volume(ch, mixVolume(volume));
    Mix_PlayChannel(ch, chunk, 0);
}

void MixerAudioDevice::playOneShot(engine::SourceId source, engine::ClipId clip, float volume) {
    auto it = _clips.find(clip);
    if (channelOf(source) < 0 || it == _clips.end() || !_open) return;
    Mix_Chunk* chunk = chunkOf(it->second);
    if (!chunk) return;
    // With -1 the mixer picks a free channel outside the reserved ones.
    int ch = Mix_PlayChannel(-1, chunk, 0);
    if (ch < 0) return; // every pool channel is busy: the sound is dropped
    // The channel is known only once the sound has started, and it may still carry the volume of
    // an earlier sound.
    Mix_Volume(ch, mixVolume(volume));
    _oneShotOwner[ch] = source;
}

void MixerAudioDevice::pause(engine::SourceId source) {
    if (!_open) {
        if (_waiting.source == source) _waiting.paused = true;
        return;
    }
    eachChannel(source, [](int c) { Mix_Pause(c); });
    if (ownsMusic(source)) Mix_PauseMusic();
}

void MixerAudioDevice::resume(engine::SourceId source) {
    if (!_open) {
        if (_waiting.source == source) _waiting.paused = false;
        return;
    }
    eachChannel(source, [](int c) { Mix_Resume(c); });
    if (ownsMusic(source)) Mix_ResumeMusic();
}

void MixerAudioDevice::stop(engine::SourceId source) {
    if (!_open) {
        if (_waiting.source == source) _waiting = {};
        return;
    }
    eachChannel(source, [](int c) { Mix_HaltChannel(c); });
    releaseMusic(source);
}

// One-shots already sounding keep the volume they started with.
void MixerAudioDevice::setVolume(engine::SourceId source, float volume) {
    if (!_open) {
        if (_waiting.source == source) _waiting.volume = volume;
        return;
    }
    int ch = channelOf(source);
    if (ch >= 0) Mix_Volume(ch, mixVolume(volume));
    if (ownsMusic(source)) Mix_VolumeMusic(mixVolume(volume));
}

bool MixerAudioDevice::isPlaying(engine::SourceId source) const {
    // A waiting loop counts as playing unless paused, though nothing is heard yet.
    if (!_open) return source != 0 && _waiting.source == source && !_waiting.paused;
    if (ownsMusic(source)) return Mix_PlayingMusic() && !Mix_PausedMusic();
    // One-shots are not counted: a source with only those sounding is reported as not playing.
    int ch = channelOf(source);
    return ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
}

} // namespace platform
