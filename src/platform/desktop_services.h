#pragma once
// Operating-system services for desktop builds.
#include <cstdint>
#include <string>
#include <utility>

#include "engine/services.h"

namespace platform {

class DesktopServices : public engine::Services {
public:
    // `language` overrides the system's ("" keeps it).
    explicit DesktopServices(std::string language = {});

    double utcNow() override;
    // The time of day as whole seconds since 1970 UTC and the nanoseconds
    // past them: kept apart, since nanoseconds since 1970 in 64 bits (the
    // standard library's clock) run out in 2262.
    struct WallTime {
        int64_t seconds = 0;
        int64_t nanoseconds = 0;
    };
    static WallTime wallClock();
    engine::LocalDateTime localNow() override;
    std::string systemLanguage() override;
    std::string playerLanguage() override { return _playerLanguage; }
    void setPlayerLanguage(std::string code) { _playerLanguage = std::move(code); }
    std::string deviceModel() override;
    bool isNetworkReachable() override;
    // Only web and mail addresses are handed on, and never through a shell.
    bool openUrl(const std::string& url) override;
    std::string applicationIdentifier() override { return ApplicationIdentifier; }
    bool isAndroid() const override { return false; }
    // In a browser, through navigator.vibrate and the screen wake lock; a
    // desktop has neither.
    void vibrate(const std::vector<int>& pattern) override;
    void keepScreenOn(bool on) override;
    // Only a browser has a way back of its own (see main_web.cpp); a desktop stays.
    void goBack() override { _goBack = true; }
    bool takeGoBack() override { return std::exchange(_goBack, false); }
    void quit() override { _quit = true; }
    bool quitRequested() const override { return _quit; }
#ifdef __EMSCRIPTEN__
    // The page's: whether the browser offers installing it, or it can say how.
    bool canInstall() override;
    void install() override;
#endif

    static constexpr const char* ApplicationIdentifier = "com.twinpath.game";
    // The language code from a locale string such as "vi_VN.UTF-8"; "en" for "C" or "".
    static std::string languageFromLocale(const std::string& locale);
    static bool isOpenableUrl(const std::string& url);

private:
    std::string _language;
    std::string _playerLanguage = "en";
    bool _quit = false;
    bool _goBack = false;
};

} // namespace platform
