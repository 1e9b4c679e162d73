#include "platform/files/HeldFolderNames.h"
#include "platform/files/FileOps.h"
#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

sqlite3_vfs& Native()
{
    static sqlite3_vfs* native = [] {
        sqlite3_initialize();
        return sqlite3_vfs_find(nullptr);
    }();
    return *native;
}

int FullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    if (!IsInHeldFolder(QString::fromUtf8(name)))
        return Native().xFullPathname(&Native(), name, size, out);
    const size_t length = std::strlen(name);
    if (length + 1 > size_t(size))
        return SQLITE_CANTOPEN;
    std::memcpy(out, name, length + 1);
    return SQLITE_OK;
}

// SQLite's truncation of a file, left out where the file has that size already. A database
// leaving write-ahead logging is cut to its own size after the log was taken in, which
// some file systems (the FUSE FAT driver) refuse even when nothing would be cut.
int TruncateWhereNeeded(int fd, off_t length)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == length)
        return 0;
    return ::ftruncate(fd, length);
}

} // namespace

const char* HeldFolderVfs()
{
    static const char* name = [] {
        static sqlite3_vfs held = Native();
        held.zName = "tremol-held";
        held.pNext = nullptr;
        held.xFullPathname = FullPathname;
        // The system calls are SQLite's for every file layer of its own kind. Its opens never
        // wait on a named pipe put at a journal's or log's name after the program looked there
        // (the open of one for reading waits for a writer, reads and writes on one for the
        // other end): SQLite tells the refusal as a file it cannot open.
        Native().xSetSystemCall(&Native(), "open", reinterpret_cast<sqlite3_syscall_ptr>(&OpenWithoutWaiting));
        Native().xSetSystemCall(&Native(), "ftruncate", reinterpret_cast<sqlite3_syscall_ptr>(&TruncateWhereNeeded));
        sqlite3_vfs_register(&held, 0);
        return held.zName;
    }();
    return name;
}
