#pragma once
// One copy of the game at a time writes a data folder. The copy that plays
// there holds an advisory lock on the file DataDirLock::FileName in it for as
// long as it runs; a second copy finds the lock held and keeps away. The
// system lets go of the lock when the process ends, however it ends: a crash
// never leaves the folder locked. Readers of the store that change nothing
// (the lab) neither take the lock nor need it.
#include <string>

namespace engine {

class DataDirLock {
public:
    static constexpr const char* FileName = "twinpath.lock";

    enum class State {
        Held,        // this process holds the folder
        HeldElsewhere, // another process holds it
        Unavailable  // no lock could be had either way (see error())
    };

    // Tries once to take the lock of the existing folder dir, never waiting.
    // The lock file is created when absent, never through a link; a link or
    // anything but a regular file in its place leaves the lock Unavailable.
    explicit DataDirLock(const std::string& dir);
    // Lets go of the lock; the (empty) lock file stays.
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    State state() const { return _state; }
    bool held() const { return _state == State::Held; }
    // Why the lock is Unavailable.
    const std::string& error() const { return _error; }

private:
    State _state = State::Unavailable;
    std::string _error;
    int _fd = -1;
};

} // namespace engine
