#pragma once
// While alive, SQLite's default file system is one that fails on demand as a
// troubled disk does: writes refused for a full disk, files opened for
// reading only, a store file that cannot be opened, or no shared memory for
// a write-ahead log's index. Everything else goes to the real file system,
// and the syncs asked of it are counted.
#include <sqlite3.h>

#include <cstring>
#include <string>

namespace testing_support {

class FaultyVfs {
public:
    bool fullDisk = false;        // every write fails with SQLITE_FULL
    bool readOnly = false;        // files are opened for reading only
    bool refuseOpen = false;      // a main database file cannot be opened at all
    bool noSharedMemory = false;  // the log's index cannot be mapped
    int writesRefused = 0;        // how many writes fullDisk refused
    int syncs = 0;                // syncs asked of any file
    // The faults strike only files whose name starts with this (all when empty).
    std::string only;

    FaultyVfs() {
        _real = sqlite3_vfs_find(nullptr);
        _vfs = *_real;
        _vfs.zName = "twinpath-faulty";
        _vfs.szOsFile = static_cast<int>(sizeof(File)) + _real->szOsFile;
        _vfs.pAppData = this;
        _vfs.xOpen = open;
        sqlite3_vfs_register(&_vfs, 1);
    }
    ~FaultyVfs() { sqlite3_vfs_unregister(&_vfs); }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        FaultyVfs* vfs;
        bool struck;
    };
    bool strikes(const char* name) const { return only.empty() || (name && std::string(name).rfind(only, 0) == 0); }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static FaultyVfs& self(sqlite3_file* f) { return *reinterpret_cast<File*>(f)->vfs; }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        auto* me = static_cast<FaultyVfs*>(vfs->pAppData);
        auto* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->vfs = me;
        file->base.pMethods = nullptr;
        file->struck = me->strikes(name);
        if (!file->struck) {
            int rc = me->_real->xOpen(me->_real, name, file->real, flags, outFlags);
            file->base.pMethods = file->real->pMethods ? &Methods : nullptr;
            return rc;
        }
        if (me->refuseOpen && (flags & SQLITE_OPEN_MAIN_DB)) return SQLITE_CANTOPEN;
        if (me->readOnly && (flags & SQLITE_OPEN_READWRITE)) {
            flags &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            flags |= SQLITE_OPEN_READONLY;
        }
        int rc = me->_real->xOpen(me->_real, name, file->real, flags, outFlags);
        file->base.pMethods = file->real->pMethods ? &Methods : nullptr;
        return rc;
    }
    static int close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
    static int read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), p, n, at); }
    static int write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        if (self(f).fullDisk && reinterpret_cast<File*>(f)->struck) {
            ++self(f).writesRefused;
            return SQLITE_FULL;
        }
        return real(f)->pMethods->xWrite(real(f), p, n, at);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
    static int sync(sqlite3_file* f, int flags) {
        ++self(f).syncs;
        return real(f)->pMethods->xSync(real(f), flags);
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
    static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
    static int checkReserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
    static int fileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int device(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        if (self(f).noSharedMemory && reinterpret_cast<File*>(f)->struck) return SQLITE_IOERR_SHMMAP;
        return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); }
    static int fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return real(f)->pMethods->xFetch(real(f), at, n, out); }
    static int unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return real(f)->pMethods->xUnfetch(real(f), at, p); }
    static constexpr sqlite3_io_methods Methods = {3,          close,     read,   write,  truncate,      sync,
                                                   fileSize,   lock,      unlock, checkReserved, fileControl, sectorSize,
                                                   device,     shmMap,    shmLock, shmBarrier, shmUnmap, fetch,
                                                   unfetch};

    sqlite3_vfs* _real = nullptr;
    sqlite3_vfs _vfs{};
};

} // namespace testing_support
