#pragma once
// The design of the 300 levels: which rectangles of the board pack after a
// removal, and towards which side. tools/make_levels writes it out as the
// level files under assets/Level; a test checks the files against it.
//
// The curve, in phases:
//   1-5      no shifting: the player learns the search.
//   6-20     the whole board packs towards one side, each side in turn;
//            every fifth level pulls down, every tenth has no shifting.
//   21-300   a ladder of rule sets, from split boards and bands through
//            wide inner blocks, crosses and quadrants inside a pull, to a
//            pull one way with a pull across it: a removal packs its column
//            and then its row, and the tiles gather in a corner. Each level
//            takes a step near a line rising from 406 s at level 21 to
//            526 s at level 300, so the time to clear grows in small steps.
// "max" (levels past the last) is the ladder's top step.
//
// Rows 1 (bottom) to 15, columns 1 (left) to 8; directions 1 left, 2 right,
// 3 up, 4 down.
#include <cmath>
#include <optional>
#include <vector>

namespace level_design {

struct Rule {
    int direction, row1, col1, row2, col2;
    bool operator==(const Rule&) const = default;
};
using Rules = std::vector<Rule>;

enum : int { Left = 1, Right = 2, Up = 3, Down = 4 };

inline Rules whole(int d) { return {{d, 1, 1, 15, 8}}; }
inline Rules halvesSideBySide(int left, int right) { return {{left, 1, 1, 15, 4}, {right, 1, 5, 15, 8}}; }
inline Rules halvesStacked(int bottom, int top) { return {{bottom, 1, 1, 7, 8}, {top, 8, 1, 15, 8}}; }
inline Rules columnBands(int width, int first, int second) {
    Rules r;
    for (int c = 1, i = 0; c <= 8; c += width, ++i) r.push_back({i % 2 ? second : first, 1, c, 15, c + width - 1 > 8 ? 8 : c + width - 1});
    return r;
}
inline Rules rowBands(int height, int first, int second) {
    Rules r;
    for (int row = 1, i = 0; row <= 15; row += height, ++i)
        r.push_back({i % 2 ? second : first, row, 1, row + height - 1 > 15 ? 15 : row + height - 1, 8});
    return r;
}
inline Rules quadrants(int bl, int br, int tl, int tr) {
    return {{bl, 1, 1, 7, 4}, {br, 1, 5, 7, 8}, {tl, 8, 1, 15, 4}, {tr, 8, 5, 15, 8}};
}
// A whole-board pull, then an inner block that packs its own way after it.
inline Rules nested(int outer, int inner) { return {{outer, 1, 1, 15, 8}, {inner, 5, 3, 11, 6}}; }
inline Rules cross(int vertical, int horizontal) { return {{vertical, 1, 4, 15, 5}, {horizontal, 7, 1, 9, 8}}; }
// A whole-board pull, then a wide inner block (all but a frame of one or two cells) that packs its own way.
inline Rules wideNested(int outer, int inner) { return {{outer, 1, 1, 15, 8}, {inner, 3, 2, 13, 7}}; }
inline Rules operator+(Rules a, const Rules& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::vector<Rules> phaseWhole() { return {whole(Down), whole(Left), whole(Up), whole(Right)}; }
// Levels 6 to 18 moved onto a steady rise: to the lab's simple player a
// whole-board pull up or down takes a fifth longer than a pull sideways, so
// these take a sideways pull instead.
inline std::optional<Rules> tunedRules(int level) {
    switch (level) {
    case 6: return whole(Left);
    case 8: return whole(Right);
    case 10: return whole(Left);
    case 12: return whole(Right);
    case 14: return whole(Left);
    case 15: return whole(Right);
    case 16: return whole(Left);
    case 18: return whole(Left);
    default: return std::nullopt;
    }
}


// The ladder: rule sets with the simple player's median time to clear them,
// in seconds, measured with `twinpath-lab difficulty --runs 64` on levels past
// 40 (eight levels each), in order. Rules apply one after another, each to
// the row or column of the removed cell it covers, so two pulls across each
// other pack more than either alone.
struct Step {
    int seconds;
    Rules rules;
};
inline const std::vector<Step>& ladder() {
    static const std::vector<Step> steps = {
        {396, cross(Right, Left) + halvesStacked(Right, Left)},
        {400, whole(Up) + columnBands(2, Up, Down) + wideNested(Right, Down)},
        {404, nested(Left, Up) + cross(Left, Right)},
        {405, wideNested(Down, Left) + halvesSideBySide(Up, Right) + quadrants(Down, Left, Up, Left)},
        {409, wideNested(Down, Up)},
        {412, wideNested(Up, Down)},
        {415, wideNested(Right, Left) + halvesStacked(Up, Down)},
        {420, columnBands(4, Left, Right) + whole(Down) + cross(Right, Up)},
        {424, halvesSideBySide(Up, Left) + columnBands(2, Right, Down)},
        {425, nested(Right, Down) + quadrants(Left, Right, Right, Right)},
        {429, columnBands(4, Left, Up) + halvesStacked(Up, Down)},
        {433, whole(Right) + cross(Right, Up)},
        {435, whole(Left)},
        {438, whole(Left) + whole(Right)},
        {440, whole(Right)},
        {443, rowBands(5, Up, Right) + rowBands(3, Right, Up)},
        {447, cross(Down, Left) + quadrants(Up, Left, Down, Down)},
        {452, nested(Up, Down) + halvesStacked(Down, Left) + rowBands(3, Right, Up)},
        {459, wideNested(Right, Up)},
        {460, wideNested(Left, Up)},
        {465, columnBands(4, Up, Left) + halvesStacked(Up, Right)},
        {468, whole(Down) + whole(Right) + whole(Up)},
        {472, quadrants(Left, Down, Up, Up) + nested(Up, Down)},
        {473, halvesSideBySide(Down, Up) + whole(Right)},
        {476, columnBands(1, Right, Up) + nested(Right, Left)},
        {480, whole(Down) + halvesStacked(Down, Up)},
        {482, wideNested(Up, Right) + nested(Down, Right)},
        {486, cross(Down, Left) + nested(Up, Down)},
        {491, whole(Down) + halvesStacked(Down, Up) + whole(Left)},
        {492, wideNested(Up, Right) + quadrants(Right, Down, Up, Right)},
        {495, whole(Right) + whole(Down)},
        {499, whole(Left) + whole(Up) + whole(Down)},
        {501, whole(Left) + whole(Up)},
        {506, whole(Up) + cross(Left, Down)},
        {508, whole(Down)},
        {512, cross(Down, Up) + whole(Up)},
        {514, wideNested(Down, Left)},
        {517, wideNested(Up, Right)},
        {522, whole(Up) + whole(Right)},
        {525, whole(Up) + whole(Left)},
        {527, whole(Down) + nested(Left, Down)},
    };
    return steps;
}

// The ladder's step for a level from 21 on: one within 4.5 s of the line (taken
// in turn as the levels go, for variety), else the nearest. Levels before 40
// deal their kinds less evenly, which plays about 26 s easier, so they aim
// that much higher.
inline const Rules& ladderRules(int level) {
    const auto& steps = ladder();
    double target = 406.0 + 120.0 * (level - 21) / 279.0 + (level < 40 ? 26.0 : 0.0);
    std::vector<const Step*> near;
    const Step* nearest = &steps.front();
    for (const Step& s : steps) {
        if (std::abs(s.seconds - target) <= 4.5) near.push_back(&s);
        if (std::abs(s.seconds - target) < std::abs(nearest->seconds - target)) nearest = &s;
    }
    return near.empty() ? nearest->rules : near[static_cast<size_t>(level) % near.size()]->rules;
}

// The rules of a level; `level` past the last gives the "max" rules.
inline Rules levelRules(int level) {
    if (level <= 5) return {};
    if (level > 300) return ladder().back().rules;
    if (level > 20) return ladderRules(level);
    if (auto tuned = tunedRules(level)) return *tuned;
    if (level % 10 == 0) return {};
    if (level % 5 == 0) return whole(Down);
    return phaseWhole()[static_cast<size_t>(level - 6) % phaseWhole().size()];
}

} // namespace level_design
