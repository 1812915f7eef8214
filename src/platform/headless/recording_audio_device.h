#pragma once
// Silent audio that remembers what was played lately, for headless runs and tests.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio_device.h"

namespace platform {

class RecordingAudioDevice : public engine::AudioDevice {
public:
    struct Event {
        enum class Kind { Play, OneShot, Pause, Resume, Stop };
        Kind kind;
        engine::SourceId source;
        std::string clip; // file name without folder and extension
        bool loop = false;
        float volume = 1;
        double time = 0; // when it happened, by `clock`
    };
    // Stamps each event; the app hands it the engine's real time.
    std::function<double()> clock;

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

    // The newest events, at most `Window` of them, so a long run stays small.
    static constexpr std::size_t Window = 4096;
    const std::deque<Event>& events() const { return _events; }
    // Names of the clips started (played or one-shot), in order.
    std::vector<std::string> startedClips() const;
    void clear() { _events.clear(); }

private:
    void record(Event e);

    struct Source {
        bool playing = false, paused = false, loop = false;
        float volume = 1;
    };
    std::deque<Event> _events;
    std::map<engine::ClipId, std::string> _clips;
    std::map<engine::SourceId, Source> _sources;
    engine::ClipId _nextClip = 1;
    engine::SourceId _nextSource = 1;
};

} // namespace platform
