#pragma once
// What every fuzz target shares: a silent log (the readers log every input
// they refuse) and a loud stop when a reader breaks a promise of its own.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/log.h"

namespace fuzz {

inline void quietLog() {
    engine::Log::setSink([](engine::LogLevel, const std::string&) {});
}

// Stops the run with the reason; libFuzzer keeps the input as a crash.
[[noreturn]] inline void broken(const std::string& why) {
    std::fprintf(stderr, "fuzz: %s\n", why.c_str());
    std::abort();
}

} // namespace fuzz
