// The music pieces as the build leaves them (the WAV each Ogg file is encoded
// from), and the loudness measure the build scales them with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "pcm_audio.h"

namespace {

pcm::Sound tone(int rate, int channels, std::vector<std::pair<double, double>> parts) {
    pcm::Sound s{rate, channels, {}};
    for (auto [seconds, amplitude] : parts)
        for (int i = 0; i < static_cast<int>(seconds * rate); ++i)
            for (int c = 0; c < channels; ++c)
                s.samples.push_back(static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 997 * i / rate)));
    return s;
}

TEST(Loudness, MeasuresTonesAndGatesSilenceAndQuietParts) {
    struct Case {
        const char* what;
        pcm::Sound sound;
        double lufs;
    } cases[] = {
        // A full-scale tone near 1 kHz in one channel reads -3.01 LUFS.
        {"full scale at 48 kHz", tone(48000, 1, {{3, 1.0}}), -3.01},
        {"20 dB down at 44.1 kHz", tone(44100, 1, {{3, 0.1}}), -23.01},
        {"the same in two channels adds 3 dB", tone(44100, 2, {{3, 0.1}}), -20.0},
        // After 3 s of tone, 27 blocks hold it whole and the 3 across its end
        // three quarters, half and a quarter of it: 0.22 dB less on the whole.
        {"silence is gated out", tone(44100, 1, {{3, 0.1}, {3, 0.0}}), -23.23},
        {"a part 40 dB quieter is gated out", tone(44100, 1, {{3, 0.1}, {3, 0.001}}), -23.23},
        {"a part 6 dB quieter counts", tone(44100, 1, {{3, 0.1}, {3, 0.05}}), -25.05},
    };
    for (auto& c : cases) EXPECT_NEAR(pcm::integratedLoudness(c.sound), c.lufs, 0.05) << c.what;
    EXPECT_TRUE(std::isinf(pcm::integratedLoudness(tone(44100, 1, {{2, 0.0}})))) << "silence";
}

constexpr double TargetLufs = -18;

class MusicPiece : public testing::TestWithParam<const char*> {
protected:
    pcm::Sound piece;
    void SetUp() override {
        std::string path = std::string(TWINPATH_RENDERED_SOUND_DIR) + "/" + GetParam() + ".wav";
        ASSERT_TRUE(pcm::readWav(path, piece)) << path;
        ASSERT_EQ(piece.channels, 1);
    }
    double seconds() const { return static_cast<double>(piece.frames()) / piece.rate; }
};

TEST_P(MusicPiece, LastsAtLeastTwoMinutes) { EXPECT_GE(seconds(), 120.0); }

TEST_P(MusicPiece, HoldsTheTargetLoudness) { EXPECT_NEAR(pcm::integratedLoudness(piece), TargetLufs, 1.0); }

// Going round from the last sample to the first takes a step no larger than
// twice the typical (median) step between neighbouring samples 10 ms either
// side: a note cut at the end, or the ringing of the end missing from the
// start, leaves a step several times that.
TEST_P(MusicPiece, JoinsItsLoopWithoutAClick) {
    const auto& s = piece.samples;
    size_t n = s.size(), near = static_cast<size_t>(piece.rate) / 100;
    ASSERT_GT(n, 2 * near + 1);
    std::vector<float> steps;
    for (size_t i = 0; i + 1 < near; ++i) {
        steps.push_back(std::fabs(s[i + 1] - s[i]));
        steps.push_back(std::fabs(s[n - 1 - i] - s[n - 2 - i]));
    }
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() / 2), steps.end());
    float typical = steps[steps.size() / 2];
    float jump = std::fabs(s.front() - s.back());
    EXPECT_LE(jump, 2 * typical + 1.f / 32768) << "last " << s.back() << ", first " << s.front();
}

void fft(std::vector<std::complex<double>>& a, bool inverse) {
    size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        double angle = 2 * std::numbers::pi / static_cast<double>(len) * (inverse ? 1 : -1);
        std::complex<double> w(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk(1);
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v, a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Played as the game plays it, round and round: the opening 5 s matches no
// stretch of the first two minutes that starts after it (normalised cross-
// correlation, at every offset of a copy averaged down to an eighth of the rate).
TEST_P(MusicPiece, DoesNotRepeatItsOpeningWithinTwoMinutes) {
    const size_t down = 8;
    const double rate = static_cast<double>(piece.rate) / down;
    const auto opening = static_cast<size_t>(5 * rate), last = static_cast<size_t>(120 * rate);
    std::vector<double> played(last + opening);
    for (size_t i = 0; i < played.size(); ++i) {
        double sum = 0;
        for (size_t k = 0; k < down; ++k) sum += piece.samples[(i * down + k) % piece.samples.size()];
        played[i] = sum / down;
    }
    size_t n = 1;
    while (n < played.size() + opening) n <<= 1;
    std::vector<std::complex<double>> x(n), t(n);
    for (size_t i = 0; i < played.size(); ++i) x[i] = played[i];
    for (size_t i = 0; i < opening; ++i) t[i] = played[i];
    fft(x, false);
    fft(t, false);
    for (size_t i = 0; i < n; ++i) x[i] *= std::conj(t[i]);
    fft(x, true);
    std::vector<double> energy(played.size() + 1, 0.0);
    for (size_t i = 0; i < played.size(); ++i) energy[i + 1] = energy[i] + played[i] * played[i];
    double openingEnergy = energy[opening];
    ASSERT_GT(openingEnergy, 0.0) << "the piece opens with sound";
    double worst = 0;
    size_t worstAt = 0;
    for (size_t k = opening; k < last; ++k) {
        double window = energy[k + opening] - energy[k];
        if (window <= openingEnergy * 1e-6) continue;
        double c = x[k].real() / static_cast<double>(n) / std::sqrt(openingEnergy * window);
        if (c > worst) worst = c, worstAt = k;
    }
    EXPECT_LT(worst, 0.9) << "the opening comes back at " << static_cast<double>(worstAt) / rate << " s";
}

INSTANTIATE_TEST_SUITE_P(Pieces, MusicPiece, testing::Values("music_back", "music_off"));

} // namespace
