#include "platform/sdl/late_library.h"

#include <SDL.h>
#include <dlfcn.h>

namespace platform {

bool LateLibrary::open() {
    if (_handle) return true;
    if (_failed) {
        SDL_SetError("%s", _error.c_str());
        return false;
    }
    // Bound lazily, as the program's own libraries are: a function of the
    // library (or of the libraries it brings) is looked up when first called,
    // not all of them at once.
    _handle = dlopen(_fileName, RTLD_LAZY | RTLD_LOCAL);
    if (!_handle) {
        // Tried once: every later call fails the same way, at once.
        _failed = true;
        const char* why = dlerror();
        _error = std::string("cannot open ") + _fileName + ": " + (why ? why : "unknown error");
        SDL_SetError("%s", _error.c_str());
        return false;
    }
    if (_onOpen) _onOpen(*this);
    return true;
}

void* LateLibrary::function(const char* name) {
    if (!open()) return nullptr;
    void* f = dlsym(_handle, name);
    if (!f) SDL_SetError("%s has no function %s", _fileName, name);
    return f;
}

} // namespace platform
