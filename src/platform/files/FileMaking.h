#pragma once
// Making and opening files without following a link planted at their names, and locking them.
#include <QString>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

// Makes a new file at path, open for reading and writing: never one that exists, nor
// through a link planted at its name. -1, with the cause in errno, when it cannot.
int CreateNewFile(const QString& path, mode_t mode);
// Opens the file at path for reading and writing, or makes it when there is none: never
// through a link at its name, nor waiting on a pipe there. A file made here bears mode
// and, where the user may give it, group from the moment it has its name; on a file
// system without modes or hard links it is made at its name as it comes. -1, with the
// cause in errno (ENXIO for an entry that is no plain file), when it cannot.
int OpenOrMakeFile(const QString& path, mode_t mode, std::optional<gid_t> group = std::nullopt);
// An advisory lock (flock) taken on an open file without waiting: Failed leaves the
// cause in errno.
enum class LockAttempt { Taken, HeldElsewhere, Failed };
LockAttempt TryExclusiveLock(int fd);
// A descriptor this process has open for reading on the file (its device and inode), -1
// when none. The file is read or looked at through it, not through one opened and closed
// besides: closing any descriptor on a file gives up every lock of the process on it,
// SQLite's with them.
int OwnDescriptorOn(const struct stat& file);
