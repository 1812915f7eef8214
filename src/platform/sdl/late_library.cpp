#include "platform/sdl/late_library.h"

#include <SDL.h>

namespace platform {

bool LateLibrary::open() {
    if (_handle) return true;
    if (_failed) {
        SDL_SetError("%s", _error.c_str());
        return false;
    }
    _handle = SDL_LoadObject(_fileName);
    if (!_handle) {
        // Tried once: every later call fails the same way, at once.
        _failed = true;
        _error = SDL_GetError();
        return false;
    }
    if (_onOpen) _onOpen(*this);
    return true;
}

void* LateLibrary::function(const char* name) {
    if (!open()) return nullptr;
    return SDL_LoadFunction(_handle, name);
}

} // namespace platform
