#pragma once
// A SQLite VFS over the default one whose writes can be made to fail as on a full disk, so tests drive
// the store's real failure path inside SQLite rather than a stand-in.

namespace settings_test {

/// Installs the VFS as SQLite's default for its lifetime (stores opened meanwhile use it).
class FullDiskVfs {
public:
    FullDiskVfs();
    ~FullDiskVfs();
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;
    /// While on, every file write and sync fails (SQLITE_FULL, SQLITE_IOERR_FSYNC); reads still work.
    void SetFull(bool full);
    /// Writes refused since the VFS was installed.
    int RefusedWrites() const;
};

} // namespace settings_test
