/*
 * Checks the desktop services through their public calls, and the fitting of a first window size
 * through a table of requests. Language and address rules are tried on static functions fed from
 * tables; an instance is built only where a forced language, a refused opening, the clocks or the
 * quit flag matter. The one openUrl call gets an address that must be refused, so nothing is
 * launched on the machine running the test.
 */
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/desktop_services.h"

using platform::DesktopServices;

namespace {

TEST(DesktopServices, LanguageComesFromTheLocaleName) {
    struct Case { const char* locale; const char* code; };
    // Names that carry no language (C, POSIX, empty) fall back to en; fil shows that a code is not
    // cut to two letters.
    for (Case c : {Case{"vi_VN.UTF-8", "vi"}, Case{"en_GB", "en"}, Case{"de", "de"}, Case{"C", "en"},
                   Case{"C.UTF-8", "en"}, Case{"POSIX", "en"}, Case{"", "en"}, Case{"fil_PH", "fil"}})
        EXPECT_EQ(DesktopServices::languageFromLocale(c.locale), c.code) << c.locale;
    DesktopServices forced("vi");
    EXPECT_EQ(forced.systemLanguage(), "vi");
}

TEST(DesktopServices, OnlyWebAndMailAddressesAreOpened) {
    struct Case { const char* url; bool ok; };
    for (Case c : {Case{"https://example.org/store/apps/details?id=com.twinpath.game", true},
                   Case{"http://example.org", true}, Case{"mailto:team@example.org", true},
                   Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                   Case{"https://example.org/a b", false}, Case{"https://", false}, Case{"--help", false},
                   Case{"https://example.org/\n", false}, Case{"", false}})
        EXPECT_EQ(DesktopServices::isOpenableUrl(c.url), c.ok) << c.url;
    DesktopServices s;
    EXPECT_FALSE(s.openUrl("file:///etc/passwd"));
}

TEST(DesktopServices, ClocksAndIdentity) {
    DesktopServices s;
    // As Unix seconds 1.7e9 falls in November 2023, so a clock that counts from the start of the
    // process fails here.
    EXPECT_GT(s.utcNow(), 1.7e9);
    engine::LocalDateTime t = s.localNow();
    EXPECT_GE(t.year, 2024);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_FALSE(s.deviceModel().empty());
    EXPECT_EQ(s.applicationIdentifier(), "com.twinpath.game");
    EXPECT_FALSE(s.quitRequested());
    s.quit();
    EXPECT_TRUE(s.quitRequested());
}

} // namespace

namespace {

TEST(FirstWindow, SmallRequestsAreRaisedAndLargeOnesShrinkToTheUsableAreaKeepingTheirShape) {
    // Raising works on each side alone, so 960x540 becomes 960x640. Shrinking uses one factor for
    // both: 728/960 turns 540 into 409.5, and the fraction is dropped.
    struct Case {
        platform::WindowSize asked;
        std::optional<platform::WindowSize> usable;
        int w, h;
    } cases[] = {
        {{540, 960}, platform::WindowSize{1920, 1040}, 540, 960},
        {{200, 300}, std::nullopt, 360, 640},                      // raised to the smallest window
        {{960, 540}, std::nullopt, 960, 640},
        {{540, 960}, platform::WindowSize{1366, 728}, 409, 728},   // a laptop: the height decides
        {{1920, 1080}, platform::WindowSize{1280, 1024}, 1280, 720},
    };
    for (const Case& c : cases) {
        platform::WindowSize got = platform::fitWindowSize(c.asked, c.usable);
        EXPECT_EQ(got.width, c.w) << c.asked.width << "x" << c.asked.height;
        EXPECT_EQ(got.height, c.h) << c.asked.width << "x" << c.asked.height;
    }
}

} // namespace
