#pragma once
// Folders held from the moment they were checked: every folder of the suite, walked to from
// the suite's folder; the user's own folders; and the names that lead into a held folder.
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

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
    // The handle that holds it, for calls that take a folder (openat, mkdirat).
    int handle() const { return handle_; }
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
// The suite's folders: a path in one is walked from there, the folder itself reached as the
// system reaches it, so that a link above the suite (a share) works. Every other path is
// walked from the root folder. One suite may be named in several spellings (its path, and
// where a link above it leads).
void SetSuiteFolders(const QStringList& folders);
// Whether HoldFolder makes the last folder of its path where there is none.
enum class MissingFolder { Refused, Made };
// Holds the folder at path, reached one folder at a time from the suite's folder (see
// SetSuiteFolders), each held before the next is looked up in it: a folder renamed, or a
// link put in the place of one, is never taken for what was checked. A link on the way is
// followed only where it is the user's own or root's, or lies in a folder nobody else may
// write (a member of the user's group counts as anybody else): another user's link there is
// refused with error 70, naming it, its owner and where it leads, as at a file's name. A
// folder missing on the way is error 76 naming it, and so is an entry there that is no
// folder, saying what it is. The folder is made for MissingFolder::Made as CreateFolder
// makes one.
HeldFolder HoldFolder(const QString& path, MissingFolder missing = MissingFolder::Refused);
// The same for the folder name (one or more names) in the held folder in, named from its path.
HeldFolder HoldFolder(const HeldFolder& in, const QString& name, MissingFolder missing = MissingFolder::Refused);
// Whether a path is a held folder's name (see HeldFolder::name) or a name directly in
// one: it is taken as it is, never resolved to the path the folder has now.
bool IsInHeldFolder(const QString& path);
// A path as the user knows it: a held folder's name, or a name directly in one, with the
// path where that folder lies now (as far as the system can say); any other as it is.
QString ShownPath(const QString& path);
// Creates a folder of the user's own (errors as CreateFolder, its parent reached as
// HoldFolder reaches a folder) and holds it: whatever the
// folder above grants and the file-creation mask leaves open, nobody else may write in
// it. One that exists is taken only as such a folder: no link, the user's own, and
// written by nobody else; anything else may hold what another user put there and is
// refused with error 70, naming the folder, what is wrong and, when the user may not
// remove it himself, who may (on FAT, where removing it would not help, what works
// there); nothing in it changed.
HeldFolder CreateOwnFolder(const QString& path);
