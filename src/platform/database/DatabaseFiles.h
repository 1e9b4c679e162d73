#pragma once
// Copying, compacting and creating database files. Errors are VbError.
#include "platform/database/Ado.h"
#include "platform/database/RequiredTables.h"
#include <QString>
#include <functional>

class BusyWait;

// What a copy must hold to count as sound, and how long it waits for another program
// using its source or target.
struct CopyOptions {
    RequiredTables requiredTables;   // e.g. the record tables of a project database, with their columns
    int timeoutSeconds = 30;         // a source another program is writing, at most this long
    // Waits on another program using the source, or the file the copy replaces, told
    // through these in place of the timeout (nullptr: the timeout).
    BusyWait* sourceWait = nullptr;
    BusyWait* targetWait = nullptr;
};
// The caller's last steps before the complete, checked copy, already on the disk,
// replaces the target; what either throws stops the copy with the target as it was.
struct BeforeReplace {
    // Called with the copy first, before the target's file is held: the caller takes what
    // may wait for others (a lock of its own), so that none of them is kept waiting on
    // that file.
    std::function<void(const QString& partial)> takeLock;
    // Called with the copy once the target's file is held against other writers and
    // settled (see CopyDatabase), just before the rename: the caller's last check of the
    // target, which nothing another program writes can come after.
    std::function<void(const QString& partial)> lastCheck;
};

// Copies a database file through SQLite's backup API, safe while the source is open
// elsewhere; a hot journal left on the source by an interrupted write is rolled back
// first, as any reader would. The copy is written under a temporary name in the
// target's folder as a database with a rollback journal (whatever the source keeps, so
// that nobody makes a log beside it), synced, checked (SQLite's integrity check, and the
// required tables and columns), and only then renamed over the target, so a failed copy
// leaves the target as it was. A copy that reads back damaged from a sound source is told as damaged
// by the file system of the target's folder, naming the target.
// From the caller's lock to the rename the target's old file is held against other writers as a
// writer of its own holds it (SQLite's lock for writing), a write of another program under
// way there waited for first, whatever it has written so far. What SQLite keeps beside the
// target is its old file's: a hot journal is rolled back into that file and a log of
// write-ahead logging taken into it (a program that has it open in write-ahead logging is
// waited for as a writer), and nothing of it is left beside the new one (the target's file
// is settled); when that cannot be done (the wait given up), the target stays as it was.
// A target that is no database (SQLite finds no database in it) has no writer to hold off
// and is replaced as it is; the result says so. A target in write-ahead logging on a file
// system without shared memory (FAT) is held in exclusive locking mode, as is a source
// there when it is read.
// A target that is a symbolic link stays one: the file it names is replaced; one the user
// may not write is refused (error 70), as is a source he may not read, and a source or
// target that is no regular file (error 75), before anything is copied. A journal or log
// beside either that the user may not read, which SQLite cannot open then, is refused
// naming it (error 70).
// What a copy replaced.
enum class TargetWas { Missing, Database, NoDatabase };
TargetWas CopyDatabase(const QString& source, const QString& target, const CopyOptions& options = {},
                       const BeforeReplace& beforeReplace = {});

// Whether a file opens as a database holding the tables with their columns (a hot
// journal on it is rolled back first); quick, its pages are not read one by one. An empty
// file is no database. A wait on another program using the file goes through wait
// (nullptr: the timeout); given up, it fails as busy, which tells nothing of the file.
bool IsDatabaseWithTables(const QString& path, const RequiredTables& requiredTables, BusyWait* wait = nullptr);

// Brings a database in write-ahead logging (its header says so, or a log lies beside it)
// back to a rollback journal as a copy's target is settled (see CopyDatabase): the log
// taken into the file, nothing left beside it; a program that has it open in write-ahead
// logging is waited for through wait (nullptr: the timeout), and given up, it fails as
// busy. So a question about what the file holds is asked about what stays in it. Any other
// file is left as it is.
void SettleWriteAheadLogging(const QString& path, BusyWait* wait = nullptr);

// Whether a file begins as every SQLite database does (its header's first 16 bytes),
// looked at without SQLite and without waiting on anything at its name: an empty file,
// one that cannot be read or no regular file does not.
bool BeginsAsDatabase(const QString& path);

// Compacts the connection's database into tempPath, checks the result as a copy, and
// puts it in place of the original, which is never removed before its replacement
// is safe. The original is held and settled as a copy's target is, from before it is
// read until the rename, its waits going as the connection's. The same Connection object
// is open on the compacted file afterwards.
void CompactDatabase(Connection& cnn, const QString& tempPath);

// Creates a new database file from a schema script (set-up and tests only);
// an existing file is an error.
void CreateDatabase(const QString& path, const char* schemaSql);
