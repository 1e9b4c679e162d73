#pragma once
// Putting a complete copy of a file in place in one step, and reading a file of the user's own back.
//
// A file the user cares about is replaced only by a complete copy: written under a
// name beside it that no other writer (of this process or another) uses, synced, and
// renamed over it.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// Makes the temporary file beside the file to replace (as FileToReplace finds it), empty
// and the user's alone, without following a link planted under its name. A failure names
// the file to replace and its cause: error 70 when refused, 76 when its folder is
// missing, 75 otherwise.
QString NewPartial(const QString& target);
// Flushes a file (or a folder's entries) to the disk; error 70 when it cannot.
void SyncFile(const QString& path);
// For tests: called with every file or folder flushed to the disk, named where it lies (see
// ShownPath; nullptr to remove).
void SetSyncHook(std::function<void(const QString& path)> hook);
// Puts a complete partial file in place of the file to replace in one step, synced and
// with that file's permissions and group; on failure it stays as it was.
void PutInPlace(const QString& partial, const QString& target);
// Puts a new file with content in place of the file to replace (as FileToReplace finds it:
// another user's link at its name refused), written beside it under a temporary name,
// synced and renamed over it as PutInPlace does; what earlier writes cut short left there
// goes first. A file made where none was bears what a file the user makes bears (0666 less
// his file-creation mask). Errors as NewPartial's and PutInPlace's.
void ReplaceFile(const QString& target, const QByteArray& content);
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
