/* The smallest SDL program that starts the way the game does: a 540x960
 * picture, cleared and presented once, then quit. The yardstick of
 * scripts/bench-startup.
 *
 *   minimal_sdl            as a headless run: no video driver, a software
 *                          renderer drawing into an offscreen surface
 *   minimal_sdl --window   as a window run: video and audio, a 540x960 window
 *                          with its renderer, and the audio device opened
 *   --software             with --window, the software renderer
 *   --mark                 print "presented" once the picture is presented,
 *                          a mark to time the way out from
 *   --idle                 with --window, clear and present every frame with
 *                          vertical sync until the window is closed: the
 *                          yardstick of scripts/bench-idle
 */
#include <SDL.h>

#include <stdio.h>
#include <string.h>

enum { Width = 540, Height = 960 };

static int fail(const char* what) {
    fprintf(stderr, "minimal_sdl: %s: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
}

static int mark = 0;

static void drawOnce(SDL_Renderer* renderer) {
    SDL_SetRenderDrawColor(renderer, 32, 48, 64, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (mark) {
        fputs("presented\n", stdout);
        fflush(stdout);
    }
}

static int headless(void) {
    if (SDL_Init(SDL_INIT_EVENTS) != 0) return fail("SDL did not start");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return fail("no offscreen surface");
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) return fail("no software renderer");
    drawOnce(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
    return 0;
}

/* A window that shows one colour, presented at the display's rate until it is closed. */
static int idle(int software) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL did not start");
    SDL_Window* window = SDL_CreateWindow("minimal_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return fail("no window");
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) return fail("no renderer");
    int running = 1;
    while (running) {
        Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = 0;
        drawOnce(renderer);
        /* Where the display gives no vertical sync, the game's own pace: 60 frames a second. */
        double spent = (double)(SDL_GetPerformanceCounter() - start) / (double)SDL_GetPerformanceFrequency();
        if (spent < 1.0 / 60.0 - 0.002) SDL_Delay((Uint32)((1.0 / 60.0 - spent) * 1000.0));
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

static int windowed(int software) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO) != 0) return fail("SDL did not start");
    SDL_Window* window = SDL_CreateWindow("minimal_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return fail("no window");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : 0);
    if (!renderer) return fail("no renderer");
    /* The same output format the game asks its mixer for; nothing is queued. */
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioDeviceID audio = SDL_OpenAudioDevice(NULL, 0, &want, NULL, 0);
    if (!audio) fprintf(stderr, "minimal_sdl: no audio output: %s\n", SDL_GetError());
    drawOnce(renderer);
    if (audio) SDL_CloseAudioDevice(audio);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

int main(int argc, char** argv) {
    int window = 0, software = 0, idling = 0;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--window") == 0) window = 1;
        else if (strcmp(argv[i], "--software") == 0) software = 1;
        else if (strcmp(argv[i], "--mark") == 0) mark = 1;
        else if (strcmp(argv[i], "--idle") == 0) idling = 1;
        else {
            fprintf(stderr, "minimal_sdl: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (idling) return window ? idle(software) : (fprintf(stderr, "minimal_sdl: --idle needs --window\n"), 2);
    return window ? windowed(software) : headless();
}
