// Putting a complete copy of a file in place in one step, and reading a file of the user's own back.
#include "platform/files/AtomicWrites.h"
#include "platform/files/FileErrors.h"
#include "platform/files/FileMaking.h"
#include "platform/files/FileOpsInternal.h"
#include "platform/files/FilePaths.h"
#include "platform/files/ReplacementNames.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileOpsInternal;

QString NewPartial(const QString& target)
{
    const QString file = FileToReplace(target);
    const QString partial = PartialName(file);
    // Made here, not by whoever writes it, so that a failure names the file the user
    // knows, not the temporary one.
    const int fd = CreateNewFile(partial, 0600);
    if (fd < 0) {
        const int error = errno;
        const int32_t number = FileErrorNumber(error, VbErr::PathNotFound);
        if (number == VbErr::PathNotFound)
            throw VbError(number, VbErrorText(number) + QStringLiteral(": ") + file);
        throw VbError(number, VbErrorText(number) + QStringLiteral(": ") + file + QStringLiteral("\r\n")
                                  + ProgramText("Its folder takes no new file: ", "Ihr Ordner nimmt keine neue Datei auf: ")
                                  + WriteFailureText(error));
    }
    ::close(fd);
    return partial;
}

namespace {
std::function<void(const QString&)>& syncHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// Flushes a file (or a folder's entries) to the disk; false, with the cause in errno,
// when it cannot.
bool Flushed(const QString& path)
{
    if (syncHook())
        syncHook()(ShownPath(path));
    const int fd = ::open(NativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    errno = error;
    return ok;
}

}   // namespace

void SetSyncHook(std::function<void(const QString& path)> hook)
{
    syncHook() = std::move(hook);
}

void SyncFile(const QString& path)
{
    if (!Flushed(path))
        throw VbError(VbErr::PermissionDenied, path + QStringLiteral(": ")
                                                   + ProgramText("The file could not be written to the disk.",
                                                                 "Die Datei konnte nicht auf den Datenträger geschrieben werden."));
}

void PutInPlace(const QString& partial, const QString& target)
{
    const QString file = FileToReplace(target);
    struct stat old {};
    if (Status(file, old)) {
        // The file keeps who may use it: its permissions, and its group where we may.
        TryGroup(partial, old.st_gid);
        QFile::setPermissions(partial, QFile::permissions(file));
    }
    // A failure names the file the user knows and its own cause, taken before the texts
    // are put together.
    if (!Flushed(partial) || std::rename(NativePath(partial).constData(), NativePath(file).constData()) != 0) {
        const int error = errno;
        throw VbError(FileErrorNumber(error, VbErr::PathNotFound),
                      ProgramText("The file cannot take the place of ", "Die Datei kann nicht an die Stelle von ")
                          + file + ProgramText(". ", " treten. ") + WriteFailureText(error));
    }
    SyncFile(QFileInfo(file).absolutePath());
}

namespace {

// Writes content whole into a new file open as fd (none where fd is -1), syncs and closes
// it; false, with the cause in error, when it cannot.
bool WriteAll(int fd, const QByteArray& content, int& error)
{
    bool ok = fd >= 0;
    for (qsizetype done = 0; ok && done < content.size();) {
        const ssize_t n = Uninterrupted(
            [&] { return ::write(fd, content.constData() + done, size_t(content.size() - done)); });
        ok = n > 0;
        done += std::max<ssize_t>(n, 0);
    }
    ok = ok && ::fsync(fd) == 0;
    error = errno;
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    return ok;
}

}   // namespace

void ReplaceFile(const QString& target, const QByteArray& content)
{
    RefuseLinksOfOthers(target);
    const QString file = FileToReplace(target);
    RemoveLeftOverPartials(file);
    const QString partial = PartialOf(file);
    const int fd = CreateNewFile(partial, 0666);
    int error = 0;
    const bool ok = WriteAll(fd, content, error);
    try {
        if (!ok)
            throw VbError(FileErrorNumber(error, VbErr::PathNotFound),
                          file + QStringLiteral(": ") + WriteFailureText(error));
        PutInPlace(partial, file);
    } catch (const VbError&) {
        if (fd >= 0)
            ::unlink(NativePath(partial).constData());
        throw;
    }
}

void WriteOwnFile(const QString& path, const QByteArray& content, const std::function<void(const QString&)>& finish)
{
    const QString partial = PartialOf(path);
    const int fd = CreateNewFile(partial, 0644);
    int error = 0;
    bool ok = WriteAll(fd, content, error);
    if (ok && finish) {
        try {
            finish(partial);
        } catch (...) {
            ::unlink(NativePath(partial).constData());
            throw;
        }
    }
    // rename() replaces the name itself, a link there included.
    if (ok && std::rename(NativePath(partial).constData(), NativePath(path).constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        if (fd >= 0)
            ::unlink(NativePath(partial).constData());
        throw VbError(VbErr::PermissionDenied, path + QStringLiteral(": ") + WriteFailureText(error));
    }
    SyncFile(QFileInfo(path).absolutePath());
}

std::optional<QByteArray> ReadOwnFile(const QString& path, qint64 maxBytes)
{
    if (HasNul(path))
        return std::nullopt;
    // Not blocking: a pipe at the name must not hold the reader.
    const int fd = OpenWithoutWaiting(NativePath(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> content;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes) {
        // One byte more than may be there tells a file that grew meanwhile.
        QByteArray bytes(maxBytes + 1, Qt::Uninitialized);
        qint64 done = 0;
        ssize_t n = 0;
        while (done < bytes.size()
               && (n = Uninterrupted([&] { return ::read(fd, bytes.data() + done, size_t(bytes.size() - done)); })) > 0)
            done += n;
        if (n >= 0 && done <= maxBytes)
            content = bytes.left(done);
    }
    ::close(fd);
    return content;
}
