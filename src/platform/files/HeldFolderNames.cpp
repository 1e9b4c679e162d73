#include "platform/files/HeldFolderNames.h"
#include "platform/files/FileOps.h"
#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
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

// The names, as SQLite names them, of the files it is shown nothing beside.
std::mutex aloneMutex;
std::multiset<QByteArray>& AloneFiles()
{
    static std::multiset<QByteArray> files;
    return files;
}

// The name as the layer gives it to SQLite; empty when it has none.
QByteArray SqliteName(const QString& file)
{
    const QByteArray name = file.toUtf8();
    QByteArray full(Native().mxPathname + 1, '\0');
    if (name.contains('\0') || FullPathname(nullptr, name.constData(), int(full.size()), full.data()) != SQLITE_OK)
        return {};
    return QByteArray(full.constData());
}

// Whether a name SQLite uses is one beside a file it is shown nothing beside.
bool BesideAloneFile(const char* name)
{
    if (!name)
        return false;
    const QByteArray n(name);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        if (n.endsWith(suffix)) {
            const std::lock_guard lock(aloneMutex);
            return AloneFiles().count(n.chopped(qsizetype(std::strlen(suffix)))) > 0;
        }
    }
    return false;
}

int Access(sqlite3_vfs* vfs, const char* name, int flags, int* result)
{
    if (BesideAloneFile(name)) {
        *result = 0;
        return SQLITE_OK;
    }
    return Native().xAccess(vfs, name, flags, result);
}

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    // Only a journal or log SQLite was told is not there: none is made there either.
    if (BesideAloneFile(name)) {
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    return Native().xOpen(vfs, name, file, flags, outFlags);
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    if (BesideAloneFile(name))
        return SQLITE_OK;
    return Native().xDelete(vfs, name, syncDir);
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
        held.xAccess = Access;
        held.xOpen = Open;
        held.xDelete = Delete;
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

NothingBeside::NothingBeside(const QString& file) : name_(SqliteName(file))
{
    const std::lock_guard lock(aloneMutex);
    if (!name_.isEmpty())
        AloneFiles().insert(name_);
}

NothingBeside::~NothingBeside()
{
    const std::lock_guard lock(aloneMutex);
    if (!name_.isEmpty())
        AloneFiles().erase(AloneFiles().find(name_));
}

bool ShowsNothingBeside(const QString& file)
{
    const QByteArray name = SqliteName(file);
    const std::lock_guard lock(aloneMutex);
    return !name.isEmpty() && AloneFiles().count(name) > 0;
}
