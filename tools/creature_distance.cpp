/*
 * Reduces each picture to a small set of features and measures how far apart two such sets are.
 * describe crops and scales the picture through fitToTile, then reads that tile once to fill both
 * alpha masks and the colour histogram; the hue spreading and the mask blur come last. distance
 * compares two finished feature sets, and pairsByDistance does so for a whole set and sorts the
 * result. No state is kept between calls, so features can be computed once and reused.
 */
#include "creature_distance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace creatures {

namespace {

struct Bounds {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Any alpha above 0 counts as visible, even 1 of 255, so a faint stray pixel widens the crop. The
// rgba vector must hold width * height * 4 bytes, as nothing here checks its size.
Bounds visibleBounds(const Picture& p) {
    int minX = p.width, minY = p.height, maxX = -1, maxY = -1;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + 3] != 0) {
                minX = std::min(minX, x);
                minY = std::min(minY, y);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
        }
    }
    // maxX is still -1 when no pixel was visible or the picture has no pixels; the zero width
    // returned is what fitToTile tests for.
    if (maxX < 0) return {};
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// For one axis: the source pixels under each destination pixel and their share.
struct Tap {
    int index;
    double weight;
};

// The weights for one destination pixel add up to 1. With srcLength 3 and dstLength 2 the step is
// 1.5: pixel 0 takes source 0 at 2/3 and source 1 at 1/3, pixel 1 takes source 1 at 1/3 and source
// 2 at 2/3. dstLength must be at least 1.
std::vector<std::vector<Tap>> areaTaps(int srcStart, int srcLength, int dstLength) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(dstLength));
    const double step = static_cast<double>(srcLength) / dstLength;
    for (int d = 0; d < dstLength; ++d) {
        const double begin = d * step;
        const double end = begin + step;
        // The second test stops a rounded-up end from reaching one pixel past the source range.
        for (int s = static_cast<int>(std::floor(begin)); s < end && s < srcLength; ++s) {
            const double overlap = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
            if (overlap > 1e-9) taps[static_cast<size_t>(d)].push_back({srcStart + s, overlap / step});
        }
    }
    return taps;
}

// The visible part of the picture, scaled to fit the tile square and centred
// on it, as premultiplied RGBA in 0..1.
std::vector<double> fitToTile(const Picture& p) {
    std::vector<double> tile(static_cast<size_t>(TileSize) * TileSize * 4, 0.0);
    const Bounds b = visibleBounds(p);
    if (b.w == 0) return tile;

    // The longer side fills the tile, so small pictures are enlarged as well as big ones reduced.
    const double scale = static_cast<double>(TileSize) / std::max(b.w, b.h);
    // The lower clamp keeps thin pictures alive: 200x1 scales by 0.24, and its height would round
    // to 0 and leave areaTaps dividing by zero.
    const int dstW = std::clamp(static_cast<int>(std::lround(b.w * scale)), 1, TileSize);
    const int dstH = std::clamp(static_cast<int>(std::lround(b.h * scale)), 1, TileSize);
    const int offX = (TileSize - dstW) / 2;
    const int offY = (TileSize - dstH) / 2;
    const auto tapsX = areaTaps(b.x, b.w, dstW);
    const auto tapsY = areaTaps(b.y, b.h, dstH);

    for (int y = 0; y < dstH; ++y) {
        for (int x = 0; x < dstW; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (const Tap& ty : tapsY[static_cast<size_t>(y)]) {
                for (const Tap& tx : tapsX[static_cast<size_t>(x)]) {
                    // The taps already include the crop offset, so they index the full picture.
                    const std::uint8_t* s = &p.rgba[(static_cast<size_t>(ty.index) * p.width + tx.index) * 4];
                    const double w = ty.weight * tx.weight;
                    const double a = s[3] / 255.0;
                    // Weighting colour by alpha keeps the hidden colour of transparent pixels from
                    // bleeding into the edges.
                    sum[0] += w * a * s[0] / 255.0;
                    sum[1] += w * a * s[1] / 255.0;
                    sum[2] += w * a * s[2] / 255.0;
                    sum[3] += w * a;
                }
            }
            double* q = &tile[(static_cast<size_t>(offY + y) * TileSize + offX + x) * 4];
            std::copy(sum, sum + 4, q);
        }
    }
    return tile;
}

// Splits a value between the two nearest of `count` bin centres spread
// evenly over 0..1 (the ends clamp), or around a circle when `wrap` is set.
template <typename Add>
void splitBetweenBins(double value, int count, bool wrap, Add add) {
    // On the circle, bin i is centred at (i + 0.5) / count. With 12 bins, value 0 gives pos -0.5,
    // lower -1 and t 0.5, so bins 11 and 0 get half each; the double modulo turns -1 into 11.
    if (wrap) {
        const double pos = value * count - 0.5;
        const double lower = std::floor(pos);
        const double t = pos - lower;
        const int i = (static_cast<int>(lower) % count + count) % count;
        add(i, 1 - t);
        add((i + 1) % count, t);
        return;
    }
    const double pos = std::clamp(value * (count - 1), 0.0, count - 1.0);
    // Value 1 lands exactly on the last centre; capping i at count - 2 keeps i + 1 in range and
    // gives that bin the full weight. This needs count to be at least 2.
    const int i = std::min(static_cast<int>(pos), count - 2);
    const double t = pos - i;
    add(i, 1 - t);
    add(i + 1, t);
}

double softOverlapDistance(const std::vector<float>& a, const std::vector<float>& b) {
    double lo = 0, hi = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        lo += std::min(a[i], b[i]);
        hi += std::max(a[i], b[i]);
    }
    // Two empty masks have no area to compare and count as equal.
    return hi > 0 ? 1 - lo / hi : 0;
}

// A quarter of each hue bin's share goes to each neighbour.
constexpr double HueSpread = 0.25;
// Mask blur radius in tile pixels.
constexpr int MaskBlur = 5;
// How much the colour counts against the shape.
constexpr double ColourWeight = 0.85;

// Box blur of a TileSize square, `radius` pixels each way, in both axes.
std::vector<float> blurred(const std::vector<float>& mask, int radius) {
    if (radius <= 0) return mask;
    std::vector<float> across(mask.size(), 0.0f), out(mask.size(), 0.0f);
    // The divisor stays the full window even at the border, so pixels outside the tile count as
    // empty. With radius 5, a corner of a full mask drops to 6/11 per axis.
    const float share = 1.0f / static_cast<float>(2 * radius + 1);
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            float sum = 0;
            for (int d = -radius; d <= radius; ++d) {
                const int xx = x + d;
                if (xx >= 0 && xx < TileSize) sum += mask[static_cast<size_t>(y) * TileSize + xx];
            }
            across[static_cast<size_t>(y) * TileSize + x] = sum * share;
        }
    }
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            float sum = 0;
            for (int d = -radius; d <= radius; ++d) {
                const int yy = y + d;
                if (yy >= 0 && yy < TileSize) sum += across[static_cast<size_t>(yy) * TileSize + x];
            }
            out[static_cast<size_t>(y) * TileSize + x] = sum * share;
        }
    }
    return out;
}

} // namespace

// The weights add up to 1, so the total stays in 0..1. Colour 0.2 and shape 0.4 give 0.17 + 0.06 =
// 0.23.
double Distance::total() const {
    return ColourWeight * colour + (1 - ColourWeight) * shape;
}

Features describe(const Picture& picture) {
    const std::vector<double> tile = fitToTile(picture);
    Features f;
    f.mask.assign(static_cast<size_t>(TileSize) * TileSize, 0.0f);
    f.mirroredMask.assign(f.mask.size(), 0.0f);
    double coverage = 0;
    for (int y = 0; y < TileSize; ++y) {
        for (int x = 0; x < TileSize; ++x) {
            const double* p = &tile[(static_cast<size_t>(y) * TileSize + x) * 4];
            const double a = p[3];
            f.mask[static_cast<size_t>(y) * TileSize + x] = static_cast<float>(a);
            f.mirroredMask[static_cast<size_t>(y) * TileSize + (TileSize - 1 - x)] = static_cast<float>(a);
            // Nearly transparent pixels are left out of both histogram and coverage, which also
            // avoids dividing by a tiny alpha below.
            if (a < 1e-6) continue;
            const double r = p[0] / a, g = p[1] / a, b = p[2] / a;
            const double hi = std::max({r, g, b});
            const double lo = std::min({r, g, b});
            const double chroma = hi - lo;
            // Faint tints read as grey; a clear chroma reads as its hue.
            const double coloured = std::clamp((chroma - 0.08) / 0.17, 0.0, 1.0);
            const double lightness = 0.5 * (hi + lo);
            // A pixel can feed both parts of the histogram: chroma 0.165 gives 0.5, half to the
            // hue bins and half to the greys. Chroma is above 0.08 in here, so the hue divisions
            // never meet zero.
            if (coloured > 0) {
                double hue;
                if (hi == r) hue = (g - b) / chroma;
                else if (hi == g) hue = 2 + (b - r) / chroma;
                else hue = 4 + (r - g) / chroma;
                hue /= 6;
                // Reds leaning to blue come out negative: r 1, g 0, b 0.5 gives -0.083, which
                // wraps to 0.917.
                if (hue < 0) hue += 1;
                splitBetweenBins(hue, HueBins, true, [&](int h, double wh) {
                    splitBetweenBins(lightness, ShadeBins, false, [&](int l, double wl) {
                        // Hue bins come first, ShadeBins entries per hue, and the grey bins follow
                        // them. All the weights of one pixel add up to its alpha, so dividing by
                        // coverage later makes the histogram sum to 1.
                        f.colours[static_cast<size_t>(h * ShadeBins + l)] += a * coloured * wh * wl;
                    });
                });
            }
            if (coloured < 1) {
                splitBetweenBins(lightness, GreyBins, false, [&](int l, double wl) {
                    f.colours[static_cast<size_t>(HueBins * ShadeBins + l)] += a * (1 - coloured) * wl;
                });
            }
            coverage += a;
        }
    }
    if (coverage > 0) {
        for (double& c : f.colours) c /= coverage;
    }
    // Neighbouring hues read alike at a glance: spread each hue bin a little
    // into its neighbours.
    const double k = HueSpread;
    // Starting from a copy carries the grey bins over unchanged and lets the loop read only
    // unspread values; writing in place would feed spread bins into their neighbours.
    std::array<double, ColourBins> spread = f.colours;
    for (int h = 0; h < HueBins; ++h) {
        for (int l = 0; l < ShadeBins; ++l) {
            const auto at = [&](int hh) { return f.colours[static_cast<size_t>(((hh + HueBins) % HueBins) * ShadeBins + l)]; };
            // Each bin keeps half and takes a quarter from either side, so the sum for each shade
            // is unchanged.
            spread[static_cast<size_t>(h * ShadeBins + l)] = (1 - 2 * k) * at(h) + k * (at(h - 1) + at(h + 1));
        }
    }
    f.colours = spread;
    // Fine detail is lost at tile size on a phone: soften the masks.
    f.mask = blurred(f.mask, MaskBlur);
    f.mirroredMask = blurred(f.mirroredMask, MaskBlur);
    return f;
}

Distance distance(const Features& a, const Features& b) {
    Distance d;
    // Mirroring one side is enough, since mirroring both would give the same overlap as mirroring
    // neither.
    d.shape = std::min(softOverlapDistance(a.mask, b.mask), softOverlapDistance(a.mask, b.mirroredMask));
    double common = 0;
    for (size_t i = 0; i < a.colours.size(); ++i) common += std::min(a.colours[i], b.colours[i]);
    // Rounding can lift the common share slightly above 1, and the clamp keeps the result from
    // going negative.
    d.colour = std::clamp(1 - common, 0.0, 1.0);
    return d;
}

// Both pictures are described afresh on each call; to compare many, describe each once and use the
// overload above.
Distance distance(const Picture& a, const Picture& b) {
    return distance(describe(a), describe(b));
}

// The indices refer to positions in the set, with first always below second, so 36 entries give
// 630 pairs.
std::vector<Pair> pairsByDistance(const std::vector<Features>& set) {
    std::vector<Pair> pairs;
    for (size_t i = 0; i < set.size(); ++i) {
        for (size_t j = i + 1; j < set.size(); ++j) {
            pairs.push_back({static_cast<int>(i), static_cast<int>(j), distance(set[i], set[j])});
        }
    }
    // Being stable, the sort leaves pairs with equal totals in index order, which keeps the output
    // repeatable.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& x, const Pair& y) { return x.distance.total() < y.distance.total(); });
    return pairs;
}

} // namespace creatures
