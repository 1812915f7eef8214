#include "engine/data_dir_lock.h"

#include <filesystem>

#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace engine {

#if defined(__EMSCRIPTEN__) || defined(_WIN32)

// A browser page holds its folder by the browser's own lock, asked for
// before the program starts; a build without file locks holds it by fiat.
DataDirLock::DataDirLock(const std::string&) : _state(State::Held) {}
DataDirLock::~DataDirLock() { (void)_fd; }

#else

DataDirLock::DataDirLock(const std::string& dir) {
    const std::string path = (std::filesystem::path(dir) / FileName).string();
    // Never through a link, never waiting on a pipe, never passed on to a program started from here.
    constexpr int Flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    _fd = ::open(path.c_str(), O_RDWR | O_CREAT | Flags, 0644);
    // A lock file that may only be read locks as well as one that may be written.
    if (_fd < 0 && (errno == EACCES || errno == EROFS)) _fd = ::open(path.c_str(), O_RDONLY | Flags);
    if (_fd < 0) {
        _error = errno == ELOOP ? path + " is a link" : path + ": " + std::strerror(errno);
        return;
    }
    struct stat st {};
    if (::fstat(_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        _error = path + " is not a regular file";
        ::close(_fd);
        _fd = -1;
        return;
    }
    int rc;
    do {
        rc = ::flock(_fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        _state = State::Held;
        return;
    }
    if (errno == EWOULDBLOCK) _state = State::HeldElsewhere;
    else _error = path + ": " + std::strerror(errno);
    ::close(_fd);
    _fd = -1;
}

DataDirLock::~DataDirLock() {
    // Closing the file lets go of the lock.
    if (_fd >= 0) ::close(_fd);
}

#endif

} // namespace engine
