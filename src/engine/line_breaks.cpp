#include "engine/line_breaks.h"

#include <limits>

namespace engine {

std::vector<size_t> lineBreaks(size_t wordCount, float maxWidth, const SpanWidth& width) {
    std::vector<size_t> starts{0};
    if (wordCount == 0) return starts;
    const size_t n = wordCount;

    // Each span is measured once: measured[i][k] is the width of [i, i + k + 1).
    std::vector<std::vector<float>> measured(n);
    auto span = [&](size_t first, size_t end) {
        std::vector<float>& row = measured[first];
        while (row.size() < end - first) row.push_back(width(first, first + row.size() + 1));
        return row[end - first - 1];
    };
    // A word alone always has its line, however wide it is.
    auto fits = [&](size_t first, size_t end) { return end == first + 1 || span(first, end) <= maxWidth; };

    // Filled lines: each takes words while they fit.
    for (size_t first = 0;;) {
        size_t end = first + 1;
        while (end < n && fits(first, end + 1)) ++end;
        if (end >= n) break;
        starts.push_back(end);
        first = end;
    }
    const size_t lines = starts.size();
    if (lines < 2 || n - starts.back() >= 2) return starts;

    // One word alone at the end: the even spread over as many lines, the one
    // whose line widths have the least sum of squares, with two words or more
    // on the last line.
    constexpr double None = std::numeric_limits<double>::infinity();
    // cost[k][j]: the best spread of the words [0, j) over k lines; from[k][j]: where its last line starts.
    std::vector<std::vector<double>> cost(lines + 1, std::vector<double>(n + 1, None));
    std::vector<std::vector<size_t>> from(lines + 1, std::vector<size_t>(n + 1, 0));
    cost[0][0] = 0;
    for (size_t k = 1; k <= lines; ++k) {
        const bool last = k == lines;
        for (size_t first = k - 1; first < n; ++first) {
            if (cost[k - 1][first] == None) continue;
            for (size_t end = first + 1; end <= n && fits(first, end); ++end) {
                if (last && end < n) continue;
                if (last && end - first < 2) continue;
                const double w = span(first, end);
                const double c = cost[k - 1][first] + w * w;
                if (c < cost[k][end]) {
                    cost[k][end] = c;
                    from[k][end] = first;
                }
            }
        }
    }
    if (cost[lines][n] == None) return starts; // the last two words do not go on one line
    std::vector<size_t> spread(lines);
    for (size_t k = lines, end = n; k > 0; --k) {
        spread[k - 1] = from[k][end];
        end = from[k][end];
    }
    return spread;
}

} // namespace engine
