#pragma once
// The names a replacement uses: the file its links lead to, partials and lock file beside it, and their left-overs.
#include "platform/files/OwnFolders.h"
#include <QString>
#include <chrono>
#include <optional>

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
// The file a link at file's name leads to (see LinkedFile), reached in its folder as
// HoldFolder reaches one: the folder held, and the file's name through it (see
// HeldFolder::name), which nothing renamed or put in place on the way later changes, and
// which is short, whatever the path's length. A name in a held folder already is taken as
// LinkedFile gives it, nothing more held.
struct HeldFile {
    std::optional<HeldFolder> folder;
    QString name;
};
HeldFile HoldFolderOf(const QString& file);
// The temporary name beside the file to replace.
QString PartialName(const QString& target);
// A temporary name beside a file as its path names it (no link followed), which no other
// writer (of this process or another) uses; RemoveLeftOverPartials knows it.
QString PartialOf(const QString& file);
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
