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
// Measured, that pattern did not rise; tunedRules below moves the levels that
// stood far off the rise, so the time to clear grows in small steps.
//
// Rows 1 (bottom) to 15, columns 1 (left) to 8; directions 1 left, 2 right,
// 3 up, 4 down.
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

// Levels moved onto a steady rise. Measured with `twinpath-lab difficulty`,
// the levels above made a saw rather than a slope: a whole-board pull up or
// down took the simple player a fifth longer than a pull sideways, bands
// that pack apart open lanes and play easier than no shifting at all, and
// some of the hardest combinations were among the easiest levels. Each level
// here lay more than 40 s off a line rising from 380 s at level 6 to 500 s at
// level 300 (the player's median time, levels 1-5 taking 330 s); it takes its
// own rules mirrored when that lands near the line, else the rule set of its
// phase, or of the phase its pauses come from, that lands nearest.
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
    case 21: return halvesSideBySide(Right, Left);
    case 24: return halvesStacked(Down, Up);
    case 29: return halvesSideBySide(Right, Left);
    case 32: return halvesStacked(Down, Up);
    case 37: return halvesSideBySide(Right, Left);
    case 41: return columnBands(2, Down, Up);
    case 46: return quadrants(Right, Left, Right, Left);
    case 47: return columnBands(4, Down, Up);
    case 48: return rowBands(5, Left, Right);
    case 51: return columnBands(4, Down, Up);
    case 52: return halvesStacked(Down, Up);
    case 53: return columnBands(4, Down, Up);
    case 55: return halvesStacked(Down, Up);
    case 56: return columnBands(4, Down, Up);
    case 57: return columnBands(4, Up, Down);
    case 59: return columnBands(4, Down, Up);
    case 61: return halvesSideBySide(Right, Left);
    case 62: return columnBands(4, Up, Down);
    case 64: return quadrants(Right, Left, Right, Left);
    case 66: return quadrants(Down, Down, Up, Up);
    case 68: return halvesSideBySide(Right, Left);
    case 69: return halvesStacked(Down, Up);
    case 71: return columnBands(4, Up, Down);
    case 73: return quadrants(Right, Left, Right, Left);
    case 74: return quadrants(Down, Down, Up, Up);
    case 77: return halvesSideBySide(Right, Left);
    case 78: return halvesStacked(Down, Up);
    case 79: return columnBands(4, Up, Down);
    case 80: return halvesSideBySide(Right, Left);
    case 82: return quadrants(Right, Left, Right, Left);
    case 83: return quadrants(Down, Down, Up, Up);
    case 84: return halvesStacked(Down, Up);
    case 86: return columnBands(4, Up, Down);
    case 87: return quadrants(Down, Down, Up, Up);
    case 88: return halvesSideBySide(Right, Left);
    case 89: return halvesStacked(Down, Up);
    case 91: return quadrants(Right, Left, Right, Left);
    case 92: return columnBands(4, Up, Down);
    case 93: return quadrants(Down, Down, Up, Up);
    case 95: return halvesStacked(Down, Up);
    case 96: return halvesSideBySide(Right, Left);
    case 97: return columnBands(4, Up, Down);
    case 98: return quadrants(Down, Down, Up, Up);
    case 101: return nested(Right, Left);
    case 104: return quadrants(Down, Down, Up, Up);
    case 105: return quadrants(Right, Left, Right, Left);
    case 107: return quadrants(Down, Down, Up, Up);
    case 109: return quadrants(Right, Left, Right, Left);
    case 112: return quadrants(Down, Down, Up, Up);
    case 115: return quadrants(Right, Left, Right, Left);
    case 117: return quadrants(Right, Left, Right, Left);
    case 119: return cross(Down, Right);
    case 120: return quadrants(Down, Down, Up, Up);
    case 123: return nested(Right, Left);
    case 125: return quadrants(Right, Left, Right, Left);
    case 127: return cross(Down, Right);
    case 128: return quadrants(Down, Down, Up, Up);
    case 131: return nested(Left, Right);
    case 133: return nested(Right, Left);
    case 135: return whole(Right) + cross(Down, Left);
    case 136: return quadrants(Right, Left, Right, Left);
    case 139: return quadrants(Down, Down, Up, Up);
    case 140: return nested(Left, Right);
    case 141: return nested(Right, Left);
    case 143: return cross(Down, Right);
    case 144: return whole(Left) + cross(Up, Right);
    case 145: return whole(Right) + cross(Down, Left);
    case 146: return quadrants(Right, Left, Right, Left);
    case 147: return quadrants(Down, Down, Up, Up);
    case 149: return nested(Left, Right);
    case 150: return nested(Right, Left);
    case 151: return whole(Left) + cross(Up, Right);
    case 154: return nested(Up, Down);
    case 157: return nested(Up, Down);
    case 159: return quadrants(Up, Up, Down, Down);
    case 160: return quadrants(Right, Left, Right, Left);
    case 163: return cross(Up, Right) + halvesSideBySide(Right, Left);
    case 164: return halvesSideBySide(Left, Right) + whole(Down);
    case 165: return quadrants(Up, Down, Down, Up) + whole(Left);
    case 166: return cross(Up, Right) + halvesSideBySide(Right, Left);
    case 169: return cross(Up, Right) + halvesSideBySide(Right, Left);
    case 170: return halvesSideBySide(Left, Right) + whole(Down);
    case 171: return cross(Up, Right) + halvesSideBySide(Right, Left);
    case 172: return quadrants(Up, Down, Down, Up) + whole(Left);
    case 173: return cross(Up, Right) + halvesSideBySide(Right, Left);
    case 174: return halvesSideBySide(Left, Right) + whole(Down);
    case 176: return nested(Up, Down);
    case 177: return whole(Down) + quadrants(Left, Right, Left, Right);
    case 178: return nested(Up, Down);
    case 179: return quadrants(Up, Down, Down, Up) + whole(Left);
    case 183: return whole(Down) + quadrants(Left, Right, Left, Right);
    case 184: return nested(Up, Down);
    case 185: return nested(Down, Up);
    case 186: return whole(Down) + quadrants(Left, Right, Left, Right);
    case 187: return nested(Up, Down) + rowBands(5, Left, Right);
    case 190: return halvesStacked(Up, Down) + columnBands(4, Right, Left);
    case 191: return quadrants(Down, Up, Up, Down) + whole(Right);
    case 197: return halvesStacked(Up, Down) + columnBands(4, Right, Left);
    case 198: return nested(Up, Down);
    case 199: return nested(Down, Up) + rowBands(5, Right, Left);
    case 204: return nested(Down, Up);
    case 205: return whole(Down) + quadrants(Left, Right, Left, Right);
    case 206: return quadrants(Up, Down, Down, Up) + whole(Left);
    case 211: return halvesStacked(Up, Down) + columnBands(4, Right, Left);
    case 212: return quadrants(Down, Up, Up, Down) + whole(Right);
    case 213: return nested(Up, Down);
    case 216: return nested(Up, Down) + rowBands(5, Left, Right);
    case 217: return halvesSideBySide(Right, Left) + whole(Up);
    case 218: return halvesStacked(Up, Down) + columnBands(4, Right, Left);
    case 219: return nested(Down, Up) + rowBands(5, Right, Left);
    case 220: return nested(Down, Up);
    case 222: return whole(Down) + quadrants(Left, Right, Left, Right);
    case 224: return halvesSideBySide(Right, Left) + whole(Up);
    case 225: return halvesStacked(Up, Down) + columnBands(4, Right, Left);
    case 226: return quadrants(Up, Down, Down, Up) + whole(Left);
    case 227: return quadrants(Down, Up, Up, Down) + whole(Right);
    case 231: return halvesSideBySide(Right, Left) + whole(Up);
    case 232: return halvesStacked(Up, Down) + columnBands(4, Right, Left);
    case 233: return nested(Up, Down);
    case 234: return nested(Up, Down) + rowBands(5, Left, Right);
    case 238: return halvesSideBySide(Right, Left) + whole(Up);
    case 239: return halvesStacked(Up, Down) + columnBands(4, Right, Left);
    case 241: return quadrants(Up, Down, Down, Up) + whole(Left);
    case 242: return rowBands(1, Left, Right) + nested(Down, Up) + whole(Right);
    case 244: return quadrants(Up, Down, Down, Up) + whole(Left);
    case 245: return halvesSideBySide(Right, Left) + whole(Up);
    case 246: return rowBands(1, Right, Left) + nested(Up, Down) + whole(Left);
    case 247: return quadrants(Up, Down, Down, Up) + whole(Left);
    case 249: return quadrants(Down, Up, Up, Down) + whole(Right);
    case 251: return rowBands(1, Left, Right) + nested(Down, Up) + whole(Right);
    case 252: return halvesStacked(Up, Down) + columnBands(4, Right, Left);
    case 254: return nested(Up, Down) + rowBands(5, Left, Right);
    case 256: return nested(Right, Left) + quadrants(Up, Down, Up, Down) + whole(Down);
    case 257: return nested(Down, Up) + rowBands(5, Right, Left);
    case 259: return rowBands(1, Right, Left) + nested(Up, Down) + whole(Left);
    case 261: return rowBands(1, Left, Right) + nested(Down, Up) + whole(Right);
    case 262: return quadrants(Down, Up, Up, Down) + whole(Right);
    case 264: return halvesStacked(Up, Down) + columnBands(4, Right, Left);
    case 266: return nested(Up, Down) + rowBands(5, Left, Right);
    case 267: return nested(Left, Right) + quadrants(Down, Up, Down, Up) + whole(Up);
    case 269: return nested(Right, Left) + quadrants(Up, Down, Up, Down) + whole(Down);
    case 271: return nested(Down, Up) + rowBands(5, Right, Left);
    case 272: return rowBands(1, Right, Left) + nested(Up, Down) + whole(Left);
    case 274: return halvesStacked(Up, Down) + columnBands(4, Right, Left);
    case 276: return quadrants(Down, Up, Up, Down) + whole(Right);
    case 277: return nested(Up, Down) + rowBands(5, Left, Right);
    case 279: return nested(Left, Right) + quadrants(Down, Up, Down, Up) + whole(Up);
    case 281: return nested(Right, Left) + quadrants(Up, Down, Up, Down) + whole(Down);
    case 282: return nested(Down, Up) + rowBands(5, Right, Left);
    case 284: return nested(Left, Right) + quadrants(Down, Up, Down, Up) + whole(Up);
    case 286: return nested(Down, Up) + rowBands(5, Right, Left);
    case 287: return nested(Right, Left) + quadrants(Up, Down, Up, Down) + whole(Down);
    case 289: return halvesSideBySide(Right, Left) + whole(Up);
    case 291: return nested(Up, Down) + rowBands(5, Left, Right);
    case 292: return nested(Left, Right) + quadrants(Down, Up, Down, Up) + whole(Up);
    case 294: return halvesSideBySide(Right, Left) + whole(Up);
    case 296: return halvesSideBySide(Right, Left) + whole(Up);
    case 297: return nested(Left, Right) + quadrants(Down, Up, Down, Up) + whole(Up);
    case 299: return halvesStacked(Up, Down) + columnBands(4, Right, Left);
    default: return std::nullopt;
    }
}

// The rules of a level; `level` past the last gives the "max" rules.
inline Rules levelRules(int level) {
    auto pick = [](const std::vector<Rules>& set, int i) { return set[static_cast<size_t>(i) % set.size()]; };
    if (level <= 5) return {};
    if (level <= 300)
        if (auto tuned = tunedRules(level)) return *tuned;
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
