// Libraries opened with their first function: once, and a library that is not
// there fails every call at once, saying which library it was.
#include <gtest/gtest.h>

#ifdef TWINPATH_LATE_LIBRARIES

#include <SDL.h>

#include <string>

#include "platform/sdl/late_library.h"

namespace {

// Shared by both libraries of the test, so a count still at 1 at the end shows that the missing
// one never reached the callback.
int opened = 0;
void countOpen(platform::LateLibrary&) { ++opened; }

TEST(LateLibraryTest, OpensWithItsFirstFunctionOnceAndAMissingOneFailsEachCallByName) {
    opened = 0;
    platform::LateLibrary maths("libm.so.6", countOpen);
    EXPECT_FALSE(maths.isOpen()) << "not opened by being named";
    using Cosine = double (*)(double);
    // The type must match the C signature of cos exactly; a call through a wrong function type is
    // undefined.
    auto cosine = reinterpret_cast<Cosine>(maths.function("cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_NE(maths.function("sqrt"), nullptr);
    EXPECT_TRUE(maths.isOpen());
    EXPECT_EQ(opened, 1);
    // SDL keeps its last error until it is cleared, so the text found below must come from this
    // lookup.
    SDL_ClearError();
    EXPECT_EQ(maths.function("no_such_function_here"), nullptr);
    EXPECT_NE(std::string(SDL_GetError()).find("no_such_function_here"), std::string::npos) << SDL_GetError();

    platform::LateLibrary missing("libtwinpath-no-such-library.so.0", countOpen);
    // The error is cleared before each call, so the second one has to report the library again by
    // itself.
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE("call " + std::to_string(call + 1));
        SDL_ClearError();
        EXPECT_EQ(missing.function("anything"), nullptr);
        EXPECT_FALSE(missing.isOpen());
        EXPECT_NE(std::string(SDL_GetError()).find("libtwinpath-no-such-library.so.0"), std::string::npos)
            << SDL_GetError();
    }
    EXPECT_EQ(opened, 1);
}

} // namespace

#endif
