#include "platform/files/Process.h"
#include "platform/files/FileOps.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Trusted(uid_t user, uid_t owner) { return user == owner || user == 0; }

bool OthersMayWrite(const struct stat& st) { return st.st_mode & (S_IWGRP | S_IWOTH); }

// Why the program at path cannot be left to run as whoever starts it: a link or file of
// another user than owner, a file others may write, or one others may replace in its
// folder: one they may write without the sticky bit, or one of another user than owner,
// root and the owner of suite (who may replace the program folder in it anyway). "" when
// nobody but them can have put it there or changed it.
QString UntrustedBecause(const QString& path, uid_t owner, const QString& suite)
{
    struct stat entry {};
    struct stat file {};
    struct stat folder {};
    if (::lstat(NativePath(path).constData(), &entry) != 0)
        return QString();   // gone: the start names that
    const QString target = QFileInfo(path).canonicalFilePath();
    const QString shown = path + ProgramText(" of user ", " des Benutzers ") + OwnerName(entry.st_uid);
    const QString ownersOnly = ProgramText(": only one of user ", ": gestartet wird nur eines des Benutzers ")
                               + OwnerName(owner)
                               + ProgramText(", who owns the program folder, or of root is started.",
                                             ", dem der Programmordner gehört, oder von root.");
    if (!Trusted(entry.st_uid, owner))
        return shown + (S_ISLNK(entry.st_mode) ? ProgramText(" (a link to ", " (eine Verknüpfung auf ")
                                                     + QFileInfo(path).symLinkTarget() + QLatin1Char(')')
                                               : QString())
               + ownersOnly;
    if (target.isEmpty() || ::stat(NativePath(target).constData(), &file) != 0)
        return QString();
    const QString shownTarget = target + ProgramText(" of user ", " des Benutzers ") + OwnerName(file.st_uid);
    if (!Trusted(file.st_uid, owner))
        return shownTarget + ownersOnly;
    if (OthersMayWrite(file))
        return shownTarget + ProgramText(": other users may write it.", ": andere Benutzer dürfen es schreiben.");
    const QString inFolder = ParentFolder(target);
    if (::stat(NativePath(inFolder).constData(), &folder) != 0)
        return QString();
    // Without the sticky bit whoever may write the folder may put another file in its place.
    if (OthersMayWrite(folder) && !(folder.st_mode & S_ISVTX))
        return shownTarget + ProgramText(": other users may replace it in the folder ",
                                         ": andere Benutzer dürfen es im Ordner ")
               + inFolder + ProgramText(".", " ersetzen.");
    if (!Trusted(folder.st_uid, owner) && inFolder != suite)
        return shownTarget + ProgramText(": user ", ": der Benutzer ") + OwnerName(folder.st_uid)
               + ProgramText(" may replace it in his folder ", " darf es in seinem Ordner ") + inFolder
               + ProgramText(".", " ersetzen.");
    return QString();
}

} // namespace

void StartDetached(const QString& program)
{
    const QFileInfo info(program);
    if (!info.isFile())
        throw VbError(VbErr::FileNotFound);
    if (!info.isExecutable())
        throw VbError(VbErr::PermissionDenied,
                      ProgramText("The program is not executable: ", "Das Programm ist nicht ausführbar: ") + program);
    if (!QProcess::startDetached(program, {}, ParentFolder(program)))
        throw VbError(VbErr::FileNotFound,
                      ProgramText("The program cannot be started: ", "Das Programm kann nicht gestartet werden: ") + program);
}

void StartOwnersProgram(const QString& program, const QString& ownersFolder)
{
    struct stat folder {};
    if (::stat(NativePath(ownersFolder).constData(), &folder) != 0)
        throw VbError(VbErr::PathNotFound, ProgramText("The program folder is missing: ", "Der Programmordner fehlt: ")
                                               + ownersFolder);
    const QString refused = UntrustedBecause(program, folder.st_uid, QFileInfo(ownersFolder).canonicalPath());
    if (!refused.isEmpty())
        throw VbError(VbErr::PermissionDenied,
                      ProgramText("The program is not started: ", "Das Programm wird nicht gestartet: ") + refused);
    StartDetached(program);
}
