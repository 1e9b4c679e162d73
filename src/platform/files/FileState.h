#pragma once
// What a file holds at a moment, to tell later whether it was replaced or written
// since: its size, the time of its last change, its owner and a checksum of its bytes,
// and what a look at it (stat) tells, so that a file nobody touched since is known as
// such without reading it.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

// What SQLite's commits change in a database where the file system keeps a file's look
// through a write in place (the FUSE FAT driver keeps its size and times): the change
// counter in its header, which every commit in a rollback journal moves, and the log of
// write-ahead logging beside it, which a commit there makes, grows or begins anew.
struct CommitMarks {
    uint32_t changeCounter = 0;   // the header's bytes 24..27
    // The header's bytes 18 and 19 say write-ahead logging: a commit then need not move
    // the counter, nor leave the log behind once its pages are in the file.
    bool writeAheadLogging = false;
    int64_t logSize = -1;   // the log's; -1 where there is none
    QByteArray logHeader;   // its first 32 bytes, in hexadecimal
    bool operator==(const CommitMarks&) const = default;
};

// What a look at a file tells: stat, and the marks of the commits in it. While all of it
// stays, so do its bytes: a write changes the modification and the change time (the
// latter nobody can set), a replacement the inode, a commit of SQLite's its marks (where
// the file system keeps the times). A database in write-ahead logging is the exception:
// its look never stands for its bytes.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t changedNs = 0;     // ns since the epoch
    int64_t modifiedNs = 0;    // ns since the epoch
    CommitMarks commits;
    bool operator==(const FileStamp&) const = default;
};

struct FileState {
    int64_t size = 0;
    int64_t modifiedMs = 0;    // ms since the epoch
    uint32_t owner = 0;        // user id
    QByteArray checksum;       // SHA-256, in hexadecimal
    std::optional<FileStamp> stamp;   // not known for a state an older version kept

    // Same content: the change time and owner may differ (a copy, a touch) without it.
    bool sameContent(const FileState& other) const { return size == other.size && checksum == other.checksum; }
    QDateTime modified() const { return QDateTime::fromMSecsSinceEpoch(modifiedMs); }
};

// The state of a file, links followed; nothing when it cannot be read or is no regular
// file (which is not opened: a named pipe would wait for a writer).
std::optional<FileState> StateOfFile(const QString& path);
// The state of the file at path now, when its content differs from known's; nothing when
// it is the same, or cannot be read. A file whose look (size and stamp) is still known's
// is not read, unless it is a database in write-ahead logging.
std::optional<FileState> ChangedSince(const QString& path, const FileState& known);
// The state once its file has been renamed to path or had its permissions set, which
// change its change time alone: stamped as that file is now. When path shows another
// file, or one written since, the stamp is left unknown (the next check reads it).
FileState MovedTo(FileState state, const QString& path);

// A database is read and replaced only as a regular file. A name that shows something
// else (links followed) is refused with error 75, naming it and what it shows (a folder,
// a named pipe, a socket, a device), without opening it: the open of a pipe waits for a
// writer, that of a device may act on it. A name that shows nothing passes: whoever
// opens it finds that out.
void RefuseNoRegularFile(const QString& path);
// What SQLite keeps beside a database: its rollback journal, and the log of write-ahead
// logging with its shared memory.
QStringList FilesBeside(const QString& database);
// SQLite opens those by their names alone, and would wait on a named pipe there for good
// or write through a link. An entry of such a name that is no regular file (a link
// included) is refused with error 75, naming it, what it is and that it must be removed;
// nothing is opened. No entry there passes.
void RefuseNoRegularFilesBeside(const QString& database);
// The same refusal's words, for what a database open already met there ("" for nothing
// there but regular files): a failed call on it names the entry that keeps SQLite from it.
QString NoRegularFileBesideText(const QString& database);
// What lies at a database's name now, for a database moved or removed while it was open:
// "nothing", or what the entry is, whose and where a link leads.
QString NowAtNameText(const QString& database);
// SQLite rolls a journal beside a database back into it, and takes a log into it, at its
// first read: into every file of the database's names. A database file with more than one
// name (hard links, which another user may make to a file of the user's own where the
// system lets him) is not opened while a journal or log lies beside it: error 75 names it,
// how many names it has and what lies beside it; nothing is written into it.
void RefuseJournalIntoFileOfManyNames(const QString& database);

// Which file a name shows: its device and inode, links followed.
struct FileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
};
// The file a name shows now; nothing when it shows none.
std::optional<FileId> FileIdOf(const QString& path);
// Which file a name shows (links followed) and when that file was made, where its file system
// keeps that: two looks that agree saw one file, even where the first one's file was removed
// meanwhile and its number given to a new one. Nothing when the name shows none, or its file
// system keeps no time of making (FAT).
struct FileIdentity {
    FileId id;
    int64_t bornNs = 0;   // ns since the epoch
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(const QString& path);
// The file that open (a call that opens path by its name) opened: the one the name
// showed before and after the call; nothing when another file took the name meanwhile.
std::optional<FileId> FileOpenedBy(const QString& path, const std::function<void()>& open);
