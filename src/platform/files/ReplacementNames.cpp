// The names a replacement uses: the file its links lead to, partials and lock file beside it, and their left-overs.
#include "platform/files/ReplacementNames.h"
#include "platform/files/FileErrors.h"
#include "platform/files/FileModes.h"
#include "platform/files/FileOpsInternal.h"
#include "platform/files/FilePaths.h"
#include "platform/files/OwnFolders.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;
using namespace FileOpsInternal;

namespace {

const QString PartialSuffix = QStringLiteral(".partial-");

// The folder a path's last entry lies in, reached as HoldFolder reaches it (another user's
// link on the way refused), named without links: each ".." taken from where a link really
// leads. Empty when there is no such folder.
QString RealFolderOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
    if (IsInHeldFolder(folder))
        return folder;
    if (HasNul(folder))
        return QString();
    try {
        const HeldFolder held = HoldFolder(folder);
        const QString real = held.WhereNow();
        if (!real.isEmpty())
            return real;
    } catch (const VbError& e) {
        if (e.number() == VbErr::PermissionDenied)
            throw;
        return QString();
    }
    // Where the system cannot name a held folder, the path it shows now.
    char* real = ::realpath(NativePath(folder).constData(), nullptr);
    if (!real)
        return QString();
    const QString resolved = QFile::decodeName(real);
    std::free(real);
    return resolved;
}

QString InRealFolder(const QString& folder, const QString& name)
{
    return (folder == QStringLiteral("/") ? QString() : folder) + QLatin1Char('/') + name;
}

bool IsLink(const QString& path)
{
    struct stat st {};
    return EntryStatus(path, st) && S_ISLNK(st.st_mode);
}

// Follows the links at target's name as the system follows them, telling each link on the
// way with the folder it really lies in and where it leads (as its text names it, made
// whole); the last name reached, as LinkedFile gives it.
QString FollowLinks(const QString& target,
                    const std::function<void(const QString& link, const QString& folder, const QString& to)>& each)
{
    // Links are followed as the system follows them: a relative one from the folder it
    // really lies in (its ".." from there, not from the path's text). A loop of links
    // ends in the kernel's refusal when the file is opened.
    QString file = target;
    for (int hops = 0; hops < 40 && IsLink(file); ++hops) {
        const QString folder = RealFolderOf(file);
        std::error_code ec;
        const fs::path to = fs::read_symlink(P(file), ec);
        if (folder.isEmpty() || ec)
            break;   // gone meanwhile: the name itself is what is replaced
        const QString named = QFile::decodeName(QByteArray::fromStdString(to.string()));
        const QString next = QDir::isAbsolutePath(named) ? named : InRealFolder(folder, named);
        if (each)
            each(file, folder, next);
        file = next;
    }
    // Named from the folder it really lies in: the files made beside it are then made and
    // opened by a path without links, which no link among the folders above (a share)
    // can stop, while the file's own name is still never followed.
    const QString folder = RealFolderOf(file);
    return folder.isEmpty() ? file : InRealFolder(folder, file.mid(file.lastIndexOf(QLatin1Char('/')) + 1));
}

}   // namespace

QString LinkedFile(const QString& target)
{
    return FollowLinks(target, {});
}

void RefuseLinksOfOthers(const QString& target)
{
    FollowLinks(target, [](const QString& link, const QString& folder, const QString& to) {
        struct stat st {};
        struct stat in {};
        // A folder that cannot be looked at counts as one others may write.
        in.st_mode = S_IFDIR | S_IWOTH;
        if (EntryStatus(link, st) && (Status(folder, in), !TrustedLink(st, in)))
            RefuseLinkOfOther(link, st.st_uid, to);
    });
}

QString FileToReplace(const QString& target)
{
    RefuseLinksOfOthers(target);
    const QString file = LinkedFile(target);
    if (QFileInfo::exists(file) && !MayWrite(file)) {
        // A file system mounted read-only is named as such: no permission would help.
        const bool readOnly = errno == EROFS;
        throw VbError(VbErr::PermissionDenied,
                      VbErrorText(VbErr::PermissionDenied) + QStringLiteral(": ") + file
                          + (readOnly ? QStringLiteral("\r\n") + WriteFailureText(EROFS) : QString()));
    }
    return file;
}

HeldFile HoldFolderOf(const QString& file)
{
    const QString linked = LinkedFile(file);
    if (IsInHeldFolder(linked))
        return {std::nullopt, linked};
    const QFileInfo info(linked);
    HeldFile held{HoldFolder(info.absolutePath()), QString()};
    held.name = held.folder->name() + QLatin1Char('/') + info.fileName();
    return held;
}

QString PartialOf(const QString& file)
{
    return file + PartialSuffix + QStringLiteral("%1-%2")
                                      .arg(QCoreApplication::applicationPid())
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

QString PartialName(const QString& target)
{
    return PartialOf(LinkedFile(target));
}

QString LockFileOf(const QString& file)
{
    return file + QStringLiteral(".lock");
}

void RemoveLeftOverPartials(const QString& target, std::chrono::seconds minimumAge)
{
    const QFileInfo info(LinkedFile(target));
    // The lock file's partials too: a run ended between making one and linking it.
    const QString file = info.fileName(), lock = QFileInfo(LockFileOf(info.filePath())).fileName();
    const QRegularExpression ours(QStringLiteral("^(") + QRegularExpression::escape(file) + QLatin1Char('|')
                                  + QRegularExpression::escape(lock) + QLatin1Char(')')
                                  + QRegularExpression::escape(PartialSuffix)
                                  + QStringLiteral("[0-9]+-[0-9a-f]{8}(-journal)?$"));
    const qint64 before = QDateTime::currentSecsSinceEpoch() - minimumAge.count();
    const QDir folder = info.absoluteDir();
    // Every kind of entry is listed (a dangling link too), each judged by its own age.
    const QDir::Filters all = QDir::Files | QDir::System | QDir::Hidden;
    const QStringList patterns{file + PartialSuffix + QLatin1Char('*'), lock + PartialSuffix + QLatin1Char('*')};
    for (const QString& name : folder.entryList(patterns, all)) {
        const QString path = folder.filePath(name);
        struct stat st {};
        if (ours.match(name).hasMatch() && EntryStatus(path, st) && !S_ISDIR(st.st_mode) && st.st_mtime <= before)
            QFile::remove(path);
    }
}
