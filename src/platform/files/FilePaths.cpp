// Paths and what lies at them: the system's name, existence, folders made, sizes, deletes, moves, rights, volumes, opens that never wait.
#include "platform/files/FilePaths.h"
#include "platform/files/FileOpsInternal.h"
#include "platform/files/OwnFolders.h"
#include "platform/runtime/VbError.h"
#include <QFile>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace FileOpsInternal;

QByteArray NativePath(const QString& path)
{
    // The NUL is refused before encoding, so no cut-short byte name is ever produced.
    if (HasNul(path))
        throw VbError(VbErr::BadFileName);
    return QFile::encodeName(path);
}

namespace {

// The length of the UTF-8 sequence at bytes[at], 0 where none begins there.
qsizetype Utf8SequenceAt(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return uchar(bytes[i]); };
    const uchar lead = byte(at);
    // Lead bytes 0xC0 and 0xC1 are left out, since they only start overlong two-byte forms, and
    // 0xF5 and above would pass U+10FFFF. For example, C3 A9 gives 2.
    const qsizetype length = lead < 0x80                   ? 1
                             : lead >= 0xc2 && lead < 0xe0 ? 2
                             : lead >= 0xe0 && lead < 0xf0 ? 3
                             : lead >= 0xf0 && lead < 0xf5 ? 4
                                                           : 0;
    // A sequence that runs past the end of the bytes is no sequence.
    if (length == 0 || at + length > bytes.size())
        return 0;
    for (qsizetype i = 1; i < length; ++i)
        if ((byte(at + i) & 0xc0) != 0x80)
            return 0;
    // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
    const uchar second = length > 1 ? byte(at + 1) : 0;
    // For example, ED A0 80 would encode a surrogate and gives 0, as does E0 80 80, an overlong
    // form.
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second >= 0xa0) || (lead == 0xf0 && second < 0x90)
        || (lead == 0xf4 && second >= 0x90))
        return 0;
    return length;
}

}   // namespace

QString ShownName(const QByteArray& name)
{
    QString shown;
    for (qsizetype at = 0; at < name.size();) {
        const qsizetype length = Utf8SequenceAt(name, at);
        if (length == 0) {
            // Only the one bad byte is consumed, so the next valid sequence is shown as text
            // again; a lone 0xE9 becomes "\xE9".
            shown += QStringLiteral("\\x")
                     + QString::number(uchar(name[at]), 16).rightJustified(2, QLatin1Char('0')).toUpper();
            ++at;
        } else {
            shown += QString::fromUtf8(name.constData() + at, length);
            at += length;
        }
    }
    return shown;
}

bool IsUtf8(const QByteArray& bytes)
{
    // Empty bytes count as UTF-8.
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = Utf8SequenceAt(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

bool HasControlCharacters(const QString& name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool FileExists(const QString& path)
{
    std::error_code ec;
    // An empty path or one with a NUL is false without throwing; errors go into ec and give false,
    // and links are followed.
    return !path.isEmpty() && !HasNul(path) && fs::is_regular_file(P(path), ec);
}

bool EntryExists(const QString& path)
{
    struct stat st {};
    // lstat, so a link whose target is missing still counts.
    return !path.isEmpty() && EntryStatus(path, st);
}

bool FolderExists(const QString& path)
{
    std::error_code ec;
    return !path.isEmpty() && !HasNul(path) && fs::is_directory(P(path), ec);
}

void CreateFolder(const QString& path)
{
    HoldFolder(path, MissingFolder::Made);
}

namespace {

// The effective user's rights, as the program's own reads, writes and starts will meet
// them.
bool MayAccess(const QString& path, int mode)
{
    // eaccess tests the effective user and group rather than the real ones, matching the header's
    // promise.
    return !HasNul(path) && ::eaccess(NativePath(path).constData(), mode) == 0;
}

}   // namespace

bool MayWrite(const QString& path)
{
    return MayAccess(path, W_OK);
}

bool MayRead(const QString& path)
{
    return MayAccess(path, R_OK);
}

bool MayRun(const QString& path)
{
    return MayAccess(path, X_OK);
}

std::uintmax_t FileLen(const QString& path)
{
    std::error_code ec;
    const auto n = fs::file_size(P(path), ec);
    // Any failure, a missing file included, is raised with 53 as the missing number.
    if (ec)
        Raise(ec, VbErr::FileNotFound);
    return n;
}

void DeleteFile(const QString& path)
{
    // FileExists follows links, so a link to a regular file passes; fs::remove then removes the
    // link itself, not its target.
    if (!FileExists(path))
        throw VbError(VbErr::FileNotFound);
    std::error_code ec;
    // remove returns false without an error when the entry is already gone; nothing is raised
    // then.
    if (!fs::remove(P(path), ec) && ec)
        Raise(ec, VbErr::FileNotFound);
}

void MoveFile(const QString& from, const QString& to)
{
    struct stat st {};
    // lstat, so a link is moved itself; a folder is refused like a missing file, naming the
    // source.
    if (!EntryStatus(from, st) || S_ISDIR(st.st_mode))
        throw VbError(VbErr::FileNotFound, VbErrorText(VbErr::FileNotFound) + QStringLiteral(": ") + from);
    // lstat here too, so even a dangling link at the target counts as existing and gives error 58.
    if (EntryStatus(to, st))
        throw VbError(58, QStringLiteral("File already exists: ") + to);
    std::error_code ec;
    fs::rename(P(from), P(to), ec);
    if (ec)
        RaiseFor(ec, VbErr::PathNotFound, to);
}

QString ParentFolder(const QString& path)
{
    QString p = path;
    // Trailing separators are cut but a lone "/" stays: "/a/b/" gives "/a", "/a" gives "/", and a
    // bare "name" gives an empty string.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const int i = p.lastIndexOf(QLatin1Char('/'));
    if (i < 0)
        return QString();
    return i == 0 ? QStringLiteral("/") : p.left(i);
}

QString DriveName(const QString& path)
{
    // In a chroot the root folder need not be a mount point, and a path that does not
    // exist (yet) has no volume: the root folder holds them all.
    const QString root = QStorageInfo(path).rootPath();
    return root.isEmpty() ? QStringLiteral("/") : root;
}

QStringList Drives()
{
    QStringList roots;
    // A root mounted more than once is listed once; the sort is plain string order, so "/" comes
    // first.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    roots.sort();
    return roots;
}

QStringList SubFolders(const QString& path)
{
    QStringList folders;
    if (HasNul(path))
        return folders;
    std::error_code ec;
    // The walk stops at the first error and keeps the names already found; is_directory follows
    // links, so a link to a folder is listed, and a type error counts as no folder.
    for (fs::directory_iterator it(P(path), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        const QString name = QString::fromStdString(it->path().filename().string());
        if (it->is_directory(typeError) && !name.startsWith(QLatin1Char('.')))
            folders << name;
    }
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return folders;
}

bool SameFile(const QString& a, const QString& b)
{
    std::error_code ec;
    // equivalent fails with ec when either path is missing, which gives false.
    return !HasNul(a) && !HasNul(b) && fs::equivalent(P(a), P(b), ec) && !ec;
}

namespace {

bool IsPipeOrSocket(const struct stat& st)
{
    return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

std::function<void(const char*)>& BetweenLookAndOpen()
{
    static std::function<void(const char*)> call;
    return call;
}

}   // namespace

void SetBetweenLookAndOpen(std::function<void(const char* name)> call)
{
    BetweenLookAndOpen() = std::move(call);
}

int OpenWithoutWaiting(const char* name, int flags, mode_t mode)
{
    struct stat st {};
    // With O_NOFOLLOW the entry itself is looked at, so a link to a pipe is not looked through.
    const int looked = (flags & O_NOFOLLOW) ? ::lstat(name, &st) : ::stat(name, &st);
    // When the look finds nothing the open goes on, so O_CREAT can still make the file.
    if (looked == 0 && IsPipeOrSocket(st)) {
        errno = ENXIO;
        return -1;
    }
    if (BetweenLookAndOpen())
        BetweenLookAndOpen()(name);
    // O_NONBLOCK makes an open of a pipe that appeared after the look return at once instead of
    // waiting for its other end.
    const int fd = ::open(name, flags | O_NONBLOCK, mode);
    if (fd < 0)
        return fd;
    // fstat on the opened descriptor catches a pipe or socket put at the name between the look and
    // the open.
    if (::fstat(fd, &st) == 0 && IsPipeOrSocket(st)) {
        ::close(fd);
        errno = ENXIO;
        return -1;
    }
    if (!(flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
