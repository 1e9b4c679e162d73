#pragma once
// Paths and what lies at them: the system's name, existence, folders made, sizes, deletes, moves, rights, volumes, opens that never wait.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <sys/types.h>

// The path as the system takes it. A path with a NUL in it, which the system would cut
// short there and so take for another file, is error 52; a test for a file or folder
// finds none there.
QByteArray NativePath(const QString& path);

// A name or path as the system gives it (bytes), for the user: as text where it is UTF-8,
// every other byte as \xNN, so that a name in another encoding is shown as it is, not
// garbled.
QString ShownName(const QByteArray& name);
// Whether bytes are UTF-8 text throughout.
bool IsUtf8(const QByteArray& bytes);
// Whether a name holds control characters (a tab, a line break, NUL): fit for no file
// name a user is shown or one the program makes.
bool HasControlCharacters(const QString& name);

bool FileExists(const QString& path);
// Whether any entry lies at path (a link to nothing included).
bool EntryExists(const QString& path);
bool FolderExists(const QString& path);
// Creates the folder when it does not exist (its parent must exist), reached as HoldFolder
// reaches a folder. A refusal is error 70, a missing parent error 76, each naming the
// folder.
void CreateFolder(const QString& path);
// Whether the effective user may write an existing file or folder, read it, or run it.
bool MayWrite(const QString& path);
bool MayRead(const QString& path);
bool MayRun(const QString& path);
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
// Opens name with flags (and mode, where it may make the file) without waiting on a named
// pipe or socket there: one already at the name is not opened at all, since an open for
// reading, even without blocking, counts as the pipe's reader and lets a writer at its
// other end go on; one put there meanwhile is closed at once. -1 with errno ENXIO for
// such an entry, or with the cause of a failed open. The descriptor blocks as flags say.
int OpenWithoutWaiting(const char* name, int flags, mode_t mode = 0);
// For tests: called with the name between OpenWithoutWaiting's look and its open, to put
// something else there meanwhile; an empty call for none.
void SetBetweenLookAndOpen(std::function<void(const char* name)> call);
