// A small synthesizer for the game's effects and the clock's loop (the music
// pieces are composed by make_pieces).
//
//   make_music <asset dir>
//
// Writes <asset dir>/Sounds/<name>.wav, 16-bit mono PCM: the removal sounds,
// the interface and result effects, and the loop time_tick, whose notes all
// end before the loop point, so it repeats without a click.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "pcm_audio.h"

namespace {

// Renders each sound as a buffer of doubles, mixes notes into it by addition, then scales the
// result to a chosen peak and saves it. The sound builders call note(), which turns pitch, wave
// and envelope into samples; write() normalises and encodes the finished Track. Because of that
// last step, amplitudes passed to note() set only the balance within one sound, while the decibel
// argument sets its level in the file. Noise comes from one shared generator, so reordering or
// adding noise notes changes the samples of later ones.
constexpr double Pi2 = 2 * std::numbers::pi;

// Samples start silent and may exceed 1.0 while notes pile up; write() brings them back into
// range.
struct Track {
    int rate;
    std::vector<double> s;
    Track(int sampleRate, double seconds) : rate(sampleRate), s(static_cast<size_t>(seconds * sampleRate), 0.0) {}
};

enum class Wave { Sine, Triangle, Soft, Noise };

// Note 69 gives 440 Hz and each 12 steps double it, so 81 gives 880.
double midi(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// The fixed seed makes repeated runs produce the same noise.
uint32_t noiseState = 12345;
double noise() {
    // Relies on unsigned wrap-around. The low 8 bits, the least random in such a generator, are
    // dropped below, and the remaining 24 map to -1 up to just under 1.
    noiseState = noiseState * 1664525u + 1013904223u;
    return static_cast<double>(noiseState >> 8) / static_cast<double>(1u << 24) * 2 - 1;
}

// Adds one note: a wave with a short attack and an exponential fall, ending
// in silence by `length` seconds after `at`.
void note(Track& t, double at, double length, double hz, double amp, Wave wave, double attack = 0.01,
          double fall = 0.25, double glideTo = 0) {
    // `at` must not be negative, as it becomes an index. Samples past the end of the track are
    // dropped, and a note cut there misses its fade.
    int start = static_cast<int>(at * t.rate), n = static_cast<int>(length * t.rate);
    double phase = 0, low = 0;
    for (int i = 0; i < n && start + i < static_cast<int>(t.s.size()); ++i) {
        double time = static_cast<double>(i) / t.rate;
        // Glides by equal ratios: from 1200 to 900 Hz, the halfway pitch is about 1039, not 1050.
        double f = glideTo > 0 ? hz * std::pow(glideTo / hz, time / length) : hz;
        // Phase is summed step by step so the wave stays continuous while f changes.
        phase += Pi2 * f / t.rate;
        double v = 0;
        switch (wave) {
        case Wave::Sine: v = std::sin(phase); break;
        case Wave::Triangle: v = 2 / std::numbers::pi * std::asin(std::sin(phase)); break;
        case Wave::Soft: v = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase); break;
        // Here f steers a one-pole low-pass instead of a pitch. At 44100 Hz, 800 gives a factor of
        // 0.11 (dull) and 5000 gives 0.68 (bright); the cap at 1 passes raw noise and keeps the
        // filter stable.
        case Wave::Noise: low += (noise() - low) * std::min(1.0, f / t.rate * 6); v = low * 2.5; break;
        }
        // `fall` is a time constant: that long after the attack, the level is down to about 37%.
        double env = time < attack ? time / attack : std::exp(-(time - attack) / fall);
        double tail = length - time; // a short fade so every note ends at zero
        if (tail < 0.01) env *= tail / 0.01;
        t.s[static_cast<size_t>(start + i)] += v * env * amp;
    }
}

bool write(const std::filesystem::path& path, Track t, double peakDb) {
    double peak = 1e-9;
    for (double v : t.s) peak = std::max(peak, std::fabs(v));
    double gain = std::pow(10.0, peakDb / 20) / peak;
    pcm::Sound sound{t.rate, 1, std::vector<float>(t.s.size())};
    // Rounded to the 16-bit step here, in double, so that the file holds the
    // same samples whatever the writer's float arithmetic makes of them.
    for (size_t i = 0; i < t.s.size(); ++i)
        sound.samples[i] = static_cast<float>(std::lround(std::clamp(t.s[i] * gain, -1.0, 1.0) * 32767) / 32767.0);
    return pcm::writeWav16(path, sound);
}

Track timeTick() {
    const double beat = 0.5; // a clock at 120 bpm
    Track t(22050, 4 * 4 * beat);
    for (int i = 0; i < 16; ++i) {
        double at = i * beat;
        note(t, at, 0.06, i % 2 ? 1800 : 2400, 0.3, Wave::Sine, 0.001, 0.012);
        // The low notes start on beats 0 and 2 of a bar and both end at beat 3.8, clear of the
        // loop point.
        if (i % 4 == 0) note(t, at, beat * 3.8, midi(40), 0.35, Wave::Triangle, 0.05, 0.8);
        if (i % 4 == 2) note(t, at, beat * 1.8, midi(47), 0.18, Wave::Triangle, 0.05, 0.4);
    }
    return t;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_music <asset dir>\n");
        return 2;
    }
    std::filesystem::path dir = std::filesystem::path(argv[1]) / "Sounds";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const int R = 44100;
    bool ok = true;
    auto fx = [&](const char* name, double seconds, auto build, double db = -4) {
        Track t(R, seconds);
        build(t);
        ok &= write(dir / (std::string(name) + ".wav"), t, db);
    };
    fx("eat", 0.3, [](Track& t) {
        note(t, 0, 0.18, midi(88), 0.5, Wave::Sine, 0.002, 0.06);
        note(t, 0.07, 0.22, midi(95), 0.45, Wave::Sine, 0.002, 0.07);
    });
    const int sparkle[3][2] = {{96, 100}, {98, 103}, {100, 105}};
    for (int k = 0; k < 3; ++k)
        fx(("eat_" + std::to_string(k + 1)).c_str(), 0.22, [&](Track& t) {
            note(t, 0.03, 0.12, midi(sparkle[k][0]), 0.4, Wave::Sine, 0.001, 0.03);
            note(t, 0.08, 0.13, midi(sparkle[k][1]), 0.35, Wave::Sine, 0.001, 0.035);
        }, -10);
    fx("deSelect", 0.07, [](Track& t) { note(t, 0, 0.07, 1200, 0.6, Wave::Sine, 0.001, 0.012, 900); }, -14);
    fx("sound_button_click", 0.05, [](Track& t) { note(t, 0, 0.05, 2200, 0.6, Wave::Soft, 0.001, 0.008, 1700); }, -14);
    fx("sound_cant_move", 0.3, [](Track& t) {
        note(t, 0, 0.11, 180, 0.5, Wave::Soft, 0.003, 0.05);
        note(t, 0.13, 0.14, 150, 0.5, Wave::Soft, 0.003, 0.06);
    }, -8);
    fx("sound_shuffle", 0.45, [](Track& t) { note(t, 0, 0.45, 800, 0.8, Wave::Noise, 0.12, 0.12, 5000); }, -10);
    fx("sound_fall_down", 0.16, [](Track& t) { note(t, 0, 0.16, 140, 0.8, Wave::Sine, 0.002, 0.04, 70); }, -8);
    fx("sound_fire_fx", 0.22, [](Track& t) {
        for (int i = 0; i < 6; ++i) note(t, i * 0.03, 0.05, 3000 + 700 * i, 0.5, Wave::Noise, 0.001, 0.01);
    }, -14);
    fx("sound_gamewin", 1.3, [](Track& t) {
        const int up[4] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i) note(t, i * 0.12, 0.5, midi(up[i]), 0.4, Wave::Soft, 0.005, 0.18);
        for (int k : {72, 76, 79, 84}) note(t, 0.5, 0.8, midi(k), 0.18, Wave::Sine, 0.01, 0.35);
    }, -4);
    fx("sound_gameover", 1.2, [](Track& t) {
        const int down[4] = {67, 63, 60, 55};
        for (int i = 0; i < 4; ++i) note(t, i * 0.18, 0.6, midi(down[i]), 0.4, Wave::Triangle, 0.01, 0.25);
    }, -5);
    ok &= write(dir / "time_tick.wav", timeTick(), -9);
    return ok ? 0 : 1;
}
