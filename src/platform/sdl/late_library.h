#pragma once
// A shared library opened the first time one of its functions is called, not
// when the program starts: SDL_image, SDL_mixer and SDL_ttf bring some forty
// more libraries with them (picture formats, music decoders, a synthesizer,
// font rendering and shaping), and a run that decodes no picture, plays no
// sound or draws no text never pays for them.
//
// late_image.cpp, late_mixer.cpp and late_ttf.cpp define the functions of
// those libraries that the game calls, each forwarding to the library's own;
// the program is not linked against the libraries themselves.
#include <string>

namespace platform {

class LateLibrary {
public:
    // onOpen, when given, runs once, right after the library was opened.
    explicit LateLibrary(const char* fileName, void (*onOpen)(LateLibrary&) = nullptr)
        : _fileName(fileName), _onOpen(onOpen) {}
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // Whether the library is open (it is not opened by asking).
    bool isOpen() const { return _handle != nullptr; }
    // The library's function of that name, opening the library first; null
    // when either cannot be had, with SDL's error saying why.
    void* function(const char* name);

private:
    bool open();
    const char* _fileName;
    void (*_onOpen)(LateLibrary&);
    void* _handle = nullptr;
    bool _failed = false;
    std::string _error;
};

} // namespace platform

// The forwarding function of one library function: `lib` is the LateLibrary,
// `fail` what to return when the library cannot be had.
#define TWINPATH_LATE_FUNCTION(lib, ret, name, params, args, fail)                      \
    extern "C" ret SDLCALL name params {                                                \
        static void* real = nullptr;                                                    \
        if (!real) real = (lib).function(#name);                                        \
        return real ? reinterpret_cast<decltype(&name)>(real) args : fail;              \
    }
#define TWINPATH_LATE_PROCEDURE(lib, name, params, args)                                \
    extern "C" void SDLCALL name params {                                               \
        static void* real = nullptr;                                                    \
        if (!real) real = (lib).function(#name);                                        \
        if (real) reinterpret_cast<decltype(&name)>(real) args;                         \
    }
