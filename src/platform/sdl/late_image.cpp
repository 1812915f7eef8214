// SDL_image's functions as the game calls them, opening the library with the
// first picture decoded or written (see late_library.h).
#include <SDL.h>
#include <SDL_image.h>

#include "platform/sdl/late_library.h"

namespace {

int askedFormats = 0;

// The formats asked for before the library was open start with it.
void startFormats(platform::LateLibrary& lib) {
    if (askedFormats == 0) return;
    if (void* real = lib.function("IMG_Init")) reinterpret_cast<decltype(&IMG_Init)>(real)(askedFormats);
}

platform::LateLibrary& image() {
    static platform::LateLibrary lib(TWINPATH_SDL2_IMAGE_LIBRARY, startFormats);
    return lib;
}

} // namespace

extern "C" int SDLCALL IMG_Init(int flags) {
    askedFormats |= flags;
    if (!image().isOpen()) return flags;
    void* real = image().function("IMG_Init");
    return real ? reinterpret_cast<decltype(&IMG_Init)>(real)(flags) : 0;
}

extern "C" void SDLCALL IMG_Quit(void) {
    if (!image().isOpen()) return;
    if (void* real = image().function("IMG_Quit")) reinterpret_cast<decltype(&IMG_Quit)>(real)();
}

extern "C" int SDLCALL IMG_SavePNG_RW(SDL_Surface* surface, SDL_RWops* dst, int freedst) {
    static void* real = nullptr;
    if (!real) real = image().function("IMG_SavePNG_RW");
    if (real) return reinterpret_cast<decltype(&IMG_SavePNG_RW)>(real)(surface, dst, freedst);
    if (freedst && dst) SDL_RWclose(dst); // as the library would
    return -1;
}

TWINPATH_LATE_FUNCTION(image(), SDL_Surface*, IMG_Load, (const char* file), (file), nullptr)
TWINPATH_LATE_FUNCTION(image(), int, IMG_SavePNG, (SDL_Surface * surface, const char* file), (surface, file), -1)
