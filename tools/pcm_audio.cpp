/*
 * Moves sound between WAV files and interleaved float samples, and measures how loud such a sound
 * is in LUFS. The reader and the writer meet in the Sound they share, which carries the samples,
 * channel count and rate; 16-bit and 32-bit float input both become floats, and output is 16-bit.
 * The loudness measurement filters each channel through two Biquad stages, gathers the power in
 * 100 ms steps, forms overlapping blocks from them and averages those that pass two gates.
 */
#include "pcm_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <numbers>

namespace pcm {

namespace {

// The top byte is cast before its shift because a plain int would overflow for values of 128 and
// up.
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A second-order filter section, direct form I.
struct Biquad {
    // Coefficients are already divided by a0, so step() has no division.
    double b0, b1, b2, a1, a2;
    // The history starts as silence and belongs to one signal, so channels can't share a section.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values must shift first, or x2 and y2 would receive the new sample.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The two stages of the K-weighting (a high shelf for the head, then a high
// pass), designed for any sample rate by the bilinear transform; at 48 kHz
// they give the coefficients tabled in BS.1770.
Biquad shelf(double rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    double k = std::tan(std::numbers::pi * f0 / rate);
    // vh is the linear gain reached at the top of the band, about 1.585 for 4 dB; at 0 Hz the gain
    // is 1.
    double vh = std::pow(10.0, gainDb / 20), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}
Biquad highPass(double rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    double k = std::tan(std::numbers::pi * f0 / rate);
    double a0 = 1 + k / q + k * k;
    // The numerator sums to zero, so a constant offset is removed entirely.
    return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

double lufs(double meanSquare) { return -0.691 + 10 * std::log10(meanSquare); }

} // namespace

bool readWav(const std::filesystem::path& path, Sound& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    int format = 0, bits = 0;
    // Failures before this point leave the caller's sound untouched; later ones may leave it
    // partly filled.
    out = Sound{};
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const unsigned char* chunk = bytes.data() + at;
        size_t size = le32(chunk + 4);
        size_t body = at + 8;
        // A chunk that claims more than the file holds is cut to the bytes present.
        size_t room = std::min(size, bytes.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && room >= 16) {
            format = le16(chunk + 8);
            out.channels = le16(chunk + 10);
            out.rate = static_cast<int>(le32(chunk + 12));
            bits = le16(chunk + 22);
            if (format == 0xFFFE && room >= 26) format = le16(chunk + 32); // the extensible form's sub-format
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            const unsigned char* p = bytes.data() + body;
            // The format must come before the data: until then it is 0, which matches neither
            // branch and fails the read.
            if (format == 1 && bits == 16) {
                out.samples.resize(room / 2);
                for (size_t i = 0; i < out.samples.size(); ++i)
                    out.samples[i] = static_cast<float>(static_cast<int16_t>(le16(p + 2 * i))) / 32768.f;
            } else if (format == 3 && bits == 32) {
                out.samples.resize(room / 4);
                std::memcpy(out.samples.data(), p, out.samples.size() * 4);
            } else {
                return false;
            }
        }
        // Chunks are padded to even length: a body at 20 with size 5 puts the next header at 26.
        at = body + size + (size & 1);
    }
    return out.rate > 0 && out.channels > 0 && !out.samples.empty();
}

bool writeWav16(const std::filesystem::path& path, const Sound& sound) {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    std::ofstream out(tmp, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::vector<int16_t> pcm(sound.samples.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(sound.samples[i], -1.f, 1.f) * 32767));
    uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    auto channels = static_cast<uint16_t>(sound.channels);
    out.write("RIFF", 4);
    // 36 counts "WAVE" (4), the format chunk (24) and the data header (8).
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(channels);
    u32(static_cast<uint32_t>(sound.rate));
    u32(static_cast<uint32_t>(sound.rate * 2 * channels));
    u16(static_cast<uint16_t>(2 * channels));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(bytes));
    out.close();
    // Checked after close(), so a failed flush also keeps the old file from being replaced.
    if (!out) return false;
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

double integratedLoudness(const Sound& sound) {
    const double none = -std::numeric_limits<double>::infinity();
    size_t frames = sound.frames();
    size_t step = static_cast<size_t>(sound.rate) / 10; // 100 ms: a block is four steps
    if (sound.rate <= 0 || step == 0 || frames < 4 * step) return none;
    // The K-weighted power of each 100 ms step, summed over the channels
    // (each weighted 1: the game's sound is mono or a front pair).
    size_t steps = frames / step;
    // Frames past the last whole step are dropped.
    std::vector<double> power(steps, 0.0);
    for (int c = 0; c < sound.channels; ++c) {
        Biquad a = shelf(sound.rate), b = highPass(sound.rate);
        for (size_t i = 0; i < steps * step; ++i) {
            double y = b.step(a.step(sound.samples[i * static_cast<size_t>(sound.channels) + static_cast<size_t>(c)]));
            power[i / step] += y * y;
        }
    }
    std::vector<double> blocks;
    // Blocks start one step apart, so 10 steps give 7 blocks of 400 ms.
    for (size_t s = 0; s + 4 <= steps; ++s)
        blocks.push_back((power[s] + power[s + 1] + power[s + 2] + power[s + 3]) / static_cast<double>(4 * step));
    auto gatedMean = [&](double gate) {
        double sum = 0;
        size_t n = 0;
        for (double z : blocks)
            if (z > 0 && lufs(z) > gate) sum += z, ++n;
        return n ? sum / static_cast<double>(n) : 0.0;
    };
    double absolute = gatedMean(-70);
    if (absolute <= 0) return none;
    // The mean is taken over power, not decibels; a first result of -20 LUFS sets this gate at
    // -30.
    double relative = gatedMean(lufs(absolute) - 10);
    return relative > 0 ? lufs(relative) : none;
}

} // namespace pcm
