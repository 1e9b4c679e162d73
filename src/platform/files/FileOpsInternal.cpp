// The helpers the file operation units share.
#include "platform/files/FileOpsInternal.h"
#include "platform/files/FileErrors.h"
#include "platform/files/FilePaths.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"
#include <cerrno>
#include <unistd.h>

namespace fs = std::filesystem;

namespace FileOpsInternal {

// Goes through NativePath, so a path holding a NUL throws error 52 here instead of reaching the
// file system with a name cut short.
fs::path P(const QString& path) { return fs::path(NativePath(path).toStdString()); }

bool HasNul(const QString& path) { return path.contains(QChar(0)); }

[[noreturn]] void Raise(const std::error_code& ec, int32_t missing)
{
    // Only error 75 carries the system's words from the error_code; a refusal or a missing file or
    // folder is thrown with its number alone.
    const int32_t number = FileErrorNumber(ec.value(), missing);
    if (number == VbErr::FileAccess)
        throw VbError(number, QString::fromStdString(ec.message()));
    throw VbError(number);
}

[[noreturn]] void RaiseFor(const std::error_code& ec, int32_t missing, const QString& path)
{
    // Lets Raise choose the number and text, then rethrows that error with ": path" appended, so
    // both raisers stay in step.
    try {
        Raise(ec, missing);
    } catch (const VbError& e) {
        throw VbError(e.number(), e.text() + QStringLiteral(": ") + path);
    }
}

bool EntryStatus(const QString& path, struct stat& st)
{
    // HasNul is tested before NativePath, so a path with a NUL reads as "no entry" here instead of
    // throwing; lstat describes a link itself.
    return !HasNul(path) && ::lstat(NativePath(path).constData(), &st) == 0;
}

bool Status(const QString& path, struct stat& st)
{
    return !HasNul(path) && ::stat(NativePath(path).constData(), &st) == 0;
}

ModeAndLinkCalls& Calls()
{
    // A function-local static, made on first use, so every unit shares the one set that
    // SetModeAndLinkCalls replaces.
    static ModeAndLinkCalls calls;
    return calls;
}

ModeChange GiveOwnMode(int fd, mode_t mode)
{
    if (Calls().fchmod(fd, mode) == 0)
        return ModeChange::Given;
    // errno is read right after the failed call, before anything else can overwrite it.
    return RefusedByFileSystem(errno) ? ModeChange::KeptByFileSystem : ModeChange::Refused;
}

bool GiveModeAndGroup(int fd, mode_t mode, std::optional<gid_t> group)
{
    // The group goes first because a change of group may clear mode bits; a refused chown is
    // ignored and the file keeps its group, while uid_t(-1) leaves the owner as it is.
    if (group)
        (void)::fchown(fd, uid_t(-1), *group);
    return GiveOwnMode(fd, mode) != ModeChange::Refused;
}

bool OthersMayWriteIn(const struct stat& folder)
{
    // For example, a folder of the user's with mode 0755 gives false, one with 0775 gives true,
    // and a 0755 folder of another user who is not root also gives true.
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (folder.st_uid != ::geteuid() && folder.st_uid != 0);
}

bool TrustedLink(const struct stat& link, const struct stat& folder)
{
    // A link of the user's own or root's is followed anywhere; any other only in a folder nobody
    // else may write.
    return link.st_uid == ::geteuid() || link.st_uid == 0 || !OthersMayWriteIn(folder);
}

[[noreturn]] void RefuseLinkOfOther(const QString& link, uid_t owner, const QString& to)
{
    throw VbError(VbErr::PermissionDenied,
                  VbErrorText(VbErr::PermissionDenied) + QStringLiteral(": ") + link + QStringLiteral("\r\n")
                      + ProgramText("The link belongs to user ", "Die Verknüpfung gehört Benutzer ") + OwnerName(owner)
                      + ProgramText(" and leads to ", " und führt zu ") + to
                      + ProgramText(". In a folder others may write, the program follows only links of your own or "
                                    "of the administrator (root); nothing was written there.",
                                    ". In einem Ordner, in den auch andere schreiben dürfen, folgt das Programm nur "
                                    "Verknüpfungen von Ihnen selbst oder vom Administrator (root); es wurde dort "
                                    "nichts geschrieben."));
}

void TryGroup(const QString& path, gid_t group)
{
    struct stat st {};
    // chown is skipped when the group already matches; a refusal leaves the group as it was.
    if (Status(path, st) && st.st_gid != group)
        (void)::chown(NativePath(path).constData(), uid_t(-1), group);
}

}   // namespace FileOpsInternal
