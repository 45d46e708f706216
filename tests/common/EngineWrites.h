#pragma once
// Writes of the database engine made to fail for one scope, as on a full
// disk or a failing one.

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <sys/types.h>

// For one scope every write the engine makes to a file fails with `error`.
struct EngineWritesFail {
    static inline int error = 0;
    static ssize_t failedWrite(int, const void *, size_t)
    {
        errno = error;
        return -1;
    }
    static ssize_t failedPositionedWrite(int, const void *, size_t, off_t)
    {
        errno = error;
        return -1;
    }
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    explicit EngineWritesFail(int e)
    {
        error = e;
        vfs->xSetSystemCall(vfs, "write", reinterpret_cast<sqlite3_syscall_ptr>(&failedWrite));
        for (const char *call : {"pwrite", "pwrite64"})
            vfs->xSetSystemCall(vfs, call, reinterpret_cast<sqlite3_syscall_ptr>(&failedPositionedWrite));
    }
    ~EngineWritesFail()
    {
        for (const char *call : {"write", "pwrite", "pwrite64"})
            vfs->xSetSystemCall(vfs, call, nullptr);
    }
    EngineWritesFail(const EngineWritesFail &) = delete;
    EngineWritesFail &operator=(const EngineWritesFail &) = delete;
};
