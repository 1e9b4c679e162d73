#pragma once
// Owners, modes, groups and sharing: who may use a file or folder; file systems that keep no modes.
#include <QString>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// A user as the program names him: the login name upper-cased, else the number.
QString OwnerName(uid_t uid);
// Who besides its owner may use a folder that the program makes for all users of the
// suite: in Sharing::Reading the others may only read and pass it (the program folder);
// in Sharing::EachOwnEntries they may add entries but remove only their own (as in a
// folder of per-user folders).
enum class Sharing { Reading, AllEntries, EachOwnEntries };
// In a folder of the user's own that others may write, lets each of them remove or
// rename only his own entries (the sticky bit), so that nobody takes another's folder
// away or puts his own in its place; another user's folder, or one nobody else may
// write, stays as it is. False when others may still rename entries of another there
// (another user's folder without the bit, or one on a file system without modes). Error
// 70 naming the folder when its mode cannot be set otherwise.
bool KeepEntriesToTheirOwners(const QString& folder);
// Gives a file or folder of the user's own a mode (permissions, set-ID and sticky bits)
// through ModeAndLinkCalls. False when its file system keeps no modes and refuses it
// (FAT), which leaves it as the file system shows it; error 70 or 75 naming it when it is
// refused otherwise.
bool SetOwnMode(const QString& path, mode_t mode);
// The type of the file system that holds path, as the system names it ("ext4", "vfat",
// "fuse.fusefat"); empty when unknown.
QString FileSystemOf(const QString& path);
// Whether a file system of that type keeps no owners or modes of its own, but shows
// every file with those its mount gives (FAT).
bool IsFat(const QString& fileSystem);
// What works for a users' folder on such a file system, in a sentence naming it.
QString UsersFolderOnFatText(const QString& fileSystem);
// Creates a folder for all users of the suite (errors as CreateFolder): it gets what
// its parent grants group and others (reading, writing, passing, the set-group-ID bit;
// in Sharing::Reading no writing) and the parent's group where the user may give it. A
// folder of the user's own that grants less is widened so, and in Sharing::Reading one
// that lets them write (whatever the file-creation mask left open) loses that; another
// user's is left as it is.
void CreateSharedFolder(const QString& path, Sharing sharing);
// What the others may do with a file the suite's users share, as far as its folder
// grants them: read it and write it (a database); read it and, where its owner may, run
// it, never write it (a file of the program folder); or read and write it only where they
// may write the folder (a lock file: whoever may open it may hold up what it guards).
enum class FileSharing { ReadWrite, ReadRun, WritersOnly };
// The one rule for the mode of a file the suite's users share, in a folder of mode
// folder: its owner keeps what own grants him, and the group and the others get what
// sharing lets them have of what the folder grants them, nothing more, whatever the
// file-creation mask left open.
mode_t SharedFileMode(mode_t own, mode_t folder, FileSharing sharing);
// Gives a file of the user's own, never through a link at its name, the group of the
// folder it lies in where he may give it, then the shared mode there. A file system that
// keeps no modes shows the file with those its mount gives. False, with the cause in
// errno, when it cannot.
bool ShareLikeFolder(const QString& file, FileSharing sharing);
// The system calls that give a file its mode or a second name. A file system without
// Unix modes or hard links (FAT) refuses them for every file; tests put in calls that
// refuse as it does.
struct ModeAndLinkCalls {
    int (*fchmod)(int fd, mode_t mode) = ::fchmod;
    int (*link)(const char* from, const char* to) = ::link;
};
// For tests: replaces those calls (ModeAndLinkCalls{} puts the system's back).
void SetModeAndLinkCalls(const ModeAndLinkCalls& calls);
// Whether a refused mode change or hard link of the user's own file is the file
// system's: one that has no such thing.
bool RefusedByFileSystem(int systemError);
// Takes from an open file of the user's own every permission beyond mode; another's
// file, or one on a file system that keeps no modes, stays as it is. False, with the
// cause in errno, when it cannot.
bool NarrowOwnFile(int fd, mode_t mode);
