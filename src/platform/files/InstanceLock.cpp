#include "platform/files/InstanceLock.h"
#include "platform/files/FileOps.h"
#include "platform/runtime/VbError.h"
#include <cerrno>
#include <unistd.h>

bool InstanceLock::Acquire(const QString& lockFilePath)
{
    Release();
    const int fd = OpenOrMakeFile(lockFilePath, 0644);
    LockAttempt attempt = LockAttempt::Failed;
    if (fd >= 0) {
        attempt = TryExclusiveLock(fd);
        if (attempt == LockAttempt::Taken) {
            fd_ = fd;
            return true;
        }
    }
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (attempt == LockAttempt::HeldElsewhere)
        return false;
    throw VbError(VbErr::PermissionDenied, VbErrorText(VbErr::PermissionDenied) + QStringLiteral(": ") + lockFilePath
                                               + QStringLiteral(": ") + LockFailureText(error));
}

void InstanceLock::Release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}
