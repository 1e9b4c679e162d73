// The program's error numbers and words for failed file operations.
#include "platform/files/FileErrors.h"
#include "platform/files/FileModes.h"
#include "platform/files/FilePaths.h"
#include "platform/files/OwnFolders.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

// missing is the caller's choice: ENOENT with 76 gives 76, EROFS gives 70 like a refusal, and
// ENOSPC falls to 75.
int32_t FileErrorNumber(int systemError, int32_t missing)
{
    switch (systemError) {
    case EACCES:
    case EPERM:
    case EROFS:
        return VbErr::PermissionDenied;
    case ENOENT:
    case ENOTDIR:
        return missing;
    default:
        return VbErr::FileAccess;
    }
}

// EFBIG counts as no space: the write cannot grow the file.
QString WriteFailureText(int systemError)
{
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ProgramText("There is no space left on the disk.", "Auf dem Datenträger ist kein Platz mehr frei.");
    case EROFS:
        return ProgramText("The file system is mounted read-only.", "Das Dateisystem ist schreibgeschützt eingehängt.");
    case EACCES:
    case EPERM:
        return ProgramText("Access was denied.", "Der Zugriff wurde verweigert.");
    case ENOENT:
    case ENOTDIR:
        return ProgramText("The file or its folder is not there.", "Die Datei oder ihr Ordner ist nicht vorhanden.");
    default:
        return ProgramText("The file could not be written.", "Die Datei konnte nicht geschrieben werden.");
    }
}

// ELOOP comes from opening a link with O_NOFOLLOW, and ENXIO is what OpenOrMakeFile sets for an
// entry that is no plain file. Any other error is worded as a failed write.
QString LockFailureText(int systemError)
{
    switch (systemError) {
    case ELOOP:
    case ENXIO:
    case EISDIR:
        return ProgramText("It is no plain file.", "Sie ist keine gewöhnliche Datei.");
    case ENOLCK:
    case EOPNOTSUPP:
    case EINVAL:
    case EBADF:
        return ProgramText("Its file system has no locks.", "Ihr Dateisystem kennt keine Sperren.");
    case ENOSYS:
        return ProgramText("Its file system does not support it.", "Ihr Dateisystem unterstützt das nicht.");
    default:
        return WriteFailureText(systemError);
    }
}

namespace {

// Whatever is no file, link, folder, pipe or socket (a character or block device) is called a
// device.
QString EntryKindText(mode_t mode)
{
    return S_ISREG(mode)    ? ProgramText("a file", "eine Datei")
           : S_ISLNK(mode)  ? ProgramText("a symbolic link", "eine symbolische Verknüpfung")
           : S_ISDIR(mode)  ? ProgramText("a folder", "ein Ordner")
           : S_ISFIFO(mode) ? ProgramText("a named pipe", "eine benannte Pipe")
           : S_ISSOCK(mode) ? ProgramText("a socket", "ein Socket")
                            : ProgramText("a device", "ein Gerät");
}

}   // namespace

// Example: another user's link gives "a symbolic link of user BIN, which leads to /tmp/x".
QString EntryText(const QString& path, const struct stat& st)
{
    QString text = EntryKindText(st.st_mode);
    if (st.st_uid != ::geteuid())
        text += ProgramText(" of user ", " des Benutzers ") + OwnerName(st.st_uid);
    if (!S_ISLNK(st.st_mode))
        return text;
    char buffer[PATH_MAX + 1];
    // readlink adds no terminator, so n is the length; an empty or failed read leaves the text
    // without a target.
    const ssize_t n = ::readlink(NativePath(path).constData(), buffer, PATH_MAX);
    if (n <= 0)
        return text;
    // Where it leads as the system follows it: a relative one from the folder it lies in.
    const QString to = ShownName(QByteArray(buffer, int(n)));
    // A relative target is joined to the link's folder as text, not resolved: "../b" beside
    // /home/a/x reads "/home/a/../b".
    const QString from = ShownPath(ParentFolder(path));
    return text
           + ProgramText(", which leads to %1", ", die zu %1 führt")
                 .arg(to.startsWith(QLatin1Char('/')) ? to : from + QLatin1Char('/') + to);
}
