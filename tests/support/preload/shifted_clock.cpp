// Preloaded into the program (LD_PRELOAD), moves its wall clock by
// TWINPATH_CLOCK_SHIFT seconds, a decimal integer: what clock_gettime
// (CLOCK_REALTIME), timespec_get and time answer. The steady clocks stay as
// they are, as they do when a computer's clock is set.
#include <dlfcn.h>
#include <time.h>

#include <cstdlib>

namespace {

long long shift() {
    static const long long s = [] {
        const char* v = std::getenv("TWINPATH_CLOCK_SHIFT");
        return v ? std::strtoll(v, nullptr, 10) : 0LL;
    }();
    return s;
}

template <typename F> F real(const char* name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }

} // namespace

extern "C" int clock_gettime(clockid_t id, struct timespec* ts) noexcept {
    static auto next = real<int (*)(clockid_t, struct timespec*)>("clock_gettime");
    int r = next ? next(id, ts) : -1;
    if (r == 0 && (id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE)) ts->tv_sec += shift();
    return r;
}

extern "C" int timespec_get(struct timespec* ts, int base) noexcept {
    static auto next = real<int (*)(struct timespec*, int)>("timespec_get");
    int r = next ? next(ts, base) : 0;
    if (r == TIME_UTC) ts->tv_sec += shift();
    return r;
}

extern "C" time_t time(time_t* out) noexcept {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    if (out) *out = ts.tv_sec;
    return ts.tv_sec;
}
