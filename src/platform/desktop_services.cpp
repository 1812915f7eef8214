/*
 * Answers the engine's questions about the machine it runs on: time, language, device name,
 * network state, opening addresses, and in a browser vibration, screen wake and installing. Each
 * answer is read afresh from the C library, SDL, Linux's /sys files or, under Emscripten, from
 * JavaScript in the page, and a source that fails gives way to a plain default. The language is
 * settled in order: the constructor's override, the locale variables, SDL's preferred locales,
 * then "en". Addresses pass isOpenableUrl before SDL sees them.
 */
#include "platform/desktop_services.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <SDL.h>
#include <time.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/log.h"

namespace platform {

namespace fs = std::filesystem;

DesktopServices::DesktopServices(std::string language) : _language(std::move(language)) {}

// When the precise clock fails, the time falls back to whole seconds with zero nanoseconds, so
// callers get a usable time either way.
DesktopServices::WallTime DesktopServices::wallClock() {
    timespec ts{};
#ifdef _WIN32
    if (timespec_get(&ts, TIME_UTC) != TIME_UTC) return {static_cast<int64_t>(std::time(nullptr)), 0};
#else
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0) return {static_cast<int64_t>(std::time(nullptr)), 0};
#endif
    return {static_cast<int64_t>(ts.tv_sec), static_cast<int64_t>(ts.tv_nsec)};
}

double DesktopServices::utcNow() {
    WallTime t = wallClock();
    // A double near 1.7e9 seconds has steps of about 0.24 microseconds, so finer digits are lost
    // here; wallClock keeps them.
    return static_cast<double>(t.seconds) + static_cast<double>(t.nanoseconds) * 1e-9;
}

engine::LocalDateTime DesktopServices::localNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &t);
#else
    localtime_r(&t, &tm);
#endif
    // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string DesktopServices::languageFromLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // "vi_VN.UTF-8" stops at the underscore and gives "vi"; "C.UTF-8" gives "c" and so "en". A run
    // of more than three letters, such as "english", is no language code and also becomes "en".
    if (code.empty() || code == "c" || code == "posix" || code.size() > 3) return "en";
    return code;
}

std::string DesktopServices::systemLanguage() {
    if (!_language.empty()) return _language;
    // The first variable that is set and not empty decides, even when it is "C" and yields "en";
    // SDL is asked only when all three are unset or empty.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return languageFromLocale(v);
    }
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string code = locales[0].language ? languageFromLocale(locales[0].language) : "en";
        SDL_free(locales);
        return code;
    }
    return "en";
}

std::string DesktopServices::deviceModel() {
    // Only Linux has this file; elsewhere the open fails and the general name below is returned.
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string name;
    if (in && std::getline(in, name)) {
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
        if (!name.empty()) return name;
    }
#ifdef __EMSCRIPTEN__
    return "web browser";
#else
    return std::string(SDL_GetPlatform()) + " desktop";
#endif
}

bool DesktopServices::isNetworkReachable() {
#ifdef __EMSCRIPTEN__
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
#endif
    std::error_code ec;
    // With the error code, a missing folder gives an empty loop instead of an exception, and the
    // answer is false. An interface counts only when its state reads exactly "up", which tells of
    // a link, not of a working internet connection.
    for (const auto& entry : fs::directory_iterator("/sys/class/net", ec)) {
        if (entry.path().filename() == "lo") continue;
        std::ifstream state(entry.path() / "operstate");
        std::string s;
        if (state && std::getline(state, s) && s == "up") return true;
    }
    return false;
}

#ifdef __EMSCRIPTEN__
bool DesktopServices::canInstall() {
    return EM_ASM_INT({ return Module.twinpathCanInstall && Module.twinpathCanInstall() ? 1 : 0; }) != 0;
}

void DesktopServices::install() {
    EM_ASM({ if (Module.twinpathInstall) Module.twinpathInstall(); });
}
#endif

bool DesktopServices::isOpenableUrl(const std::string& url) {
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7F) return false; // no spaces or control characters
    for (const char* scheme : {"https://", "http://", "mailto:"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::char_traits<char>::length(scheme)) return true;
    return false;
}

bool DesktopServices::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        engine::Log::warn("Platform", "not opening \"" + url + "\": only web and mail addresses are opened");
        return false;
    }
    // SDL starts the desktop's opener directly with the address as one argument.
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine::Log::warn("Platform", std::string("cannot open the address: ") + SDL_GetError());
        return false;
    }
    return true;
}

void DesktopServices::vibrate(const std::vector<int>& pattern) {
#ifdef __EMSCRIPTEN__
    if (pattern.empty()) return;
    // HEAP32 is indexed in 4-byte ints, so the byte address is divided by 4: address 4096 is index
    // 1024. The subarray is a view of the vector's memory, not a copy.
    EM_ASM({ if (Module.twinpathDevice) Module.twinpathDevice.vibrate(HEAP32.subarray($0 >> 2, ($0 >> 2) + $1)); },
           pattern.data(), static_cast<int>(pattern.size()));
#else
    (void)pattern;
#endif
}

void DesktopServices::keepScreenOn(bool on) {
#ifdef __EMSCRIPTEN__
    EM_ASM({ if (Module.twinpathDevice) Module.twinpathDevice.keepScreenOn($0 != 0); }, on ? 1 : 0);
#else
    (void)on;
#endif
}

} // namespace platform
