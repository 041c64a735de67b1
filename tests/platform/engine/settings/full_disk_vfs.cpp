/*
 * SQLite's calls go through a copy of the default VFS whose Open puts a small record in front of
 * the real file. Later calls on that file pass through kMethods to the real one, except that
 * writes and syncs fail while diskFull is set. The flag, the counter and the VFS are shared by the
 * whole process, so only one FullDiskVfs may exist at a time, and it has to exist before the
 * database is opened.
 */
#include "tests/platform/engine/settings/full_disk_vfs.h"

#include <sqlite3.h>

namespace settings_test {

namespace {

sqlite3_vfs* realVfs = nullptr;
bool diskFull = false;
int refusedWrites = 0;

// Our file record, followed in the same allocation by the real VFS's one.
struct File {
    // Has to stay the first member: SQLite hands out pointers to it, which are cast back to File.
    sqlite3_file base;
    sqlite3_file* real;
};

// Valid only once Open has set the pointer.
sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<File*>(file)->real;
}
const sqlite3_io_methods& RealMethods(sqlite3_file* file) {
    return *Real(file)->pMethods;
}

// The entries are positional and must follow the order of sqlite3_io_methods. Version 3 tells
// SQLite that the shared-memory and the fetch calls are present.
const sqlite3_io_methods kMethods = {
    3,
    [](sqlite3_file* f) { return RealMethods(f).xClose(Real(f)); },
    [](sqlite3_file* f, void* data, int n, sqlite3_int64 at) {
        return RealMethods(f).xRead(Real(f), data, n, at);
    },
    [](sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
        // Refused before the real file is reached, so its contents stay as they were. Only writes
        // are counted, not failed syncs.
        if (diskFull) {
            ++refusedWrites;
            return SQLITE_FULL;
        }
        return RealMethods(f).xWrite(Real(f), data, n, at);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return RealMethods(f).xTruncate(Real(f), size); },
    [](sqlite3_file* f, int flags) {
        if (diskFull) return SQLITE_IOERR_FSYNC;
        return RealMethods(f).xSync(Real(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* size) { return RealMethods(f).xFileSize(Real(f), size); },
    [](sqlite3_file* f, int level) { return RealMethods(f).xLock(Real(f), level); },
    [](sqlite3_file* f, int level) { return RealMethods(f).xUnlock(Real(f), level); },
    [](sqlite3_file* f, int* out) { return RealMethods(f).xCheckReservedLock(Real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return RealMethods(f).xFileControl(Real(f), op, arg); },
    [](sqlite3_file* f) { return RealMethods(f).xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return RealMethods(f).xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return RealMethods(f).xShmMap(Real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return RealMethods(f).xShmLock(Real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { RealMethods(f).xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int deleteFlag) { return RealMethods(f).xShmUnmap(Real(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return RealMethods(f).xFetch(Real(f), at, n, out);
    },
    [](sqlite3_file* f, sqlite3_int64 at, void* p) { return RealMethods(f).xUnfetch(Real(f), at, p); },
};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* ours = reinterpret_cast<File*>(file);
    // The first byte after our record; szOsFile, set in the constructor, makes SQLite allocate
    // room for both.
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    ours->real->pMethods = nullptr;
    int rc = realVfs->xOpen(realVfs, name, ours->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Ours therefore
    // follows the real file's, which was cleared above so that a leftover value cannot count as
    // set.
    ours->base.pMethods = ours->real->pMethods ? &kMethods : nullptr;
    return rc;
}

sqlite3_vfs vfs;

} // namespace

FullDiskVfs::FullDiskVfs() {
    realVfs = sqlite3_vfs_find(nullptr);
    // The copy keeps the real VFS's remaining functions and limits. The path functions replaced
    // below pass realVfs on, so the real code gets its own object.
    vfs = *realVfs;
    vfs.zName = "full-disk";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + realVfs->szOsFile;
    // The copied link belongs to SQLite's list of VFSs, which sets it again on registration.
    vfs.pNext = nullptr;
    vfs.xOpen = Open;
    vfs.xDelete = [](sqlite3_vfs*, const char* name, int sync) {
        return realVfs->xDelete(realVfs, name, sync);
    };
    vfs.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
        return realVfs->xAccess(realVfs, name, flags, out);
    };
    vfs.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
        return realVfs->xFullPathname(realVfs, name, n, out);
    };
    diskFull = false;
    refusedWrites = 0;
    sqlite3_vfs_register(&vfs, 1);
}

FullDiskVfs::~FullDiskVfs() {
    diskFull = false;
    sqlite3_vfs_unregister(&vfs);
    // Registering it again with 1 makes the real VFS the default once more.
    sqlite3_vfs_register(realVfs, 1);
}

// Takes effect with the next call, also for files that are already open. The count of refused
// writes is kept.
void FullDiskVfs::SetFull(bool full) {
    diskFull = full;
}

int FullDiskVfs::RefusedWrites() const {
    return refusedWrites;
}

} // namespace settings_test
