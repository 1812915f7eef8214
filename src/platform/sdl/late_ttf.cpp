// SDL_ttf's functions as the game calls them, opening the library with the
// first font (see late_library.h).
#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/sdl/late_library.h"

namespace {

// TTF_Init calls not yet passed on, less the TTF_Quit calls that undid them.
int pendingInits = 0;

// Runs as the library opens, before the function that caused the opening is handed back, so the
// first font call finds SDL_ttf started. The handle is already set by then, so lib.function does
// not open it again.
void passInits(platform::LateLibrary& lib) {
    void* real = lib.function("TTF_Init");
    // SDL_ttf counts its starts, so each pending one is passed on: two TTF_Init calls and one
    // TTF_Quit before opening leave one call here.
    for (; pendingInits > 0 && real; --pendingInits) reinterpret_cast<decltype(&TTF_Init)>(real)();
}

platform::LateLibrary& ttf() {
    // Made on the first call; making it does not open the library.
    static platform::LateLibrary lib(TWINPATH_SDL2_TTF_LIBRARY, passInits);
    return lib;
}

} // namespace

// Started before the library is open, the library starts when it opens.
extern "C" int SDLCALL TTF_Init(void) {
    if (!ttf().isOpen()) {
        ++pendingInits;
        // Success is reported before the library has been tried; if it cannot be opened, that
        // shows at the first font call.
        return 0;
    }
    void* real = ttf().function("TTF_Init");
    return real ? reinterpret_cast<decltype(&TTF_Init)>(real)() : -1;
}

extern "C" int SDLCALL TTF_WasInit(void) {
    // The pending count stands in for the library's own, so init and quit pairs look the same
    // before and after opening.
    if (!ttf().isOpen()) return pendingInits;
    void* real = ttf().function("TTF_WasInit");
    return real ? reinterpret_cast<decltype(&TTF_WasInit)>(real)() : 0;
}

extern "C" void SDLCALL TTF_Quit(void) {
    if (!ttf().isOpen()) {
        // The count stays at zero or above, so a surplus quit does not cancel a later init.
        if (pendingInits > 0) --pendingInits;
        return;
    }
    if (void* real = ttf().function("TTF_Quit")) reinterpret_cast<decltype(&TTF_Quit)>(real)();
}

// Each function below opens the library if need be, keeps the address it found, and returns its
// last argument when there is none.
TWINPATH_LATE_FUNCTION(ttf(), TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize), nullptr)
TWINPATH_LATE_FUNCTION(ttf(), TTF_Font*, TTF_OpenFontRW, (SDL_RWops * src, int freesrc, int ptsize), (src, freesrc, ptsize),
                       nullptr)
TWINPATH_LATE_PROCEDURE(ttf(), TTF_CloseFont, (TTF_Font * font), (font))
TWINPATH_LATE_PROCEDURE(ttf(), TTF_SetFontHinting, (TTF_Font * font, int hinting), (font, hinting))
TWINPATH_LATE_PROCEDURE(ttf(), TTF_SetFontStyle, (TTF_Font * font, int style), (font, style))
TWINPATH_LATE_FUNCTION(ttf(), int, TTF_GlyphIsProvided32, (TTF_Font * font, Uint32 ch), (font, ch), 0)
TWINPATH_LATE_FUNCTION(ttf(), int, TTF_FontHeight, (const TTF_Font* font), (font), 0)
TWINPATH_LATE_FUNCTION(ttf(), int, TTF_SizeUTF8, (TTF_Font * font, const char* text, int* w, int* h), (font, text, w, h), -1)
TWINPATH_LATE_FUNCTION(ttf(), SDL_Surface*, TTF_RenderUTF8_Blended, (TTF_Font * font, const char* text, SDL_Color fg),
                       (font, text, fg), nullptr)
TWINPATH_LATE_FUNCTION(ttf(), SDL_Surface*, TTF_RenderGlyph32_Blended, (TTF_Font * font, Uint32 ch, SDL_Color fg),
                       (font, ch, fg), nullptr)
