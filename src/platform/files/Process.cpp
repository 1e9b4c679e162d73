#include "platform/files/Process.h"
#include "platform/files/FileOps.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool Trusted(uid_t user, uid_t owner) { return user == owner || user == 0; }

bool OthersMayWrite(const struct stat& st) { return st.st_mode & (S_IWGRP | S_IWOTH); }

bool Same(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::function<void()>& StartHook()
{
    static std::function<void()> hook;
    return hook;
}

[[noreturn]] void NotStarted(const QString& why)
{
    throw VbError(VbErr::PermissionDenied,
                  ProgramText("The program is not started: ", "Das Programm wird nicht gestartet: ") + why);
}

// A program of the suite on its way to being started: the folder its name lies in, held,
// and what lies there; named for the user as shown.
struct Reached {
    HeldFolder folder;
    QString name;
    QString shown;
    struct stat entry {};
};

// Checks the folders from the one held by where up to the suite's folder (suite), or the
// root folder: none lets another user than owner and root put another entry in the place of
// the one leading to the program (entry, named shown): one that others may write without
// the sticky bit, or that the sticky bit leaves to the entry's owner; one of another user
// than owner, root and the suite's folder's owner (who may replace the program folder in it
// anyway). A refusal begins with program.
void CheckFoldersAbove(const Reached& where, const struct stat& suite, uid_t owner, const QString& program)
{
    struct stat entry = where.entry;
    QString folderShown = ParentFolder(where.shown), entryShown = where.shown;
    int up = ::fcntl(where.folder.handle(), F_DUPFD_CLOEXEC, 0);
    for (;;) {
        struct stat folder {};
        if (up < 0 || ::fstat(up, &folder) != 0)
            break;
        const bool isSuite = Same(folder, suite);
        // The program itself, or a folder on its way to it.
        const QString what = entryShown == where.shown ? ProgramText("it", "es")
                                                       : ProgramText("the folder ", "den Ordner ") + entryShown
                                                             + ProgramText(" on its way", " auf seinem Weg");
        QString because;
        if (OthersMayWrite(folder) && (!(folder.st_mode & S_ISVTX) || !Trusted(entry.st_uid, owner)))
            because = ProgramText(": other users may replace ", ": andere Benutzer dürfen ") + what
                      + ProgramText(" in the folder ", " im Ordner ") + folderShown + ProgramText(".", " ersetzen.");
        else if (!Trusted(folder.st_uid, owner) && !isSuite)
            because = ProgramText(": user ", ": der Benutzer ") + OwnerName(folder.st_uid)
                      + ProgramText(" may replace ", " darf ") + what
                      + ProgramText(" in his folder ", " in seinem Ordner ") + folderShown
                      + ProgramText(".", " ersetzen.");
        if (!because.isEmpty()) {
            ::close(up);
            NotStarted(program + because);
        }
        const int parent = isSuite ? -1 : ::openat(up, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        struct stat above {};
        if (parent < 0 || ::fstat(parent, &above) != 0 || Same(above, folder)) {
            if (parent >= 0)
                ::close(parent);
            break;   // the suite's folder, or the root folder, is reached
        }
        ::close(up);
        up = parent;
        entry = folder;
        entryShown = folderShown;
        folderShown = ParentFolder(folderShown);
    }
    if (up >= 0)
        ::close(up);
}

// Whose a program entry of the suite is and, for a link, where it leads.
QString ShownWithOwner(const Reached& at, const QString& linkText)
{
    return at.shown + ProgramText(" of user ", " des Benutzers ") + OwnerName(at.entry.st_uid)
           + (S_ISLNK(at.entry.st_mode)
                  ? ProgramText(" (a link to ", " (eine Verknüpfung auf ") + linkText + QLatin1Char(')')
                  : QString());
}

// The program file reached from its name, every link on the way followed only where the
// checks let it, each checked: its own folder and the folders above it. Nothing when there
// is nothing at the name.
std::optional<Reached> CheckedProgram(const QString& program, const struct stat& suite, uid_t owner)
{
    const QString ownersOnly = ProgramText(": only one of user ", ": gestartet wird nur eines des Benutzers ")
                               + OwnerName(owner)
                               + ProgramText(", who owns the program folder, or of root is started.",
                                             ", dem der Programmordner gehört, oder von root.");
    std::optional<Reached> reached;
    reached.emplace(HoldFolder(ParentFolder(program)), QFileInfo(program).fileName(), program);
    for (int hops = 0;; ++hops) {
        Reached& at = *reached;
        if (::fstatat(at.folder.handle(), NativePath(at.name).constData(), &at.entry, AT_SYMLINK_NOFOLLOW) != 0)
            return std::nullopt;   // gone: the start names that
        QString text;
        if (S_ISLNK(at.entry.st_mode)) {
            char buffer[4096];
            const ssize_t n = ::readlinkat(at.folder.handle(), NativePath(at.name).constData(), buffer,
                                           sizeof buffer - 1);
            const QString named = n > 0 ? QFile::decodeName(QByteArray(buffer, int(n))) : QString();
            text = QDir::isAbsolutePath(named) ? named : ParentFolder(at.shown) + QLatin1Char('/') + named;
        }
        if (!Trusted(at.entry.st_uid, owner))
            NotStarted(ShownWithOwner(at, QDir::cleanPath(text)) + ownersOnly);
        if (!S_ISLNK(at.entry.st_mode)) {
            if (S_ISREG(at.entry.st_mode) && OthersMayWrite(at.entry))
                NotStarted(ShownWithOwner(at, text)
                           + ProgramText(": other users may write it.", ": andere Benutzer dürfen es schreiben."));
            CheckFoldersAbove(at, suite, owner, ShownWithOwner(at, text));
            return reached;
        }
        CheckFoldersAbove(at, suite, owner, ShownWithOwner(at, QDir::cleanPath(text)));
        if (hops >= 40 || text.isEmpty())
            throw VbError(VbErr::FileNotFound,
                          ProgramText("The program cannot be started: ", "Das Programm kann nicht gestartet werden: ")
                              + program);
        const QString next = QDir::cleanPath(text);
        reached.emplace(HoldFolder(ParentFolder(next)), QFileInfo(next).fileName(), next);
    }
}

// Starts the program open as file, detached, in the folder held as folder: in a process of
// its own session, which the caller does not wait for. False, with the cause in errno, when
// it cannot be started.
bool StartFrom(int file, int folder, const QByteArray& name)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    char* const argv[] = {const_cast<char*>(name.constData()), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        // Only calls a forked child of a threaded process may make.
        ::setsid();
        const pid_t started = ::fork();
        if (started != 0)
            ::_exit(started < 0 ? 1 : 0);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &standard, nullptr);
        // The file stays open across the start: a script's interpreter reads it by the
        // name the system gives that descriptor.
        if (::fchdir(folder) == 0 && ::fcntl(file, F_SETFD, 0) == 0)
            ::execveat(file, "", argv, environ, AT_EMPTY_PATH);
        const int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int error = child < 0 ? errno : 0, status = 0;
    if (child > 0) {
        Uninterrupted([&] { return ::waitpid(child, &status, 0); });
        const ssize_t n = Uninterrupted([&] { return ::read(report[0], &error, sizeof error); });
        if (n <= 0)
            error = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : ECHILD;
    }
    ::close(report[0]);
    errno = error;
    return error == 0;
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
    struct stat suite {};
    if (::stat(NativePath(ownersFolder).constData(), &folder) != 0)
        throw VbError(VbErr::PathNotFound, ProgramText("The program folder is missing: ", "Der Programmordner fehlt: ")
                                               + ownersFolder);
    if (::stat(NativePath(ParentFolder(QFileInfo(ownersFolder).absoluteFilePath())).constData(), &suite) != 0)
        suite = folder;
    const std::optional<Reached> checked = CheckedProgram(program, suite, folder.st_uid);
    if (!checked || !S_ISREG(checked->entry.st_mode))
        throw VbError(VbErr::FileNotFound);
    const QByteArray name = NativePath(checked->name);
    const int file = ::openat(checked->folder.handle(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened {};
    // What is opened is what was checked: anything put at the name meanwhile is not started.
    if (file < 0 || ::fstat(file, &opened) != 0 || !Same(opened, checked->entry)) {
        if (file >= 0)
            ::close(file);
        NotStarted(
            checked->shown
            + ProgramText(": it was replaced while it was checked.", ": es wurde ersetzt, während es geprüft wurde."));
    }
    if (::faccessat(checked->folder.handle(), name.constData(), X_OK, AT_EACCESS) != 0) {
        ::close(file);
        throw VbError(VbErr::PermissionDenied,
                      ProgramText("The program is not executable: ", "Das Programm ist nicht ausführbar: ") + program);
    }
    if (StartHook())
        StartHook()();
    // Started in the folder its name lies in, as the runtime's Shell starts a program.
    const HeldFolder where = HoldFolder(ParentFolder(program));
    const bool started = StartFrom(file, where.handle(), QFile::encodeName(QFileInfo(program).fileName()));
    ::close(file);
    if (!started)
        throw VbError(VbErr::FileNotFound,
                      ProgramText("The program cannot be started: ", "Das Programm kann nicht gestartet werden: ")
                          + program);
}

void SetStartHook(std::function<void()> hook)
{
    StartHook() = std::move(hook);
}
