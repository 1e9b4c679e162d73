#include "platform/files/ReplacementLock.h"
#include "platform/files/FileOps.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const QString& path, int error)
{
    throw VbError(FileErrorNumber(error, VbErr::PathNotFound),
                  ShownPath(path) + QStringLiteral(": ") + LockFailureText(error));
}

} // namespace

QString ReplacementLock::LockFile(const QString& target)
{
    return LockFileOf(LinkedFile(target));
}

ReplacementLock::ReplacementLock(const QString& target) : path_(LockFile(target))
{
    // Made when missing, in the folder's group, with its final permissions from the first
    // moment: someone opening it meanwhile must not lock a file that others cannot.
    struct stat folder {};
    if (::stat(NativePath(ParentFolder(path_)).constData(), &folder) != 0)
        Fail(path_, errno);
    // Reading and writing for those who may write the folder, and for nobody else: only
    // they may replace the project, so only they may hold up its saves.
    const mode_t mode = SharedFileMode(S_IRUSR | S_IWUSR, folder.st_mode, FileSharing::WritersOnly);
    fd_ = OpenOrMakeFile(path_, mode, folder.st_gid);
    if (fd_ < 0)
        Fail(path_, errno);
    // One an earlier version made open to more is narrowed by its owner.
    if (!NarrowOwnFile(fd_, mode)) {
        const int error = errno;
        ::close(fd_);
        Fail(path_, error);
    }
}

ReplacementLock::~ReplacementLock()
{
    ::close(fd_);   // gives the lock up
}

bool ReplacementLock::TryLock()
{
    switch (TryExclusiveLock(fd_)) {
    case LockAttempt::Taken:
        return true;
    case LockAttempt::HeldElsewhere:
        return false;
    case LockAttempt::Failed:
        break;
    }
    Fail(path_, errno);
}
