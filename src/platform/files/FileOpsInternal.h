#pragma once
// The helpers the file operation units share, for those units alone (callers include FileOps.h).
#include "platform/files/FileModes.h"
#include <QString>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <system_error>

namespace FileOpsInternal {

std::filesystem::path P(const QString& path);
bool HasNul(const QString& path);

// The program's error for a failed call, by FileErrorNumber; error 75 with the system's words.
[[noreturn]] void Raise(const std::error_code& ec, int32_t missing);
// The same, naming the path a refusal or a missing parent concerns.
[[noreturn]] void RaiseFor(const std::error_code& ec, int32_t missing, const QString& path);

// The entry itself, a link not followed; false when it does not exist.
bool EntryStatus(const QString& path, struct stat& st);
bool Status(const QString& path, struct stat& st);

// The calls that give a file its mode or a second name, as SetModeAndLinkCalls put them.
ModeAndLinkCalls& Calls();

// How a mode change of the user's own file or folder ended: a file system that keeps no
// modes (FAT) refuses it for every file, which shows then with those its mount gives.
enum class ModeChange { Given, KeptByFileSystem, Refused };

// The one way the program gives a file or folder of the user's own a mode, with the one
// fall-back for such file systems. Refused leaves the cause in errno.
ModeChange GiveOwnMode(int fd, mode_t mode);

// Gives an open file of the user's own a group, where the user may give it, and then its
// mode (a change of group may clear bits); a file system without modes keeps its own.
// False, with the cause in errno, when the mode is refused otherwise.
bool GiveModeAndGroup(int fd, mode_t mode, std::optional<gid_t> group);

// Whether anybody but the user and root may add or replace entries in a folder: one its
// group or the others may write (another member of the group is as much another user as
// anyone), or another user's.
bool OthersMayWriteIn(const struct stat& folder);
// Whether a link at a name in a folder leads only where its owner wanted: a link of the
// user's own or root's, or one in a folder nobody else may write. Any other may have been
// put at the name by another member of the group, to turn what the user does there onto a
// file or folder of the user's own.
bool TrustedLink(const struct stat& link, const struct stat& folder);
// Error 70 for such a link of another user, naming it, its owner and where it leads.
[[noreturn]] void RefuseLinkOfOther(const QString& link, uid_t owner, const QString& to);

// Gives a file or folder a group where the user may (a member of it, or root); a
// refusal leaves the group it has.
void TryGroup(const QString& path, gid_t group);

}   // namespace FileOpsInternal
