#pragma once
// Pictures written for render tests: colour everywhere, and alpha that rises
// by `alphaStep` a pixel from the clear border to an opaque middle (clear
// corners, soft edges); an `alphaStep` of 0 writes an opaque picture.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>

namespace testing_support {

inline void writeTestPicture(const std::filesystem::path& path, int w, int h, int alphaStep) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            p[0] = static_cast<Uint8>(x * 255 / (w - 1));
            p[1] = static_cast<Uint8>(y * 255 / (h - 1));
            p[2] = static_cast<Uint8>((x * 7 + y * 13) % 256);
            p[3] = alphaStep == 0 ? 255 : static_cast<Uint8>(std::min(255, edge * alphaStep));
        }
    ASSERT_EQ(IMG_SavePNG(s, path.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

} // namespace testing_support
