// The user's own folders, held from the moment they were checked, and the names that lead into a held folder.
#include "platform/files/OwnFolders.h"
#include "platform/files/FileErrors.h"
#include "platform/files/FileModes.h"
#include "platform/files/FileOpsInternal.h"
#include "platform/files/FilePaths.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <climits>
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
    QString shown = text;
    return name_ == path_ ? shown : shown.replace(name_ + QLatin1Char('/'), path_ + QLatin1Char('/'));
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
    // Made for the user alone: the file-creation mask may narrow it, never widen it.
    if (::mkdir(NativePath(path).constData(), 0755) != 0 && errno != EEXIST)
        RaiseFor(std::error_code(errno, std::generic_category()), VbErr::PathNotFound, path);
    // Checked through the handle that holds it, so that what is checked is what is held.
    const int handle = ::open(NativePath(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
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
