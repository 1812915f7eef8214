#pragma once
// Boards for tests, written as the tiles they hold.
#include <initializer_list>

#include "game/board/board_grid.h"

namespace testing_support {

struct Tile {
    int r, c, kind;
};

inline game::BoardGrid boardWith(std::initializer_list<Tile> tiles) {
    game::BoardGrid g(17, 10);
    for (const Tile& t : tiles) g.set(t.r, t.c, t.kind);
    return g;
}

// Every inner cell filled with distinct kinds (none pairs), then the given tiles.
inline game::BoardGrid fullBoardWith(std::initializer_list<Tile> tiles) {
    game::BoardGrid g(17, 10);
    int kind = 100;
    for (int r = 1; r <= 15; ++r)
        for (int c = 1; c <= 8; ++c) g.set(r, c, kind++);
    for (const Tile& t : tiles) g.set(t.r, t.c, t.kind);
    return g;
}

} // namespace testing_support
