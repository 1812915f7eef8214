// The game's two music pieces: composed here as note data, played by a
// General MIDI synthesiser, then joined into loops at a steady loudness.
//
//   make_pieces compose <dir>           writes <dir>/<piece>.mid
//   make_pieces finish <in dir> <out dir>
//       reads the synthesiser's <in dir>/<piece>.wav (the piece and the
//       ringing after its end) and writes <out dir>/<piece>.wav: mono 16-bit,
//       the ringing laid over the start so the loop joins as it would in
//       play, scaled to the target loudness.
//
// Everything is seeded: each build writes the same notes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pcm_audio.h"

namespace {

constexpr int Ticks = 480;          // per quarter note
constexpr int Eighth = Ticks / 2;
constexpr int Bar = 4 * Ticks;
constexpr int BarsPerSection = 8;
constexpr double TailSeconds = 4;   // rendered past the end, for the notes still ringing
constexpr double TargetLufs = -18;

// --- Standard MIDI File --------------------------------------------------------

struct Event {
    int tick;
    int order; // at one tick: program changes, then note offs, then note ons
    std::vector<uint8_t> bytes;
};

struct Song {
    std::vector<Event> events;
    void program(int tick, int channel, int program) {
        events.push_back({tick, 0, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program)}});
    }
    void note(int tick, int length, int channel, int key, int velocity) {
        if (key < 0 || key > 127 || length <= 0) return;
        auto v = static_cast<uint8_t>(std::clamp(velocity, 1, 127));
        events.push_back({tick, 2, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), v}});
        events.push_back({tick + length, 1, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 0}});
    }
};

void variableLength(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t buf[5];
    int n = 0;
    buf[n++] = v & 0x7F;
    while (v >>= 7) buf[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
    while (n) out.push_back(buf[--n]);
}

bool writeMidi(const std::filesystem::path& path, Song song, int bpm, int endTick) {
    std::stable_sort(song.events.begin(), song.events.end(),
                     [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
    std::vector<uint8_t> track;
    uint32_t tempo = 60000000u / static_cast<uint32_t>(bpm);
    track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03, static_cast<uint8_t>(tempo >> 16),
                               static_cast<uint8_t>(tempo >> 8), static_cast<uint8_t>(tempo)});
    int now = 0;
    for (auto& e : song.events) {
        variableLength(track, static_cast<uint32_t>(e.tick - now));
        now = e.tick;
        track.insert(track.end(), e.bytes.begin(), e.bytes.end());
    }
    variableLength(track, static_cast<uint32_t>(std::max(0, endTick - now)));
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, Ticks >> 8, Ticks & 0xFF, 'M', 'T', 'r', 'k'};
    auto size = static_cast<uint32_t>(track.size());
    file.insert(file.end(), {static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
                             static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)});
    file.insert(file.end(), track.begin(), track.end());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

// --- Composition ------------------------------------------------------------------

struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 1) {}
    uint32_t next() {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        return state;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

constexpr int Major[7] = {0, 2, 4, 5, 7, 9, 11};
// A scale step (0 = the key's tonic in the melody's octave) as a MIDI key.
int keyOf(int key, int step) {
    int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
    return 60 + key + 12 * octave + Major[step - 7 * octave];
}

enum Channel { Lead = 0, Arpeggio = 1, Pad = 2, Bass = 3, Drums = 9 };

struct Section {
    int key;                       // semitones above C
    std::array<int, 8> chords;     // the scale degree each bar's chord stands on (0 = I)
    int lead, arpeggio, pad, bass; // General MIDI programs; arpeggio < 0: none
    int theme, variation;
    int leadShift;                 // octaves
    int arpeggioStyle, bassStyle;
    bool drums;
};

struct Piece {
    const char* name;
    uint32_t seed;
    int bpm;
    std::vector<Section> sections;
    int bars() const { return static_cast<int>(sections.size()) * BarsPerSection; }
    double seconds() const { return bars() * 4 * 60.0 / bpm; }
};

// Rhythm cells of one bar, in eighths; a negative length is a rest.
const std::vector<std::vector<int>> Cells = {
    {4, 2, 2}, {2, 2, 4}, {2, 2, 2, 2}, {3, 1, 4}, {6, 2}, {2, 1, 1, 4}, {4, 4}, {1, 1, 2, 4}, {-2, 2, 2, 2}, {3, 3, 2},
};

// The melody of a section: the theme fixes the rhythm and the contour, the
// variation changes the notes between the strong beats, and the chords under
// it pick the notes on them.
void melody(Song& song, const Piece& piece, const Section& s, int start) {
    Random rhythm(piece.seed * 97 + static_cast<uint32_t>(s.theme));
    std::array<int, 8> cells{};
    for (int b = 0; b < 4; ++b) cells[static_cast<size_t>(b)] = rhythm.below(static_cast<int>(Cells.size()));
    cells[4] = cells[0], cells[5] = cells[1];
    cells[6] = rhythm.below(static_cast<int>(Cells.size()));
    cells[7] = 6; // two long notes close the phrase
    Random contour(piece.seed * 131 + static_cast<uint32_t>(s.theme));
    Random ornament(piece.seed * 17 + static_cast<uint32_t>(s.theme * 7 + s.variation));
    int step = 7 + contour.below(3), direction = 1;
    for (int bar = 0; bar < BarsPerSection; ++bar) {
        int root = s.chords[static_cast<size_t>(bar)];
        int at = 0;
        const auto& cell = Cells[static_cast<size_t>(cells[static_cast<size_t>(bar)])];
        for (size_t i = 0; i < cell.size(); ++i) {
            int length = std::abs(cell[i]);
            bool rest = cell[i] < 0;
            bool strong = at % 4 == 0;
            bool last = bar == BarsPerSection - 1 && i + 1 == cell.size();
            // Bars 4 and 5 answer bars 0 and 1 with the same shape; the
            // variation may move the weak notes.
            Random& r = strong ? contour : (s.variation && ornament.below(3) == 0 ? ornament : contour);
            if (strong || last) {
                int wanted = step + r.below(5) - 2, best = step, bestDistance = 99;
                for (int octave = 0; octave < 3; ++octave)
                    for (int k = 0; k < 3; ++k) {
                        if (last && k != 0) continue;
                        int tone = root + 2 * k + 7 * octave;
                        if (std::abs(tone - wanted) < bestDistance) best = tone, bestDistance = std::abs(tone - wanted);
                    }
                step = best;
            } else {
                int move = r.below(6);
                if (move == 0) direction = -direction;
                step += move < 4 ? direction : 2 * direction;
            }
            if (step > 13) step = 12, direction = -1;
            if (step < 4) step = 5, direction = 1;
            if (!rest) {
                int velocity = 78 + (strong ? 10 : 0) + r.below(8);
                song.note(start + bar * Bar + at * Eighth, length * Eighth - 30, Lead, keyOf(s.key, step) + 12 * s.leadShift,
                          velocity);
            }
            at += length;
        }
    }
}

void accompaniment(Song& song, const Section& s, int start, Random& random) {
    for (int bar = 0; bar < BarsPerSection; ++bar) {
        int t = start + bar * Bar;
        int root = s.chords[static_cast<size_t>(bar)];
        // The pad holds the triad around middle C.
        for (int k = 0; k < 3; ++k) {
            int key = keyOf(s.key, root + 2 * k) - 12;
            while (key < 55) key += 12;
            while (key > 67) key -= 12;
            song.note(t, Bar - 20, Pad, key, 44);
        }
        int bassKey = keyOf(s.key, root) - 24;
        while (bassKey > 47) bassKey -= 12;
        int fifth = bassKey + 7;
        if (s.bassStyle == 0) {
            song.note(t, 2 * Ticks - 40, Bass, bassKey, 80);
            song.note(t + 2 * Ticks, 2 * Ticks - 40, Bass, fifth, 70);
        } else {
            const int pattern[4] = {0, 7, 12, 7};
            for (int q = 0; q < 4; ++q)
                song.note(t + q * Ticks, Ticks - 40, Bass, bassKey + pattern[q], q == 0 ? 82 : 68);
        }
        if (s.arpeggio >= 0) {
            const int up[8] = {0, 2, 4, 7, 9, 7, 4, 2}; // scale steps above the root: a rising, falling wave
            const int broken[4] = {0, 4, 2, 4};
            int count = s.arpeggioStyle == 1 ? 8 : 4, length = s.arpeggioStyle == 1 ? Eighth : Ticks;
            for (int i = 0; i < count; ++i) {
                int step = root + (s.arpeggioStyle == 1 ? up[i] : broken[i]);
                song.note(t + i * length, length - 20, Arpeggio, keyOf(s.key, step) - 12, 52 + (i == 0 ? 10 : random.below(6)));
            }
        }
        if (s.drums) {
            for (int e = 0; e < 8; ++e) song.note(t + e * Eighth, 60, Drums, 42, 30 + (e % 2 ? 0 : 10) + random.below(5));
            song.note(t, 120, Drums, 36, 60);
            song.note(t + 2 * Ticks + (bar % 2 ? Eighth : 0), 120, Drums, 36, 48);
            song.note(t + Ticks, 120, Drums, 37, 40);
            song.note(t + 3 * Ticks, 120, Drums, 37, 40);
        }
    }
}

Song compose(const Piece& piece) {
    Song song;
    Random random(piece.seed);
    for (size_t i = 0; i < piece.sections.size(); ++i) {
        const Section& s = piece.sections[i];
        int start = static_cast<int>(i) * BarsPerSection * Bar;
        song.program(start, Lead, s.lead);
        song.program(start, Pad, s.pad);
        song.program(start, Bass, s.bass);
        if (s.arpeggio >= 0) song.program(start, Arpeggio, s.arpeggio);
        melody(song, piece, s, start);
        accompaniment(song, s, start, random);
    }
    return song;
}

// General MIDI programs (counted from 0).
enum Program {
    Celesta = 8, Glockenspiel = 9, MusicBox = 10, Vibraphone = 11, Marimba = 12, Xylophone = 13,
    ElectricPiano = 4, NylonGuitar = 24, AcousticBass = 32, FingeredBass = 33, Pizzicato = 45, Harp = 46,
    Strings = 48, SlowStrings = 49, Clarinet = 71, Flute = 73, Recorder = 74, Ocarina = 79, WarmPad = 89, Kalimba = 108,
};

constexpr std::array<int, 8> Home = {0, 5, 3, 4, 0, 5, 1, 4};     // I vi IV V I vi ii V
constexpr std::array<int, 8> Away = {3, 4, 2, 5, 1, 4, 0, 0};     // IV V iii vi ii V I I
constexpr std::array<int, 8> Turn = {5, 3, 0, 4, 5, 3, 1, 4};     // vi IV I V vi IV ii V
constexpr std::array<int, 8> Bright = {0, 4, 5, 3, 0, 4, 3, 4};   // I V vi IV I V IV V

// The background piece: home, home again fuller, away, home in F, a quiet
// turn, away again, and home, whose last chord leads back to the start.
Piece background() {
    return {"music_back", 11, 100, {
        {0, Home, Marimba, -1, SlowStrings, AcousticBass, 0, 0, 0, 0, 0, false},
        {0, Home, Flute, Harp, Strings, AcousticBass, 0, 1, 0, 1, 0, true},
        {0, Away, Vibraphone, -1, WarmPad, AcousticBass, 1, 0, 0, 0, 1, true},
        {5, Home, Clarinet, Marimba, SlowStrings, AcousticBass, 0, 2, -1, 2, 1, true},
        {5, Turn, MusicBox, -1, WarmPad, AcousticBass, 2, 0, 0, 0, 0, false},
        {0, Away, ElectricPiano, Harp, Strings, FingeredBass, 1, 1, 0, 1, 1, true},
        {0, Home, Glockenspiel, NylonGuitar, SlowStrings, AcousticBass, 0, 3, 0, 2, 0, true},
    }};
}

// The piece a level started from its popup opens with: quicker and lighter,
// in G, with a turn to C and one to D.
Piece offbeat() {
    return {"music_off", 23, 120, {
        {-5, Bright, Xylophone, Pizzicato, Strings, FingeredBass, 0, 0, 0, 2, 1, true},
        {-5, Bright, Flute, Marimba, Strings, FingeredBass, 0, 1, 0, 1, 1, true},
        {-5, Away, Vibraphone, -1, WarmPad, AcousticBass, 1, 0, 0, 0, 0, true},
        {-5, Away, Ocarina, Harp, SlowStrings, AcousticBass, 1, 1, 0, 1, 0, false},
        {0, Turn, MusicBox, -1, WarmPad, AcousticBass, 2, 0, 0, 0, 0, false},
        {2, Bright, Clarinet, Pizzicato, Strings, FingeredBass, 0, 2, -1, 2, 1, true},
        {-5, Away, Kalimba, Marimba, SlowStrings, FingeredBass, 3, 0, 0, 1, 1, true},
        {-5, Bright, Recorder, Harp, Strings, FingeredBass, 0, 3, 0, 1, 1, true},
    }};
}

std::vector<Piece> pieces() { return {background(), offbeat()}; }

// --- Finishing -------------------------------------------------------------------

bool finish(const Piece& piece, const std::filesystem::path& in, const std::filesystem::path& out) {
    pcm::Sound raw;
    if (!pcm::readWav(in / (std::string(piece.name) + ".wav"), raw)) {
        std::fprintf(stderr, "make_pieces: cannot read the rendering of %s\n", piece.name);
        return false;
    }
    size_t loop = static_cast<size_t>(std::llround(piece.seconds() * raw.rate));
    size_t frames = raw.frames(), channels = static_cast<size_t>(raw.channels);
    if (frames < loop) {
        std::fprintf(stderr, "make_pieces: the rendering of %s is shorter than the piece\n", piece.name);
        return false;
    }
    pcm::Sound mono{raw.rate, 1, std::vector<float>(loop, 0.f)};
    for (size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (size_t c = 0; c < channels; ++c) sum += raw.samples[i * channels + c];
        // What rings past the end sounds again over the start, as it does when the loop plays on.
        mono.samples[i % loop] += sum / static_cast<float>(channels);
    }
    double loudness = pcm::integratedLoudness(mono);
    auto gain = static_cast<float>(std::pow(10.0, (TargetLufs - loudness) / 20));
    float peak = 0;
    for (float& v : mono.samples) peak = std::max(peak, std::fabs(v *= gain));
    std::printf("%s: %.1f s, %.1f LUFS scaled to %.1f LUFS, peak %.1f dBFS\n", piece.name, piece.seconds(), loudness,
                pcm::integratedLoudness(mono), 20 * std::log10(peak));
    if (peak > 1) {
        std::fprintf(stderr, "make_pieces: %s clips at the target loudness\n", piece.name);
        return false;
    }
    return pcm::writeWav16(out / (std::string(piece.name) + ".wav"), mono);
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "compose" && argc == 3) || (mode == "finish" && argc == 4))) {
        std::fprintf(stderr, "usage: make_pieces compose <dir> | make_pieces finish <in dir> <out dir>\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[argc - 1], ec);
    bool ok = true;
    for (const Piece& piece : pieces()) {
        if (mode == "compose") {
            int end = piece.bars() * Bar + static_cast<int>(TailSeconds * piece.bpm / 60 * Ticks);
            ok &= writeMidi(std::filesystem::path(argv[2]) / (std::string(piece.name) + ".mid"), compose(piece), piece.bpm, end);
        } else {
            ok &= finish(piece, argv[2], argv[3]);
        }
    }
    return ok ? 0 : 1;
}
