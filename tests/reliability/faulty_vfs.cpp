// faulty_vfs.cpp: every call goes to the system VFS; writes and write locks may fail first.
#include "reliability/faulty_vfs.h"

#include <cstring>

namespace cm::test {

// The file as SQLite sees it: our methods, then the system's file in the room SQLite gave us.
struct FaultyVfs::File {
    // Must come first: SQLite hands the methods a sqlite3_file pointer, and of() and real() cast
    // that same address to the whole File.
    sqlite3_file base;
    FaultyVfs* owner;
    sqlite3_file* real;
};

FaultyVfs::FaultyVfs() {
    system_ = sqlite3_vfs_find(nullptr);
    vfs_ = *system_;
    vfs_.zName = "cm-faulty";
    vfs_.pAppData = this;
    // SQLite allocates this many bytes for each file it opens: our File, then the room the system
    // VFS asks for its own file object, which open() places right behind ours.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + system_->szOsFile;
    vfs_.xOpen = open;
    sqlite3_vfs_register(&vfs_, 1);
}

// Registering a VFS that SQLite already knows only makes it the default again. Connections opened
// through this one must be closed by now, since their files point at this object and at its method
// table.
FaultyVfs::~FaultyVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(system_, 1);
}

// Starts the failure count over, which clear() does not, so failures() can still be read after
// clearing. LockHeld makes no use of nth and always: lock() and shm_lock() look at the fault
// alone.
void FaultyVfs::arm(Fault fault, int nth, bool always) {
    fault_ = fault;
    countdown_ = nth;
    always_ = always;
    failures_ = 0;
}

FaultyVfs& FaultyVfs::of(sqlite3_file* file) { return *reinterpret_cast<File*>(file)->owner; }

sqlite3_file* FaultyVfs::real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

int FaultyVfs::open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
    auto& self = *static_cast<FaultyVfs*>(vfs->pAppData);
    auto* ours = reinterpret_cast<File*>(file);
    ours->owner = &self;
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    // The system's function gets its own VFS, not the one passed in, whose pAppData points at this
    // object.
    const int rc = self.system_->xOpen(self.system_, name, ours->real, flags, out_flags);
    // SQLite calls xClose on a file whose pMethods is set, even when the open failed, and leaves
    // one with null alone. Following the system's choice keeps closes paired with what the system
    // VFS expects.
    if (!ours->real->pMethods) {
        ours->base.pMethods = nullptr;
        return rc;
    }
    // The methods forward to the system's, but for the calls that may fail here; the system VFS
    // gives every file one method table.
    sqlite3_io_methods& methods = self.methods_;
    // A real table has version 1 or higher, so 0 means that the shared table has not been filled
    // yet; later opens reuse it.
    if (methods.iVersion == 0) {
        methods = *ours->real->pMethods;
        methods.xClose = [](sqlite3_file* f) {
            const int closed = real(f)->pMethods->xClose(real(f));
            f->pMethods = nullptr;
            return closed;
        };
        methods.xRead = [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
            return real(f)->pMethods->xRead(real(f), d, n, o);
        };
        methods.xWrite = write;
        methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); };
        methods.xSync = [](sqlite3_file* f, int fl) { return real(f)->pMethods->xSync(real(f), fl); };
        methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); };
        methods.xLock = lock;
        methods.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
        methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return real(f)->pMethods->xCheckReservedLock(real(f), r);
        };
        methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
            return real(f)->pMethods->xFileControl(real(f), op, a);
        };
        methods.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        if (methods.iVersion >= 2) {
            methods.xShmMap = [](sqlite3_file* f, int i, int s, int e, void volatile** p) {
                return real(f)->pMethods->xShmMap(real(f), i, s, e, p);
            };
            methods.xShmLock = shm_lock;
            methods.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            methods.xShmUnmap = [](sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); };
        }
        if (methods.iVersion >= 3) {
            methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                return real(f)->pMethods->xFetch(real(f), o, n, p);
            };
            methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return real(f)->pMethods->xUnfetch(real(f), o, p);
            };
        }
    }
    ours->base.pMethods = &methods;
    return rc;
}

// The countdown is shared by the files opened through this VFS, not kept per file. Armed with nth
// 3 and always false, it goes from 3 to 1 over two writes that succeed, the third write fails and
// the fault disarms itself. With always, the countdown stays at 1 and the fault stays armed, so
// later writes fail too.
FaultyVfs::Fault FaultyVfs::next_write() {
    if (fault_ == Fault::None || fault_ == Fault::LockHeld) return Fault::None;
    if (countdown_ > 1) {
        --countdown_;
        return Fault::None;
    }
    const Fault met = fault_;
    if (!always_) fault_ = Fault::None;
    ++failures_;
    return met;
}

int FaultyVfs::write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    sqlite3_file* system = real(file);
    switch (of(file).next_write()) {
    case Fault::None:
    case Fault::LockHeld: return system->pMethods->xWrite(system, data, amount, offset);
    case Fault::IoError: return SQLITE_IOERR_WRITE;
    case Fault::DiskFull: return SQLITE_FULL;
    // Of a 4096-byte write the first 2048 bytes go to the system before the caller hears that the
    // disk is full.
    case Fault::ShortWrite: system->pMethods->xWrite(system, data, amount / 2, offset); return SQLITE_FULL;
    }
    return SQLITE_IOERR_WRITE;
}

int FaultyVfs::lock(sqlite3_file* file, int level) {
    FaultyVfs& self = of(file);
    // Shared locks pass, so reading goes on; the reserved, pending and exclusive levels that a
    // writer needs are refused without asking the system.
    if (self.fault_ == Fault::LockHeld && level > SQLITE_LOCK_SHARED) {
        ++self.failures_;
        return SQLITE_BUSY;
    }
    return real(file)->pMethods->xLock(real(file), level);
}

int FaultyVfs::shm_lock(sqlite3_file* file, int offset, int n, int flags) {
    // The journal's write lock is slot 0; readers' slots stay free, as under a writer elsewhere.
    const bool writer = offset == 0 && (flags & SQLITE_SHM_LOCK) && (flags & SQLITE_SHM_EXCLUSIVE);
    FaultyVfs& self = of(file);
    // Unlocking passes even while the fault is armed, so a writer that took the slot earlier can
    // still give it back.
    if (self.fault_ == Fault::LockHeld && writer) {
        ++self.failures_;
        return SQLITE_BUSY;
    }
    return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
}

}  // namespace cm::test
