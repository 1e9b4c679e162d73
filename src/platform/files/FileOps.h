#pragma once
// File and folder work of the main window (the scripting runtime's file-system
// object on the original platform), on std::filesystem. Failures are runtime
// errors with the runtime's numbers: 53 file not found, 70 permission denied,
// 76 path not found.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// The path as the system takes it. A path with a NUL in it, which the system would cut
// short there and so take for another file, is error 52; a test for a file or folder
// finds none there.
QByteArray NativePath(const QString& path);
// A user as the program names him: the login name upper-cased, else the number.
QString OwnerName(uid_t uid);

// Whether a name holds control characters (a tab, a line break, NUL): fit for no file
// name a user is shown or one the program makes.
bool HasControlCharacters(const QString& name);

bool FileExists(const QString& path);
bool FolderExists(const QString& path);
// Creates the folder when it does not exist (its parent must exist). A refusal is
// error 70, a missing parent error 76, each naming the folder.
void CreateFolder(const QString& path);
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
// A folder held from the moment it was checked, by a handle on it: its path may later
// show another folder (one above it renamed, another put in its place), which must never
// be taken for it.
class HeldFolder {
public:
    HeldFolder(QString path, int handle);
    ~HeldFolder();
    HeldFolder(HeldFolder&& other) noexcept
        : path_(std::move(other.path_)), name_(std::move(other.name_)), handle_(std::exchange(other.handle_, -1))
    {
    }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    HeldFolder& operator=(HeldFolder&&) = delete;

    const QString& path() const { return path_; }
    // The name that leads to the held folder itself, whatever its path shows now: the
    // system's name for the handle ("/proc/self/fd/<n>"). Where the system has none, the
    // path, which only the checks keep to the held folder.
    const QString& name() const { return name_; }
    // A text for the user with the held folder's name in it as its path.
    QString Shown(const QString& text) const;
    // Whether its path still shows the held folder.
    bool StillThere() const;
    // Whether the held folder was removed.
    bool Removed() const;
    // Where the held folder lies now, as the system names it; empty when it was removed
    // or the system cannot name it.
    QString WhereNow() const;
    // Error 70 naming the path when it shows another folder now (or none), saying where
    // the held one lies now; or when the held folder is no longer the user's alone.
    void Check() const;

private:
    QString path_;
    QString name_;
    int handle_ = -1;
};
// Whether a path is a held folder's name (see HeldFolder::name) or a name directly in
// one: it is taken as it is, never resolved to the path the folder has now.
bool IsInHeldFolder(const QString& path);
// A path as the user knows it: a held folder's name, or a name directly in one, with the
// path where that folder lies now (as far as the system can say); any other as it is.
QString ShownPath(const QString& path);
// Creates a folder of the user's own (errors as CreateFolder) and holds it: whatever the
// folder above grants and the file-creation mask leaves open, nobody else may write in
// it. One that exists is taken only as such a folder: no link, the user's own, and
// written by nobody else; anything else may hold what another user put there and is
// refused with error 70, naming the folder, what is wrong and, when the user may not
// remove it himself, who may (on FAT, where removing it would not help, what works
// there); nothing in it changed.
HeldFolder CreateOwnFolder(const QString& path);
// Writes a whole file in a folder of the user's own without following a link at its
// name: the content goes into a new file beside it (never one that exists, nor a link's
// file), is synced and takes the name in one step, whatever lay there. finish, when
// given, gets the complete file under its temporary name first (to give it its mode);
// what it throws leaves the name as it was. Error 70 names the file.
void WriteOwnFile(const QString& path, const QByteArray& content,
                  const std::function<void(const QString& partial)>& finish = {});
// The content of a file, read without following a link at its name and only up to
// maxBytes: nothing when there is no such file, it is a link or no regular file, it
// cannot be read or it holds more.
std::optional<QByteArray> ReadOwnFile(const QString& path, qint64 maxBytes);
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
// Whether the effective user may write an existing file or folder, read it, or run it.
bool MayWrite(const QString& path);
bool MayRead(const QString& path);
bool MayRun(const QString& path);
// The program's error number for a failed file operation by its system error (errno):
// 70 when it was refused, missing (53 for a file, 76 for a folder) when the file or a
// folder on its way is not there, 75 for any other failure.
int32_t FileErrorNumber(int systemError, int32_t missing);
// Makes a new file at path, open for reading and writing: never one that exists, nor
// through a link planted at its name. -1, with the cause in errno, when it cannot.
int CreateNewFile(const QString& path, mode_t mode);
// Opens the file at path for reading and writing, or makes it when there is none: never
// through a link at its name, nor waiting on a pipe there. A file made here bears mode
// and, where the user may give it, group from the moment it has its name; on a file
// system without modes or hard links it is made at its name as it comes. -1, with the
// cause in errno (ENXIO for an entry that is no plain file), when it cannot.
int OpenOrMakeFile(const QString& path, mode_t mode, std::optional<gid_t> group = std::nullopt);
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
// An advisory lock (flock) taken on an open file without waiting: Failed leaves the
// cause in errno.
enum class LockAttempt { Taken, HeldElsewhere, Failed };
LockAttempt TryExclusiveLock(int fd);
// The program's words for a lock file that cannot be opened or locked, by its system
// error (errno).
QString LockFailureText(int systemError);
// Size of a file in bytes.
std::uintmax_t FileLen(const QString& path);
// Deletes a file (a missing file is error 53).
void DeleteFile(const QString& path);
// Renames a file, or a link itself; the target must not exist, not even as a link.
// Errors name the file concerned.
void MoveFile(const QString& from, const QString& to);
// The folder that holds a file or folder, without a trailing separator.
QString ParentFolder(const QString& path);
// The root of the mounted volume that holds a path: what the drive was on the
// original platform. The root folder where no volume is found for the path.
QString DriveName(const QString& path);
// The roots of the mounted volumes that are ready, in order.
QStringList Drives();
// The folders inside a folder, ordered by name without regard to case, hidden ones
// left out; a folder that cannot be read has none.
QStringList SubFolders(const QString& path);
// Whether two paths name the same existing file, links followed.
bool SameFile(const QString& a, const QString& b);

// A file the user cares about is replaced only by a complete copy: written under a
// name beside it that no other writer (of this process or another) uses, synced, and
// renamed over it.
//
// The file a replacement of target writes: target itself or, when it is a symbolic
// link, the file the link names (followed to its end as the system follows it), so that
// the link stays; named from the folder it really lies in, links among the folders
// above resolved.
QString LinkedFile(const QString& target);
// A link on the way to the file a replacement of target writes whose name lies in a
// folder others may write (the group's, another user's) leads the write only where its
// owner wanted: it must be the user's own or root's. Another user's link there may have
// been put at the name to turn the write onto a file of the user's own; it is refused
// with error 70 naming the link, its owner and where it leads.
void RefuseLinksOfOthers(const QString& target);
// The same as LinkedFile, when the user may replace it: a link of another user on the
// way is refused as above, and an existing file the user may not write with error 70
// naming it.
QString FileToReplace(const QString& target);
// The temporary name beside the file to replace.
QString PartialName(const QString& target);
// A temporary name beside a file as its path names it (no link followed), which no other
// writer (of this process or another) uses; RemoveLeftOverPartials knows it.
QString PartialOf(const QString& file);
// Makes the temporary file beside the file to replace (as FileToReplace finds it), empty
// and the user's alone, without following a link planted under its name. A failure names
// the file to replace and its cause: error 70 when refused, 76 when its folder is
// missing, 75 otherwise.
QString NewPartial(const QString& target);
// Flushes a file (or a folder's entries) to the disk; error 70 when it cannot.
void SyncFile(const QString& path);
// A descriptor this process has open for reading on the file (its device and inode), -1
// when none. The file is read or looked at through it, not through one opened and closed
// besides: closing any descriptor on a file gives up every lock of the process on it,
// SQLite's with them.
int OwnDescriptorOn(const struct stat& file);
// For tests: called with every file or folder flushed to the disk (nullptr to remove).
void SetSyncHook(std::function<void(const QString& path)> hook);
// Puts a complete partial file in place of the file to replace in one step, synced and
// with that file's permissions and group; on failure it stays as it was.
void PutInPlace(const QString& partial, const QString& target);
// How long a partial file may belong to a write still in progress: in a folder that
// others write too (a shared project folder, any folder printed into), a younger one
// may be another run's.
inline constexpr std::chrono::seconds WriteInProgress = std::chrono::hours(1);
// The lock file beside a file that replacements write.
QString LockFileOf(const QString& file);
// Removes what interrupted writes to target left beside the file to replace: entries
// named as PartialName names them (and their journals), and the partial names of its
// lock file, whose own age (a link's, not its target's) is at least minimumAge; never
// another file.
void RemoveLeftOverPartials(const QString& target, std::chrono::seconds minimumAge = WriteInProgress);
// The program's words for a failed write by its system error (errno).
QString WriteFailureText(int systemError);
