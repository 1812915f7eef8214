#pragma once
// What the game asks of the operating system.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/local_date_time.h"

namespace engine {

class Services {
public:
    virtual ~Services() = default;
    // Seconds since 1970-01-01 00:00 UTC.
    virtual double utcNow() = 0;
    virtual LocalDateTime localNow() = 0;
    // Two-letter language code of the system ("en", "vi", ...).
    virtual std::string systemLanguage() = 0;
    // The language the player reads, one of the game's ("en", "pt-BR",
    // "zh-Hans", ...; see language_choice.h): chosen at start, "en" until then.
    virtual std::string playerLanguage() { return "en"; }
    virtual std::string deviceModel() = 0;
    virtual bool isNetworkReachable() = 0;
    // Hands the address to the desktop's opener; false when it could not.
    virtual bool openUrl(const std::string& url) = 0;
    virtual std::string applicationIdentifier() = 0;
    // Whether the application runs on an Android phone.
    virtual bool isAndroid() const = 0;
    // Vibrates where the device can: on, off, on... in milliseconds.
    virtual void vibrate(const std::vector<int>& pattern) = 0;
    // Keeps the screen from dimming and locking while `on`.
    virtual void keepScreenOn(bool on) = 0;
    // The player's Back found nothing of the application's left to close:
    // the platform may take its own way back (a browser to the page before).
    virtual void goBack() = 0;
    // Whether goBack() was called since the last time this was asked.
    virtual bool takeGoBack() = 0;
    // Asks the application to end after the current frame.
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
    // Whether the application can be put on the home screen from where it
    // runs (a web page the browser would install, or show how to); install()
    // asks the browser to, or says how. Nothing to install by default.
    virtual bool canInstall() { return false; }
    virtual void install() {}
};

// Services with fixed, settable answers, for tests and tools.
class FixedServices : public Services {
public:
    double utc = 1'800'000'000.0;
    LocalDateTime local{2027, 1, 15, 12, 0, 0};
    std::string language = "en";
    std::string chosenLanguage = "en"; // the player's
    std::string model = "Test Device";
    bool reachable = true;
    std::string identifier = "app.twinpath";
    std::string lastUrl;
    bool android = false;
    bool quitAsked = false;
    std::vector<std::vector<int>> vibrations; // every pattern asked for, in order
    std::vector<bool> screenOnCalls;          // every keepScreenOn, in order
    int goBacks = 0;                          // goBack() calls
    bool goBackPending = false;
    bool installable = false;
    int installsAsked = 0;

    double utcNow() override { return utc; }
    LocalDateTime localNow() override { return local; }
    std::string systemLanguage() override { return language; }
    std::string playerLanguage() override { return chosenLanguage; }
    std::string deviceModel() override { return model; }
    bool isNetworkReachable() override { return reachable; }
    bool openUrl(const std::string& url) override { lastUrl = url; return true; }
    std::string applicationIdentifier() override { return identifier; }
    bool isAndroid() const override { return android; }
    void vibrate(const std::vector<int>& pattern) override { vibrations.push_back(pattern); }
    void keepScreenOn(bool on) override { screenOnCalls.push_back(on); }
    void goBack() override { ++goBacks; goBackPending = true; }
    bool takeGoBack() override { return std::exchange(goBackPending, false); }
    // Whether the screen is kept on now.
    bool screenKeptOn() const { return !screenOnCalls.empty() && screenOnCalls.back(); }
    void quit() override { quitAsked = true; }
    bool quitRequested() const override { return quitAsked; }
    bool canInstall() override { return installable; }
    void install() override { ++installsAsked; }
};

} // namespace engine
