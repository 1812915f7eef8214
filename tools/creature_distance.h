// How far apart two creature pictures look at the size a tile shows them.
//
// A picture is cropped to its visible pixels and fitted into a square of
// TileSize pixels, as the board draws it. Two things are compared there:
//   - the shape: the soft overlap of the two alpha masks (1 minus the summed
//     minimum over the summed maximum), also against the other picture turned
//     left to right, since a creature facing the other way is no easier to
//     tell apart;
//   - the colour: a histogram of hue (for coloured pixels) and of lightness
//     (for greys), weighted by coverage; 1 minus the histograms' intersection.
// Both masks are blurred first (fine detail is lost at a glance) and
// neighbouring hues share a little, so near hues read alike. The distance
// weighs the colour most, since at phone size a creature is told first by
// its colour: from 0 (the same picture) to 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace creatures {

constexpr int TileSize = 48;
constexpr int HueBins = 12;
constexpr int ShadeBins = 3;
constexpr int GreyBins = 3;
constexpr int ColourBins = HueBins * ShadeBins + GreyBins;

// Two pictures of a set that come closer than this are too easy to confuse.
constexpr double MinDistance = 0.21;

// An RGBA picture with straight (not premultiplied) alpha, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct Features {
    // Coverage of each pixel of the tile square, 0..1, and the same mask
    // turned left to right.
    std::vector<float> mask;
    std::vector<float> mirroredMask;
    // Share of the coverage in each bin of hue and shade (dark, middle,
    // light), then in each grey bin; sums to 1 (all zero for an empty
    // picture).
    std::array<double, ColourBins> colours{};
};

struct Distance {
    double shape = 0;
    double colour = 0;
    double total() const;
};

Features describe(const Picture& picture);
Distance distance(const Features& a, const Features& b);
Distance distance(const Picture& a, const Picture& b);

struct Pair {
    int first = 0;
    int second = 0;
    Distance distance;
};

// Every pair of the set, closest first.
std::vector<Pair> pairsByDistance(const std::vector<Features>& set);

} // namespace creatures
