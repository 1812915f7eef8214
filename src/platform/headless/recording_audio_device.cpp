/*
 * Stands in for a mixer by keeping tables of clips and sources and a bounded log of what was asked
 * of them. Clips and sources get ids first; play calls look both up, and calls that start, pause,
 * resume or stop a sound pass through `record`, which stamps and stores them. No sound ever runs
 * out here, so a source's state changes only through calls.
 */
#include "platform/headless/recording_audio_device.h"

#include <filesystem>
#include <utility>

namespace platform {

// Ids start at 1, so the 0 returned for a missing file matches no clip and playing it does
// nothing. "music/theme.ogg" is remembered as "theme"; loading it twice gives two ids with the
// same name.
engine::ClipId RecordingAudioDevice::loadClip(const std::string& filePath) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(filePath, ec)) return 0;
    engine::ClipId id = _nextClip++;
    _clips[id] = std::filesystem::path(filePath).stem().string();
    return id;
}

void RecordingAudioDevice::record(Event e) {
    // Overwrites the 0 that callers put in as the time.
    e.time = clock ? clock() : 0;
    _events.push_back(std::move(e));
    // One event enters per call, so dropping one is enough: the 4097th pushes out the first.
    if (_events.size() > Window) _events.pop_front();
}

engine::SourceId RecordingAudioDevice::createSource() {
    engine::SourceId id = _nextSource++;
    _sources[id] = {};
    return id;
}

void RecordingAudioDevice::destroySource(engine::SourceId source) { _sources.erase(source); }

void RecordingAudioDevice::play(engine::SourceId source, engine::ClipId clip, bool loop, float volume) {
    auto c = _clips.find(clip);
    auto s = _sources.find(source);
    if (c == _clips.end() || s == _sources.end()) return;
    // Replaces the whole state, so a source paused earlier is no longer paused.
    s->second = {true, false, loop, volume};
    record({Event::Kind::Play, source, c->second, loop, volume, 0});
}

void RecordingAudioDevice::playOneShot(engine::SourceId source, engine::ClipId clip, float volume) {
    auto c = _clips.find(clip);
    if (c == _clips.end() || !_sources.count(source)) return;
    // The source's state is left alone, so a one-shot never makes `isPlaying` true.
    record({Event::Kind::OneShot, source, c->second, false, volume, 0});
}

void RecordingAudioDevice::pause(engine::SourceId source) {
    if (auto s = _sources.find(source); s != _sources.end()) s->second.paused = true;
    // Logged even for an unknown source, unlike a play; resume and stop do the same.
    record({Event::Kind::Pause, source, {}, false, 1, 0});
}

void RecordingAudioDevice::resume(engine::SourceId source) {
    if (auto s = _sources.find(source); s != _sources.end()) s->second.paused = false;
    record({Event::Kind::Resume, source, {}, false, 1, 0});
}

void RecordingAudioDevice::stop(engine::SourceId source) {
    if (auto s = _sources.find(source); s != _sources.end()) s->second.playing = false;
    record({Event::Kind::Stop, source, {}, false, 1, 0});
}

void RecordingAudioDevice::setVolume(engine::SourceId source, float volume) {
    // Volume changes leave no event.
    if (auto s = _sources.find(source); s != _sources.end()) s->second.volume = volume;
}

bool RecordingAudioDevice::isPlaying(engine::SourceId source) const {
    auto s = _sources.find(source);
    // Only looping sounds are known to still play; a single play counts until stopped.
    return s != _sources.end() && s->second.playing && !s->second.paused;
}

// Reads the log, so starts that were cleared or pushed out of the window are missing.
std::vector<std::string> RecordingAudioDevice::startedClips() const {
    std::vector<std::string> out;
    for (auto& e : _events)
        if (e.kind == Event::Kind::Play || e.kind == Event::Kind::OneShot) out.push_back(e.clip);
    return out;
}

} // namespace platform
