// SDL_mixer's functions as the game calls them, opening the library when the
// audio output is first opened (see late_library.h).
#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/sdl/late_library.h"

namespace {

// Gives the program its own definitions of the SDL_mixer functions, each passing its arguments on
// to the real one. The single LateLibrary is built on the first call to `mixer()` and shared by
// all the forwards, so whichever runs first opens the library and the rest reuse its handle. It
// has no opening step, because no setup call is held back until then.
platform::LateLibrary& mixer() {
    static platform::LateLibrary lib(TWINPATH_SDL2_MIXER_LIBRARY);
    return lib;
}

} // namespace

// The macro looks the function up by the name given here and keeps the pointer, so later calls
// skip the search. The last argument is what callers get when the lookup fails: -1 or null where
// they expect an error, 0 where it reads as "nothing playing" or "no channels". A failed lookup is
// not kept, but a library that would not open fails again at once. The #ifndef guards are needed
// because some SDL_mixer headers define those names as macros, which would garble a definition.
TWINPATH_LATE_FUNCTION(mixer(), int, Mix_OpenAudio, (int frequency, Uint16 format, int channels, int chunksize),
                       (frequency, format, channels, chunksize), -1)
TWINPATH_LATE_PROCEDURE(mixer(), Mix_CloseAudio, (void), ())
TWINPATH_LATE_FUNCTION(mixer(), int, Mix_AllocateChannels, (int numchans), (numchans), 0)
TWINPATH_LATE_FUNCTION(mixer(), int, Mix_ReserveChannels, (int num), (num), 0)

TWINPATH_LATE_FUNCTION(mixer(), Mix_Chunk*, Mix_LoadWAV_RW, (SDL_RWops * src, int freesrc), (src, freesrc), nullptr)
#ifndef Mix_LoadWAV
TWINPATH_LATE_FUNCTION(mixer(), Mix_Chunk*, Mix_LoadWAV, (const char* file), (file), nullptr)
#endif
TWINPATH_LATE_FUNCTION(mixer(), Mix_Music*, Mix_LoadMUS, (const char* file), (file), nullptr)
TWINPATH_LATE_PROCEDURE(mixer(), Mix_FreeChunk, (Mix_Chunk * chunk), (chunk))
TWINPATH_LATE_PROCEDURE(mixer(), Mix_FreeMusic, (Mix_Music * music), (music))

TWINPATH_LATE_FUNCTION(mixer(), int, Mix_PlayChannelTimed, (int channel, Mix_Chunk* chunk, int loops, int ticks),
                       (channel, chunk, loops, ticks), -1)
#ifndef Mix_PlayChannel
TWINPATH_LATE_FUNCTION(mixer(), int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops), (channel, chunk, loops),
                       -1)
#endif
TWINPATH_LATE_FUNCTION(mixer(), int, Mix_PlayMusic, (Mix_Music * music, int loops), (music, loops), -1)
TWINPATH_LATE_FUNCTION(mixer(), int, Mix_Playing, (int channel), (channel), 0)
TWINPATH_LATE_FUNCTION(mixer(), int, Mix_PlayingMusic, (void), (), 0)
TWINPATH_LATE_FUNCTION(mixer(), int, Mix_HaltChannel, (int channel), (channel), 0)
TWINPATH_LATE_FUNCTION(mixer(), int, Mix_HaltMusic, (void), (), 0)
TWINPATH_LATE_PROCEDURE(mixer(), Mix_Pause, (int channel), (channel))
TWINPATH_LATE_PROCEDURE(mixer(), Mix_Resume, (int channel), (channel))
TWINPATH_LATE_FUNCTION(mixer(), int, Mix_Paused, (int channel), (channel), 0)
TWINPATH_LATE_PROCEDURE(mixer(), Mix_PauseMusic, (void), ())
TWINPATH_LATE_PROCEDURE(mixer(), Mix_ResumeMusic, (void), ())
TWINPATH_LATE_FUNCTION(mixer(), int, Mix_PausedMusic, (void), (), 0)
TWINPATH_LATE_FUNCTION(mixer(), int, Mix_Volume, (int channel, int volume), (channel, volume), 0)
TWINPATH_LATE_FUNCTION(mixer(), int, Mix_VolumeMusic, (int volume), (volume), 0)
