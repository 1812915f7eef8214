// Synthesises the game's short interface sounds.
//
//   make_sounds <asset dir>
//
// Writes <asset dir>/Sounds/pop.wav (the match "pop") and select.wav (the
// softer tick when a tile is picked), as 16-bit mono 44100 Hz PCM.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kSampleRate = 44100;

struct Blip {
    double duration;     // seconds
    double startHz;      // pitch at the start of the sweep
    double endHz;        // pitch the sweep glides towards
    double attack;       // seconds to reach the peak
    double decay;        // time constant of the exponential decay, seconds
    double peak;         // linear amplitude, 1.0 = full scale
    double overtone;     // level of the second harmonic relative to the base
};

double decibelsToAmplitude(double db) {
    return std::pow(10.0, db / 20.0);
}

std::vector<double> synthesize(const Blip& blip) {
    const int count = static_cast<int>(std::lround(blip.duration * kSampleRate));
    std::vector<double> samples(static_cast<size_t>(count));
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    const double fadeOut = 0.004; // seconds; avoids a click at the very end
    double phase = 0.0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double progress = t / blip.duration;
        // Exponential glide sounds even to the ear.
        const double hz = blip.startHz * std::pow(blip.endHz / blip.startHz, progress);
        phase += kTwoPi * hz / kSampleRate;
        if (phase > kTwoPi) {
            phase -= kTwoPi;
        }
        double envelope = t < blip.attack ? std::sin(0.5 * std::numbers::pi * t / blip.attack)
                                          : std::exp(-(t - blip.attack) / blip.decay);
        const double remaining = blip.duration - t;
        if (remaining < fadeOut) {
            envelope *= std::max(0.0, remaining / fadeOut);
        }
        const double tone = std::sin(phase) + blip.overtone * std::sin(2.0 * phase);
        samples[static_cast<size_t>(i)] = tone * envelope;
    }
    // Normalise so the loudest sample sits exactly at the requested peak.
    double loudest = 0.0;
    for (const double s : samples) {
        loudest = std::max(loudest, std::abs(s));
    }
    if (loudest > 0.0) {
        for (double& s : samples) {
            s *= blip.peak / loudest;
        }
    }
    return samples;
}

void putU16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void putU32(std::string& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out += static_cast<char>((v >> shift) & 0xFF);
    }
}

bool writeWav(const std::filesystem::path& path, const std::vector<double>& samples) {
    constexpr uint16_t kChannels = 1;
    constexpr uint16_t kBitsPerSample = 16;
    constexpr uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * kBlockAlign);

    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    putU32(bytes, 36 + dataBytes);
    bytes += "WAVE";
    bytes += "fmt ";
    putU32(bytes, 16);
    putU16(bytes, 1); // PCM
    putU16(bytes, kChannels);
    putU32(bytes, kSampleRate);
    putU32(bytes, kSampleRate * kBlockAlign);
    putU16(bytes, kBlockAlign);
    putU16(bytes, kBitsPerSample);
    bytes += "data";
    putU32(bytes, dataBytes);
    for (const double s : samples) {
        const long value = std::clamp(std::lround(s * 32767.0), -32768L, 32767L);
        putU16(bytes, static_cast<uint16_t>(static_cast<int16_t>(value)));
    }

    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", temporary.string().c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::fprintf(stderr, "make_sounds: cannot rename to %s: %s\n", path.string().c_str(), error.message().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds <asset dir>\n");
        return 2;
    }
    const std::filesystem::path soundDir = std::filesystem::path(argv[1]) / "Sounds";
    std::error_code error;
    std::filesystem::create_directories(soundDir, error);
    if (error) {
        std::fprintf(stderr, "make_sounds: cannot create %s: %s\n", soundDir.string().c_str(), error.message().c_str());
        return 1;
    }

    // A round, friendly pop: a quick downward sweep with a touch of body.
    const Blip pop = {0.12, 900.0, 500.0, 0.003, 0.03, decibelsToAmplitude(-6.0), 0.15};
    // A small, bright tick, quieter than the pop.
    const Blip select = {0.06, 1800.0, 1400.0, 0.0015, 0.012, decibelsToAmplitude(-12.0), 0.1};

    if (!writeWav(soundDir / "pop.wav", synthesize(pop)) || !writeWav(soundDir / "select.wav", synthesize(select))) {
        return 1;
    }
    return 0;
}
