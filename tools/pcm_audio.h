// Sampled sound as the music tools and their tests see it: WAV files read and
// written, and the integrated loudness of a signal (EBU R128, ITU-R BS.1770).
#pragma once

#include <filesystem>
#include <vector>

namespace pcm {

struct Sound {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved, full scale at +-1
    size_t frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Reads a PCM WAV of 16-bit integers or 32-bit floats; false when the file is
// missing or is no such WAV.
bool readWav(const std::filesystem::path& path, Sound& out);
// Writes 16-bit PCM (through a temporary name); false when it cannot.
bool writeWav16(const std::filesystem::path& path, const Sound& sound);

// The integrated loudness in LUFS: K-weighted mean square over 400 ms blocks
// stepped by 100 ms, gated at -70 LUFS and then 10 LU under the mean of the
// blocks left. A silent signal, or one shorter than a block, gives -inf.
double integratedLoudness(const Sound& sound);

} // namespace pcm
