#pragma once
// The design of the 300 levels: which rectangles of the board pack after a
// removal, and towards which side. tools/make_levels writes it out as the
// level files under assets/Level; a test checks the files against it.
//
// The curve, in phases:
//   1-5      no shifting: the player learns the search.
//   6-20     the whole board packs towards one side, each side in turn.
//   21-40    split boards: halves packing apart or together, and wide bands.
//   41-100   bands of columns or rows with alternating directions, quadrants.
//   101-160  nested and overlapping rectangles: an inner block that packs
//            against its frame, crosses, quadrants inside a whole-board pull.
//   161-240  combinations of two or three rules.
//   241-300  the hardest combinations.
// Between hard levels come pauses: every fifth level (later every sixth,
// then seventh) takes a rule from an earlier phase, and every tenth of the
// first forty has none at all. "max" (levels past the last) is a hard mix.
//
// Rows 1 (bottom) to 15, columns 1 (left) to 8; directions 1 left, 2 right,
// 3 up, 4 down.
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
// A whole-board pull, then an inner block that packs its own way (the later rule wins inside).
inline Rules nested(int outer, int inner) { return {{outer, 1, 1, 15, 8}, {inner, 5, 3, 11, 6}}; }
inline Rules cross(int vertical, int horizontal) { return {{vertical, 1, 4, 15, 5}, {horizontal, 7, 1, 9, 8}}; }
inline Rules operator+(Rules a, const Rules& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::vector<Rules> phaseWhole() { return {whole(Down), whole(Left), whole(Up), whole(Right)}; }
inline std::vector<Rules> phaseSplit() {
    return {halvesSideBySide(Left, Right), halvesStacked(Down, Up), halvesSideBySide(Right, Left), halvesStacked(Up, Down),
            columnBands(4, Up, Down),      rowBands(5, Left, Right), columnBands(4, Down, Up),         rowBands(5, Right, Left)};
}
inline std::vector<Rules> phaseBands() {
    return {columnBands(2, Up, Down),   rowBands(3, Left, Right),        columnBands(2, Down, Up), rowBands(3, Right, Left),
            quadrants(Down, Down, Up, Up), quadrants(Left, Right, Left, Right), columnBands(1, Down, Up),
            rowBands(1, Left, Right),   quadrants(Right, Left, Right, Left)};
}
inline std::vector<Rules> phaseNested() {
    return {nested(Down, Up),  nested(Left, Right), cross(Up, Left), nested(Up, Down), nested(Right, Left),
            cross(Down, Right), whole(Down) + quadrants(Left, Right, Left, Right), whole(Left) + cross(Up, Right)};
}
inline std::vector<Rules> phaseCombos() {
    return {halvesSideBySide(Left, Right) + whole(Down), halvesStacked(Down, Up) + columnBands(4, Left, Right),
            columnBands(2, Up, Down) + nested(Left, Right), rowBands(3, Left, Right) + cross(Down, Left),
            quadrants(Down, Up, Up, Down) + whole(Right), nested(Down, Up) + rowBands(5, Right, Left),
            cross(Up, Right) + halvesSideBySide(Right, Left)};
}
inline std::vector<Rules> phaseHardest() {
    return {quadrants(Left, Right, Right, Left) + nested(Up, Down) + cross(Down, Left),
            columnBands(1, Up, Down) + rowBands(5, Left, Right),
            rowBands(1, Left, Right) + nested(Down, Up) + whole(Right),
            halvesStacked(Down, Up) + columnBands(2, Right, Left) + cross(Up, Left),
            nested(Left, Right) + quadrants(Down, Up, Down, Up) + whole(Up)};
}

// The rules of a level; `level` past the last gives the "max" rules.
inline Rules levelRules(int level) {
    auto pick = [](const std::vector<Rules>& set, int i) { return set[static_cast<size_t>(i) % set.size()]; };
    if (level <= 5) return {};
    if (level <= 20) {
        if (level % 10 == 0) return {};
        if (level % 5 == 0) return whole(Down);
        return pick(phaseWhole(), level - 6);
    }
    if (level <= 40) {
        if (level % 10 == 0) return {};
        if (level % 5 == 0) return pick(phaseWhole(), level / 5);
        return pick(phaseSplit(), level - 21);
    }
    if (level <= 100) {
        if (level % 5 == 0) return pick(phaseSplit(), level / 5);
        return pick(phaseBands(), level - 41);
    }
    if (level <= 160) {
        if (level % 5 == 0) return pick(phaseBands(), level / 5);
        return pick(phaseNested(), level - 101);
    }
    if (level <= 240) {
        if (level % 6 == 0) return pick(phaseNested(), level / 6);
        return pick(phaseCombos(), level - 161);
    }
    if (level <= 300) {
        if (level % 7 == 0) return pick(phaseCombos(), level / 7);
        return pick(phaseHardest(), level - 241);
    }
    return phaseHardest()[0];
}

} // namespace level_design
