#pragma once
// faulty_vfs.h: an SQLite VFS over the system's that fails writes and holds locks on demand.
#include <sqlite3.h>

namespace cm::test {

class FaultyVfs {
public:
    enum class Fault {
        None,
        // SQLITE_IOERR_WRITE.
        IoError,
        // SQLITE_FULL, as a disk without room gives it.
        DiskFull,
        // Half the bytes reach the file, then SQLITE_FULL, as the system VFS reports a short write.
        ShortWrite,
        // Every write lock is busy, as when another program holds it.
        LockHeld,
    };

    // Becomes the default VFS, so every connection opened meanwhile goes through it.
    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // The nth write from now on (1 = the next) fails with fault, and with always every write
    // after it too until clear(). A held lock starts at once.
    void arm(Fault fault, int nth, bool always);
    void clear() { fault_ = Fault::None; }
    // Writes and write locks refused since the last arm.
    int failures() const { return failures_; }

private:
    struct File;
    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags);
    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset);
    static int lock(sqlite3_file* file, int level);
    static int shm_lock(sqlite3_file* file, int offset, int n, int flags);
    static FaultyVfs& of(sqlite3_file* file);
    static sqlite3_file* real(sqlite3_file* file);
    // The fault this write meets, counting it.
    Fault next_write();

    sqlite3_vfs vfs_{};
    sqlite3_vfs* system_ = nullptr;
    sqlite3_io_methods methods_{};
    Fault fault_ = Fault::None;
    int countdown_ = 0;
    bool always_ = false;
    int failures_ = 0;
};

}  // namespace cm::test
