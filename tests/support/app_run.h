#pragma once
// Runs the built program (or the lab) the way a player or a script would,
// in a scratch directory of the test's own, and reads what it left behind.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace testing_support {

struct RunResult {
    int exitCode = -1;
    std::string output; // standard output and error together
};

// A shell command's exit code and standard output.
inline RunResult runCommand(const std::string& cmd) {
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// `env`, when given, are arguments of env(1) that change the run's environment.
inline RunResult runApp(const std::string& args, const std::string& env = "",
                        const std::string& program = TWINPATH_APP_PATH) {
    return runCommand((env.empty() ? "" : "env " + env + " ") + "\"" + program + "\" " + args + " 2>&1");
}

// What the lab prints on standard output, as JSON; a discarded value when it does not read.
inline nlohmann::json labJson(const std::string& args) {
    RunResult r = runCommand(std::string("\"") + TWINPATH_LAB_PATH + "\" " + args + " 2>/dev/null");
    return nlohmann::json::parse(r.output, nullptr, false);
}

// The store as the lab prints it.
inline nlohmann::json storeOf(const std::filesystem::path& dataDir) {
    return labJson("prefs --data-dir \"" + dataDir.string() + "\"");
}

// A new store opens the menu on the "How to play" card; a tap anywhere closes it.
inline constexpr const char* PastHowToPlay = "tap 270 480\nwait 0.3\n";

// A saved board (the store's "map_data" text) with only its last pair left:
// two tiles of kind 3 side by side at the start of row 1, 500 s on the clock.
inline std::string boardWithItsLastPairInRowOne() {
    std::string board = "{\"map_data\":{";
    for (int r = 1; r <= 16; ++r) {
        board += (r > 1 ? ", " : "") + ("\"" + std::to_string(r) + "\":{");
        for (int c = 1; c <= 9; ++c)
            board += (c > 1 ? ", " : "") + ("\"" + std::to_string(c) + "\":\"" + (r == 1 && c <= 2 ? "3" : "-1") + "\"");
        board += "}";
    }
    return board + "}, \"current_time\":\"500\"}";
}

class AppRunTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // A parameterised test's name holds a slash: one folder, not two.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::temp_directory_path() / ("twinpath-run-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dataDir() const { return "--data-dir \"" + (dir / "data").string() + "\""; }
    std::string file(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // The simulated ad networks fill nothing in this data directory: no banner
    // takes room and no full-screen ad covers a walk that is about something else.
    void adsWithoutFill() const {
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data" / "ads-sim.json") << R"({"admob": {"fill": 0}, "lumo": {"fill": 0}})";
    }
};

// Reads pixels of a PNG as 0xRRGGBB.
struct Picture {
    SDL_Surface* s = nullptr;
    explicit Picture(const std::filesystem::path& path) {
        if (SDL_Surface* raw = IMG_Load(path.string().c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB888, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() {
        if (s) SDL_FreeSurface(s);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    uint32_t at(int x, int y) const {
        return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4) & 0xFFFFFF;
    }
};

// How many pixels differ inside a rectangle of two pictures of one size.
inline int differingPixels(const Picture& a, const Picture& b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

// How many pixels inside a rectangle differ by more than one step in some
// channel: a tinted picture drawn from its ready copy, from the second frame
// it is drawn on, may be a step off the same picture drawn the first time.
inline int pixelsApart(const Picture& a, const Picture& b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            uint32_t p = a.at(x, y), q = b.at(x, y);
            bool apart = false;
            for (int shift = 0; shift < 24; shift += 8) {
                int u = static_cast<int>(p >> shift & 0xFF), v = static_cast<int>(q >> shift & 0xFF);
                apart = apart || u - v > 1 || v - u > 1;
            }
            n += apart;
        }
    return n;
}

} // namespace testing_support
