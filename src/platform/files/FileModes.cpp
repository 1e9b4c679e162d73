// Owners, modes, groups and sharing: who may use a file or folder; file systems that keep no modes.
#include "platform/files/FileModes.h"
#include "platform/files/FileOpsInternal.h"
#include "platform/files/FilePaths.h"
#include "platform/files/OwnFolders.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/System.h"
#include "platform/runtime/VbError.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

using namespace FileOpsInternal;

QString OwnerName(uid_t uid)
{
    const QString name = UserNameOf(uid).toUpper();
    return name.isEmpty() ? QString::number(uid) : name;
}

bool SetOwnMode(const QString& path, mode_t mode)
{
    // Opened for the change alone, never waiting on a pipe at the name.
    const int fd = OpenWithoutWaiting(NativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const ModeChange change = fd >= 0 ? GiveOwnMode(fd, mode) : ModeChange::Refused;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (change == ModeChange::Refused)
        RaiseFor(std::error_code(error, std::generic_category()), VbErr::PathNotFound, path);
    return change == ModeChange::Given;
}

QString FileSystemOf(const QString& path)
{
    return QString::fromLatin1(QStorageInfo(path).fileSystemType());
}

bool IsFat(const QString& fileSystem)
{
    static const QRegularExpression fat(QStringLiteral("^(vfat|msdos|exfat|fuse(blk)?\\.\\w*fat\\w*)$"));
    return fat.match(fileSystem).hasMatch();
}

QString UsersFolderOnFatText(const QString& fileSystem)
{
    return ProgramText("The folder lies on a file system without owners and permissions of its own (",
                       "Der Ordner liegt auf einem Dateisystem ohne eigene Eigentümer und Rechte (")
           + fileSystem
           + ProgramText("): they come from how it is mounted. A users' folder there serves the one user the mount "
                         "belongs to, mounted so that nobody else may write in it (for instance with "
                         "uid=USER,umask=022).",
                         "): sie kommen aus seiner Einbindung. Ein Benutzerordner dort dient dem einen Benutzer, dem "
                         "die Einbindung gehört, eingebunden so, dass kein anderer darin schreiben darf (etwa mit "
                         "uid=BENUTZER,umask=022).");
}

bool KeepEntriesToTheirOwners(const QString& folder)
{
    struct stat st {};
    if (!Status(folder, st) || !(st.st_mode & (S_IWGRP | S_IWOTH)) || (st.st_mode & S_ISVTX))
        return true;
    return st.st_uid == ::geteuid() && SetOwnMode(folder, (st.st_mode & 07777) | S_ISVTX);
}

void CreateSharedFolder(const QString& path, Sharing sharing)
{
    const QFileInfo info(path);
    const HeldFolder parent = HoldFolder(info.absolutePath());
    const HeldFolder folder = HoldFolder(parent, info.fileName(), MissingFolder::Made);
    struct stat above {};
    struct stat own {};
    if (::fstat(parent.handle(), &above) != 0 || ::fstat(folder.handle(), &own) != 0 || own.st_uid != ::geteuid())
        return;   // another user's folder stays as its owner made it
    const bool reading = sharing == Sharing::Reading;
    const mode_t others = reading ? S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH : S_IRWXG | S_IRWXO;
    // Nobody but its maker writes a folder the others only read (the program folder):
    // nobody else may put a program of his own in the place of the suite's.
    const mode_t kept = reading ? 07777 & ~mode_t(S_IWGRP | S_IWOTH) : 07777;
    mode_t mode = (own.st_mode & kept) | (above.st_mode & (others | S_ISGID));
    if (sharing == Sharing::EachOwnEntries && (mode & (S_IWGRP | S_IWOTH)))
        mode |= S_ISVTX;
    if (mode == (own.st_mode & 07777) && own.st_gid == above.st_gid)
        return;
    // Given through the folder held, opened for the change alone.
    const int fd = ::open(NativePath(folder.name()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The mode is set after the group: a change of group may clear the set-group-ID bit.
    // A file system that keeps no modes leaves the folder as it shows it.
    if (fd < 0 || !GiveModeAndGroup(fd, mode, above.st_gid)) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        RaiseFor(std::error_code(error, std::generic_category()), VbErr::PathNotFound, path);
    }
    ::close(fd);
}

mode_t SharedFileMode(mode_t own, mode_t folder, FileSharing sharing)
{
    const mode_t read = S_IRGRP | S_IROTH, write = S_IWGRP | S_IWOTH, run = S_IXGRP | S_IXOTH;
    mode_t others = 0;
    switch (sharing) {
    case FileSharing::ReadWrite:
        others = folder & (read | write);
        break;
    case FileSharing::ReadRun:
        others = folder & ((own & S_IXUSR) ? read | run : read);
        break;
    case FileSharing::WritersOnly:
        others = ((folder & S_IWGRP) ? S_IRGRP | S_IWGRP : 0) | ((folder & S_IWOTH) ? S_IROTH | S_IWOTH : 0);
        break;
    }
    return (own & S_IRWXU) | others;
}

bool ShareLikeFolder(const QString& file, FileSharing sharing)
{
    const int fd = OpenWithoutWaiting(NativePath(file).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat own {};
    struct stat folder {};
    const bool shared = ::fstat(fd, &own) == 0 && Status(QFileInfo(file).absolutePath(), folder)
                        && GiveModeAndGroup(fd, SharedFileMode(own.st_mode, folder.st_mode, sharing), folder.st_gid);
    const int error = errno;
    ::close(fd);
    errno = error;
    return shared;
}

void SetModeAndLinkCalls(const ModeAndLinkCalls& calls)
{
    Calls() = calls;
}

bool RefusedByFileSystem(int systemError)
{
    return systemError == EPERM || systemError == ENOSYS || systemError == EOPNOTSUPP;
}

bool NarrowOwnFile(int fd, mode_t mode)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    const mode_t narrowed = st.st_mode & 07777 & mode;
    return st.st_uid != ::geteuid() || narrowed == (st.st_mode & 07777)
           || GiveOwnMode(fd, narrowed) != ModeChange::Refused;
}
