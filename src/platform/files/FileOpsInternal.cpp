// The helpers the file operation units share.
#include "platform/files/FileOpsInternal.h"
#include "platform/files/FileErrors.h"
#include "platform/files/FilePaths.h"
#include "platform/runtime/VbError.h"
#include <cerrno>
#include <unistd.h>

namespace fs = std::filesystem;

namespace FileOpsInternal {

fs::path P(const QString& path) { return fs::path(NativePath(path).toStdString()); }

bool HasNul(const QString& path) { return path.contains(QChar(0)); }

[[noreturn]] void Raise(const std::error_code& ec, int32_t missing)
{
    const int32_t number = FileErrorNumber(ec.value(), missing);
    if (number == VbErr::FileAccess)
        throw VbError(number, QString::fromStdString(ec.message()));
    throw VbError(number);
}

[[noreturn]] void RaiseFor(const std::error_code& ec, int32_t missing, const QString& path)
{
    try {
        Raise(ec, missing);
    } catch (const VbError& e) {
        throw VbError(e.number(), e.text() + QStringLiteral(": ") + path);
    }
}

bool EntryStatus(const QString& path, struct stat& st)
{
    return !HasNul(path) && ::lstat(NativePath(path).constData(), &st) == 0;
}

bool Status(const QString& path, struct stat& st)
{
    return !HasNul(path) && ::stat(NativePath(path).constData(), &st) == 0;
}

ModeAndLinkCalls& Calls()
{
    static ModeAndLinkCalls calls;
    return calls;
}

ModeChange GiveOwnMode(int fd, mode_t mode)
{
    if (Calls().fchmod(fd, mode) == 0)
        return ModeChange::Given;
    return RefusedByFileSystem(errno) ? ModeChange::KeptByFileSystem : ModeChange::Refused;
}

bool GiveModeAndGroup(int fd, mode_t mode, std::optional<gid_t> group)
{
    if (group)
        (void)::fchown(fd, uid_t(-1), *group);
    return GiveOwnMode(fd, mode) != ModeChange::Refused;
}

void TryGroup(const QString& path, gid_t group)
{
    struct stat st {};
    if (Status(path, st) && st.st_gid != group)
        (void)::chown(NativePath(path).constData(), uid_t(-1), group);
}

}   // namespace FileOpsInternal
