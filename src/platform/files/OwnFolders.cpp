// Folders held from the moment they were checked: every folder of the suite, walked to from
// the suite's folder; the user's own folders; and the names that lead into a held folder.
#include "platform/files/OwnFolders.h"
#include "platform/files/FileErrors.h"
#include "platform/files/FileModes.h"
#include "platform/files/FileOpsInternal.h"
#include "platform/files/FilePaths.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <climits>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

using namespace FileOpsInternal;

namespace {

// Error 70 naming a folder of the user's own, and what is wrong with it.
[[noreturn]] void OwnFolderRefused(const QString& path, const QString& fault)
{
    throw VbError(VbErr::PermissionDenied,
                  VbErrorText(VbErr::PermissionDenied) + QStringLiteral(": ") + path + QStringLiteral("\r\n") + fault);
}

// What keeps a folder from being the user's alone; nothing when it is.
QString OwnFolderFault(const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return ProgramText("The folder is a symbolic link.", "Der Ordner ist eine symbolische Verknüpfung.");
    if (!S_ISDIR(st.st_mode))
        return ProgramText("It is no folder.", "Das ist kein Ordner.");
    if (st.st_uid != ::geteuid())
        return ProgramText("The folder belongs to user ", "Der Ordner gehört dem Benutzer ") + OwnerName(st.st_uid)
               + ProgramText(", not to you.", ", nicht Ihnen.");
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return ProgramText("Other users may write in the folder.", "Andere Benutzer dürfen in dem Ordner schreiben.");
    return QString();
}

// Who may remove an entry the user may not remove himself: in a folder where each may
// remove only his own entries, the entry's owner and the folder's; elsewhere the owner of
// the folder, who may write it. Nothing when the user may remove it.
QString WhoMayRemove(const QString& path, const struct stat& entry)
{
    struct stat parent {};
    const QString folder = ParentFolder(QFileInfo(path).absoluteFilePath());
    if (!Status(folder, parent))
        return QString();
    const bool ownEntriesOnly = parent.st_mode & S_ISVTX;
    const uid_t me = ::geteuid();
    if (MayWrite(folder) && (!ownEntriesOnly || me == 0 || entry.st_uid == me || parent.st_uid == me))
        return QString();
    QStringList who{OwnerName(parent.st_uid)};
    if (ownEntriesOnly && entry.st_uid != parent.st_uid)
        who.prepend(OwnerName(entry.st_uid));
    return who.size() == 1 ? ProgramText(" Only user ", " Entfernen kann ihn nur der Benutzer ") + who[0]
                                 + ProgramText(" can remove it.", ".")
                           : ProgramText(" Only users ", " Entfernen können ihn nur die Benutzer ")
                                 + who.join(ProgramText(" and ", " und ")) + ProgramText(" can remove it.", ".");
}

// Where the system names the files a process holds open: a name there leads to the file
// itself, not to whatever its path shows now.
const QString HandleNames = QStringLiteral("/proc/self/fd/");

// Where the system says a held handle's file lies now; empty when it cannot say.
QString WhereHandleLies(const QString& handleName)
{
    char buffer[PATH_MAX + 1];
    const ssize_t n = ::readlink(QFile::encodeName(handleName).constData(), buffer, PATH_MAX);
    return n > 0 ? QFile::decodeName(QByteArray(buffer, int(n))) : QString();
}

QStringList& SuiteFolders()
{
    static QStringList folders;
    return folders;
}

QString Joined(const QString& folder, const QString& name)
{
    return (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) + name;
}

// Where the walk to path begins: a held folder's name it lies in, the suite's folder it lies
// in (in its longest spelling), or the root folder.
QString WalkStart(const QString& path)
{
    static const QRegularExpression held(QLatin1Char('^') + QRegularExpression::escape(HandleNames)
                                         + QStringLiteral("[0-9]+(?=/|$)"));
    const QRegularExpressionMatch inHeld = held.match(path);
    if (inHeld.hasMatch())
        return inHeld.captured();
    QString start = QStringLiteral("/");
    for (const QString& suite : SuiteFolders())
        if ((path == suite || path.startsWith(Joined(suite, QString()))) && suite.size() > start.size())
            start = suite;
    return start;
}

// The names of a path (as the system takes it) after where the walk begins, one a step.
std::deque<QByteArray> StepsOf(const QByteArray& path)
{
    std::deque<QByteArray> steps;
    for (const QByteArray& name : path.split('/'))
        if (!name.isEmpty() && name != ".")
            steps.push_back(name);
    return steps;
}

// The text of the link name in the folder held by at; empty when it cannot be read.
QByteArray LinkText(int at, const QByteArray& name)
{
    char buffer[PATH_MAX + 1];
    const ssize_t n = ::readlinkat(at, name.constData(), buffer, PATH_MAX);
    return n > 0 ? QByteArray(buffer, int(n)) : QByteArray();
}

// A walk's handle on the folder it has reached, closed when the walk fails.
class Step {
public:
    explicit Step(int handle) : handle_(handle) {}
    ~Step()
    {
        if (handle_ >= 0)
            ::close(handle_);
    }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
    int get() const { return handle_; }
    void Take(int next)
    {
        ::close(handle_);
        handle_ = next;
    }
    int Release() { return std::exchange(handle_, -1); }

private:
    int handle_;
};

[[noreturn]] void WalkFailed(int error, const QString& at)
{
    RaiseFor(std::error_code(error, std::generic_category()), VbErr::PathNotFound, at);
}

}   // namespace

bool IsInHeldFolder(const QString& path)
{
    static const QRegularExpression held(QLatin1Char('^') + QRegularExpression::escape(HandleNames)
                                         + QStringLiteral("[0-9]+(/[^/]+)?$"));
    return held.match(path).hasMatch() && !path.endsWith(QStringLiteral("/.")) && !path.endsWith(QStringLiteral("/.."));
}

QString ShownPath(const QString& path)
{
    if (!IsInHeldFolder(path))
        return path;
    const qsizetype slash = path.indexOf(QLatin1Char('/'), HandleNames.size());
    const QString where = WhereHandleLies(slash < 0 ? path : path.left(slash));
    return where.isEmpty() ? path : where + (slash < 0 ? QString() : path.mid(slash));
}

void SetSuiteFolders(const QStringList& folders)
{
    QStringList spellings;
    for (const QString& folder : folders) {
        const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        const QString canonical = QFileInfo(clean).canonicalFilePath();
        spellings << clean;
        if (!canonical.isEmpty())
            spellings << canonical;
    }
    spellings.removeDuplicates();
    SuiteFolders() = spellings;
}

namespace {

// The walk of HoldFolder from the folder step holds, named shown, through steps: the folder
// reached, held as path. Names are taken as the system has them (bytes), and shown as
// ShownName shows them.
HeldFolder Walk(Step& step, QString shown, std::deque<QByteArray> steps, MissingFolder missing, const QString& path)
{
    int links = 0, replaced = 0;
    while (!steps.empty()) {
        const QByteArray name = steps.front();
        steps.pop_front();
        const QString at = name == ".." ? ParentFolder(shown) : Joined(shown, ShownName(name));
        struct stat entry {};
        if (::fstatat(step.get(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            // Made where it is missing, then looked at as any other: what took the name
            // meanwhile is met as it is.
            if (error == ENOENT && steps.empty() && missing == MissingFolder::Made && replaced++ < 8) {
                if (::mkdirat(step.get(), name.constData(), 0777) != 0 && errno != EEXIST)
                    WalkFailed(errno, at);
                steps.push_front(name);
                continue;
            }
            WalkFailed(error, at);
        }
        if (S_ISLNK(entry.st_mode)) {
            struct stat folder {};
            if (::fstat(step.get(), &folder) != 0)
                WalkFailed(errno, shown);
            const QByteArray text = LinkText(step.get(), name);
            const bool fromRoot = text.startsWith('/');
            if (!TrustedLink(entry, folder)) {
                const QString real = WhereHandleLies(HandleNames + QString::number(step.get()));
                RefuseLinkOfOther(at, entry.st_uid,
                                  fromRoot ? ShownName(text) : Joined(real.isEmpty() ? shown : real, ShownName(text)));
            }
            if (text.isEmpty() || ++links > 40)
                WalkFailed(text.isEmpty() ? EIO : ELOOP, at);
            // Followed as the system follows it: a relative one from the folder it lies in.
            const std::deque<QByteArray> followed = StepsOf(text);
            steps.insert(steps.begin(), followed.begin(), followed.end());
            if (fromRoot) {
                step.Take(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                shown = QStringLiteral("/");
            }
            continue;
        }
        // Something else at a folder's name is named for what it is.
        if (!S_ISDIR(entry.st_mode))
            throw VbError(VbErr::PathNotFound,
                          at + QStringLiteral(": ")
                              + ProgramText("It is no folder but ", "Das ist kein Ordner, sondern ")
                              + EntryText(at, entry) + QLatin1Char('.'));
        const int next = ::openat(step.get(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            // Replaced between the look and the open: looked at again.
            const int error = errno;
            if ((error == ENOENT || error == ENOTDIR || error == ELOOP) && replaced++ < 8) {
                steps.push_front(name);
                continue;
            }
            WalkFailed(error, at);
        }
        step.Take(next);
        shown = at;
    }
    return HeldFolder(path, step.Release());
}

}   // namespace

HeldFolder HoldFolder(const QString& path, MissingFolder missing)
{
    const QString absolute = QDir::isAbsolutePath(path) ? path : Joined(QDir::currentPath(), path);
    const QString start = WalkStart(absolute);
    // The suite's folder, or a held one, is taken as the system reaches it.
    Step step(::open(NativePath(start).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (step.get() < 0)
        WalkFailed(errno, start);
    return Walk(step, start, StepsOf(NativePath(absolute.mid(start.size()))), missing, path);
}

HeldFolder HoldFolder(const HeldFolder& in, const QString& name, MissingFolder missing)
{
    Step step(::fcntl(in.handle(), F_DUPFD_CLOEXEC, 0));
    if (step.get() < 0)
        WalkFailed(errno, in.path());
    return Walk(step, in.path(), StepsOf(NativePath(name)), missing, Joined(in.path(), name));
}

HeldFolder::HeldFolder(QString path, int handle) : path_(std::move(path)), handle_(handle)
{
    const QString name = HandleNames + QString::number(handle);
    struct stat held {};
    struct stat named {};
    name_ = ::fstat(handle, &held) == 0 && Status(name, named) && named.st_dev == held.st_dev
                    && named.st_ino == held.st_ino
                ? name
                : path_;
}

QString HeldFolder::Shown(const QString& text) const
{
    if (name_ == path_)
        return text;
    // The name alone or with a name after it, not another handle's whose number begins alike.
    QString shown = text;
    for (qsizetype at = shown.indexOf(name_); at >= 0; at = shown.indexOf(name_, at)) {
        const qsizetype end = at + name_.size();
        if (end < shown.size() && shown[end].isDigit()) {
            at = end;
            continue;
        }
        shown.replace(at, name_.size(), path_);
        at += path_.size();
    }
    return shown;
}

bool HeldFolder::Removed() const
{
    struct stat held {};
    return ::fstat(handle_, &held) != 0 || held.st_nlink == 0;
}

HeldFolder::~HeldFolder()
{
    if (handle_ >= 0)
        ::close(handle_);
}

bool HeldFolder::StillThere() const
{
    struct stat held {};
    struct stat now {};
    return ::fstat(handle_, &held) == 0 && held.st_nlink > 0 && Status(path_, now) && now.st_dev == held.st_dev
           && now.st_ino == held.st_ino;
}

QString HeldFolder::WhereNow() const
{
    return Removed() ? QString() : WhereHandleLies(HandleNames + QString::number(handle_));
}

void HeldFolder::Check() const
{
    struct stat held {};
    if (::fstat(handle_, &held) != 0)
        OwnFolderRefused(path_, WriteFailureText(errno));
    if (!StillThere()) {
        if (Removed())
            OwnFolderRefused(path_, ProgramText("The folder is no longer the one checked at the start: that one was "
                                                "removed.",
                                                "Der Ordner ist nicht mehr der beim Start geprüfte: dieser wurde "
                                                "entfernt."));
        // Where the system cannot name where it lies now, it is still told as moved.
        const QString where = WhereNow();
        OwnFolderRefused(path_, ProgramText("The folder is no longer the one checked at the start: it was moved or "
                                            "replaced.",
                                            "Der Ordner ist nicht mehr der beim Start geprüfte: er wurde verschoben "
                                            "oder ersetzt.")
                                    + (where.isEmpty() ? QString()
                                                       : ProgramText(" The folder checked lies now at ",
                                                                     " Der geprüfte Ordner liegt jetzt unter ")
                                                             + where + QLatin1Char('.')));
    }
    const QString fault = OwnFolderFault(held);
    if (!fault.isEmpty())
        OwnFolderRefused(path_, fault);
}

HeldFolder CreateOwnFolder(const QString& path)
{
    const HeldFolder parent = HoldFolder(ParentFolder(path));
    const QByteArray name = NativePath(QFileInfo(path).fileName());
    // Made for the user alone: the file-creation mask may narrow it, never widen it.
    if (::mkdirat(parent.handle(), name.constData(), 0755) != 0 && errno != EEXIST)
        RaiseFor(std::error_code(errno, std::generic_category()), VbErr::PathNotFound, path);
    // Checked through the handle that holds it, so that what is checked is what is held.
    const int handle = ::openat(parent.handle(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (handle < 0 || ::fstat(handle, &st) != 0) {
        const int error = errno;
        if (handle >= 0)
            ::close(handle);
        RaiseFor(std::error_code(error, std::generic_category()), VbErr::PathNotFound, path);
    }
    HeldFolder held(path, handle);
    const QString fault = OwnFolderFault(st);
    if (fault.isEmpty())
        return held;
    // On FAT every folder shows the mount's owner and modes: one made anew would be
    // refused as well.
    const QString fileSystem = FileSystemOf(path);
    OwnFolderRefused(path, fault
                               + (S_ISDIR(st.st_mode) && IsFat(fileSystem)
                                      ? QStringLiteral("\r\n") + UsersFolderOnFatText(fileSystem)
                                      : WhoMayRemove(path, st)));
}
