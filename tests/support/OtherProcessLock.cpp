#include "OtherProcessLock.h"
#include "platform/files/FileOps.h"
#include "platform/files/ReplacementLock.h"
#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In the forked child: only calls that are safe after a fork of a threaded program.
[[noreturn]] void Hold(const std::function<bool()>& take, unsigned lifeSeconds, int ready, int release)
{
    // The parent's files stay the parent's: its own locks among them are not held on here.
    const int highest = int(::sysconf(_SC_OPEN_MAX));
    for (int fd = 3; fd < highest && fd < 65536; ++fd)
        if (fd != ready && fd != release)
            ::close(fd);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGALRM, &dfl, nullptr);
    ::alarm(lifeSeconds);
    const char taken = take() ? '1' : '0';
    if (::write(ready, &taken, 1) != 1 || taken != '1')
        ::_exit(1);
    // Held until the parent closes its end of the pipe (or ends).
    char byte = 0;
    while (::read(release, &byte, 1) > 0) {
    }
    ::_exit(0);
}

bool LockRange(int fd, short type, off_t start, off_t length)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return ::fcntl(fd, F_SETLK, &lock) == 0;
}

// The lock file of target, made as the program makes it, so that the other process only
// opens it.
QByteArray MadeLockFile(const QString& target)
{
    { const ReplacementLock made(target); }
    return NativePath(ReplacementLock::LockFile(target));
}

} // namespace

OtherProcessHold::OtherProcessHold(const std::function<bool()>& take, unsigned lifeSeconds)
{
    int ready[2], release[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return;
    if (::pipe2(release, O_CLOEXEC) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0)
        Hold(take, lifeSeconds, ready[1], release[0]);
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char taken = '0';
    held_ = pid_ > 0 && ::read(ready[0], &taken, 1) == 1 && taken == '1';
    ::close(ready[0]);
}

OtherProcessHold::~OtherProcessHold()
{
    Free();
}

void OtherProcessHold::Free()
{
    if (release_ >= 0)
        ::close(release_);
    release_ = -1;
    if (pid_ > 0)
        ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    held_ = false;
}

OtherProcessLock::OtherProcessLock(const QString& target)
    : OtherProcessHold(
          [lockFile = MadeLockFile(target)] {
              const int fd = ::open(lockFile.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
              return fd >= 0 && ::flock(fd, LOCK_EX) == 0;
          },
          60)
{
}

OtherProgramOnDatabase::OtherProgramOnDatabase(const QString& file, Use use, unsigned lifeSeconds)
    : OtherProcessHold(
          [path = NativePath(file), use] {
              // Where SQLite locks a database file: a writer's pending and reserved bytes
              // far beyond any page, and the readers' range after them.
              constexpr off_t Pending = 0x40000000, Reserved = 0x40000001, SharedFirst = 0x40000002,
                              SharedSize = 510;
              const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
              if (use == Use::Committing)
                  return fd >= 0 && LockRange(fd, F_WRLCK, Pending, 2)
                         && LockRange(fd, F_WRLCK, SharedFirst, SharedSize);
              return fd >= 0 && LockRange(fd, F_RDLCK, SharedFirst, SharedSize)
                     && (use == Use::Reading || LockRange(fd, F_WRLCK, Reserved, 1));
          },
          lifeSeconds)
{
}
