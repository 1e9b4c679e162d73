// Making and opening files without following a link planted at their names, and locking them.
#include "platform/files/FileMaking.h"
#include "platform/files/FileErrors.h"
#include "platform/files/FileModes.h"
#include "platform/files/FileOpsInternal.h"
#include "platform/files/FilePaths.h"
#include "platform/files/ReplacementNames.h"
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileOpsInternal;

int CreateNewFile(const QString& path, mode_t mode)
{
    // O_EXCL neither opens what exists nor follows a link planted under the name.
    return ::open(NativePath(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

namespace {

// A new file made at path itself, with the mode and group given at once: on a file system
// that refuses a second name, where the file cannot take its name already bearing them.
int MakeInPlace(const QString& path, mode_t mode, std::optional<gid_t> group)
{
    const int fd = CreateNewFile(path, mode);
    if (fd < 0 || GiveModeAndGroup(fd, mode, group))
        return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

// A new file that takes path in one step, bearing mode and group from then on: it is
// made under a name of its own beside path and linked to path, which never replaces
// what has the name meanwhile (EEXIST then). A file system that refuses the mode or the
// link gets the file at path itself. -1 with the cause in errno.
int MakeWithMode(const QString& path, mode_t mode, std::optional<gid_t> group)
{
    const QString partial = PartialOf(path);
    const int fd = CreateNewFile(partial, 0600);
    if (fd < 0)
        return -1;
    const bool given = GiveModeAndGroup(fd, mode, group);
    const int linked = given ? Calls().link(NativePath(partial).constData(), NativePath(path).constData()) : -1;
    const int error = errno;
    ::unlink(NativePath(partial).constData());
    if (linked == 0)
        return fd;
    ::close(fd);
    if (RefusedByFileSystem(error))
        return MakeInPlace(path, mode, group);
    errno = error;
    return -1;
}

}   // namespace

int OpenOrMakeFile(const QString& path, mode_t mode, std::optional<gid_t> group)
{
    const QByteArray native = NativePath(path);
    // Between a look for the file and its making another process may make it: it is
    // opened then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = OpenWithoutWaiting(native.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
                return fd;
            ::close(fd);
            errno = ENXIO;
            return -1;
        }
        if (errno != ENOENT)
            return -1;
        const int made = MakeWithMode(path, mode, group);
        if (made >= 0 || errno != EEXIST)
            return made;
    }
    return -1;
}

LockAttempt TryExclusiveLock(int fd)
{
    if (Uninterrupted([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0)
        return LockAttempt::Taken;
    return errno == EWOULDBLOCK ? LockAttempt::HeldElsewhere : LockAttempt::Failed;
}

int OwnDescriptorOn(const struct stat& file)
{
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int found = -1;
    while (const dirent* entry = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat st {};
        // A handle on the entry alone (O_PATH) neither reads nor locks.
        const int flags = end != entry->d_name && *end == '\0' && fd != ::dirfd(dir) ? ::fcntl(int(fd), F_GETFL) : -1;
        if (flags != -1 && !(flags & O_PATH) && (flags & O_ACCMODE) != O_WRONLY && ::fstat(int(fd), &st) == 0
            && st.st_dev == file.st_dev && st.st_ino == file.st_ino) {
            found = int(fd);
            break;
        }
    }
    ::closedir(dir);
    return found;
}
