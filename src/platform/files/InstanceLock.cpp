#include "platform/files/InstanceLock.h"
#include "platform/files/FileOps.h"
#include "platform/runtime/VbError.h"
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A lock file as this program makes it: the user's own, and nobody else's to open (whoever
// may open it may lock it and so hold the user's start up).
bool UsersAlone(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Whether the file open as fd has the name path (itself, not through a link).
bool Named(int fd, const QString& path)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(NativePath(path).constData(), &named) == 0
           && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Whether the holders of a lock file hold only shared locks: no running copy of the
// program does, since each holds its lock alone.
bool HeldOnlyShared(int fd)
{
    return Uninterrupted([&] { return ::flock(fd, LOCK_SH | LOCK_NB); }) == 0;
}

// The lock file open to be locked: made or opened for writing as this program makes it.
// One another account left in the user's folder (an older layout) he may not write is
// opened to read, where he may, and otherwise only by its name: he may still replace it
// there, and a file he cannot open no copy of the program run by him can hold.
struct OpenLockFile {
    int fd = -1;
    bool lockable = true;
};

// fd when it is open on a regular file; otherwise -1, closed.
int RegularOnly(int fd)
{
    struct stat st {};
    if (fd < 0 || (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)))
        return fd;
    ::close(fd);
    errno = ENXIO;
    return -1;
}

OpenLockFile OpenToLock(const QString& path)
{
    const int fd = OpenOrMakeFile(path, 0600);
    if (fd >= 0 || errno != EACCES)
        return {fd, true};
    const QByteArray native = NativePath(path);
    const int readable = RegularOnly(OpenWithoutWaiting(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (readable >= 0 || errno != EACCES)
        return {readable, true};
    return {RegularOnly(::open(native.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC)), false};
}

enum class Replaced { Done, Meanwhile, Failed };

// Puts a new lock file, the user's alone and locked from before it has the name, in the
// place of the one open as old (one an earlier version made, open to others). Whoever
// had that one open keeps only a file without a name. When this process holds old
// alone, nobody else replaces it meanwhile; otherwise another start may, at the same
// moment: the names are swapped, and the swap stands only when it took old off the name
// (Meanwhile, undone, when it did not).
Replaced ReplaceOldLockFile(const QString& path, int old, bool heldAlone, int& fresh)
{
    const QString partial = PartialOf(path);
    fresh = CreateNewFile(partial, 0600);
    if (fresh < 0)
        return Replaced::Failed;
    const QByteArray from = NativePath(partial), to = NativePath(path);
    Replaced result = Replaced::Failed;
    if (TryExclusiveLock(fresh) == LockAttempt::Taken) {
        if (heldAlone)
            result = std::rename(from.constData(), to.constData()) == 0 ? Replaced::Done : Replaced::Failed;
        else if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
            result = Named(old, partial) ? Replaced::Done : Replaced::Meanwhile;
        if (result == Replaced::Meanwhile)
            (void)::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE);
    }
    const int error = errno;
    // What is left at the temporary name: the old file, the new one after a failure, or
    // the one swapped back.
    if (result != Replaced::Done || !heldAlone)
        ::unlink(from.constData());
    if (result != Replaced::Done) {
        ::close(fresh);
        fresh = -1;
    }
    errno = error;
    return result;
}

} // namespace

bool InstanceLock::Acquire(const QString& lockFilePath)
{
    Release();
    // A lock file replaced between its opening and its lock is opened again.
    for (int round = 0; round < 3; ++round) {
        const auto [fd, lockable] = OpenToLock(lockFilePath);
        // Not to be opened, it is replaced as one held by nobody: not taken here, so that
        // another start replacing it meanwhile is found.
        const LockAttempt attempt = fd < 0 ? LockAttempt::Failed : lockable ? TryExclusiveLock(fd) : LockAttempt::HeldElsewhere;
        const int error = errno;
        if (attempt == LockAttempt::Failed) {
            if (fd >= 0)
                ::close(fd);
            throw VbError(VbErr::PermissionDenied, VbErrorText(VbErr::PermissionDenied) + QStringLiteral(": ")
                                                       + lockFilePath + QStringLiteral(": ") + LockFailureText(error));
        }
        bool again = false;
        if (UsersAlone(fd)) {
            again = attempt == LockAttempt::Taken && !Named(fd, lockFilePath);
            if (attempt == LockAttempt::Taken && !again)
                fd_ = fd;
        } else if (attempt == LockAttempt::Taken || !lockable || HeldOnlyShared(fd)) {
            // Made by an earlier version, open to others: someone may hold it open (and
            // lock it whenever he likes); held alone here, it may no longer bear the name.
            const bool heldAlone = attempt == LockAttempt::Taken;
            again = heldAlone && !Named(fd, lockFilePath);
            int fresh = -1;
            const Replaced replaced = again ? Replaced::Meanwhile : ReplaceOldLockFile(lockFilePath, fd, heldAlone, fresh);
            if (replaced == Replaced::Failed) {
                const int cause = errno;
                ::close(fd);
                throw VbError(VbErr::PermissionDenied, VbErrorText(VbErr::PermissionDenied) + QStringLiteral(": ")
                                                           + lockFilePath + QStringLiteral(": ") + WriteFailureText(cause));
            }
            fd_ = fresh;
        }
        if (fd_ != fd)
            ::close(fd);
        if (fd_ >= 0)
            return true;
        if (!again)
            return false;
    }
    return false;
}

void InstanceLock::Release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}
