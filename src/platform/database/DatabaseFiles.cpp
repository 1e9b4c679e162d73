#include "platform/database/DatabaseFiles.h"
#include "platform/database/DatabaseBusy.h"
#include "platform/database/DbError.h"
#include "platform/files/FileOps.h"
#include "platform/files/FileState.h"
#include "platform/files/HeldFolderNames.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString JournalOf(const QString& path)
{
    return path + QStringLiteral("-journal");
}

// A file the user may not read, refused as such: SQLite would only say that it cannot
// open the database.
void RefuseUnreadable(const QString& path)
{
    if (!MayRead(path))
        throw VbError(VbErr::PermissionDenied, VbErrorText(VbErr::PermissionDenied) + QStringLiteral(": ") + path
                                                   + QStringLiteral("\r\n")
                                                   + ProgramText("You may not read the file.", "Sie dürfen die Datei nicht lesen."));
}

// A raw SQLite handle for the file routines, closed when it goes out of scope.
class Handle {
public:
    Handle(const QString& path, int flags, int timeoutSeconds = 30, BusyWait* wait = nullptr)
        : path_(path), flags_(flags), timeoutSeconds_(timeoutSeconds), wait_(wait)
    {
        Open();
    }
    ~Handle() { sqlite3_close_v2(db_); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    sqlite3* get() const { return db_; }

    // The connection's first read, of the schema: false where the file is no database (as
    // SQLite finds it, after rolling back a hot journal), any other failure thrown naming
    // about. A file in write-ahead logging whose file system gives no shared memory for the
    // log's index (FAT, some shares) is opened anew in exclusive locking mode, which keeps
    // that index in the process's own memory: the connection then holds the file to itself,
    // as a writer does, until it closes.
    bool ReadSchema(const QString& about)
    {
        int rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (WithoutSharedMemory(sqlite3_extended_errcode(db_))) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
            Open();
            rc = sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_NOTADB)
            return false;
        if (rc != SQLITE_OK)
            Fail(about);
        return true;
    }

    void Exec(const char* sql, const QString& about) const
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(about);
    }
    // Runs sql, which needs the file to itself, once no other connection has it open: SQLite
    // gives up at once where it does not, and this waits as SQLite's own waits on the handle
    // go (through its wait, or within its timeout).
    void ExecAlone(const char* sql, const QString& about) const
    {
        QElapsedTimer waited;
        waited.start();
        for (int turn = 0;; ++turn) {
            const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK)
                return;
            const bool again = (rc & 0xff) == SQLITE_BUSY
                               && (wait_ ? wait_->Turn(turn)
                                         : (sqlite3_sleep(20), waited.elapsed() < timeoutSeconds_ * 1000));
            if (!again)
                Fail(about);
        }
    }
    [[noreturn]] void Fail(const QString& about) const
    {
        // A journal or log beside the file that the user may not read stops SQLite, which
        // names the database: that file is named instead.
        // So does one that is no regular file (put there since the open looked).
        if ((sqlite3_extended_errcode(db_) & 0xff) == SQLITE_CANTOPEN && !ShowsNothingBeside(path_)) {
            RefuseNoRegularFilesBeside(path_);
            for (const QString& beside : FilesBeside(path_))
                if (EntryExists(beside))
                    RefuseUnreadable(beside);
        }
        throw DatabaseError(db_, about);
    }

private:
    static bool WithoutSharedMemory(int extendedCode)
    {
        return extendedCode == SQLITE_IOERR_SHMOPEN || extendedCode == SQLITE_IOERR_SHMSIZE
               || extendedCode == SQLITE_IOERR_SHMMAP || extendedCode == SQLITE_IOERR_SHMLOCK;
    }
    void Open()
    {
        if (!ShowsNothingBeside(path_)) {
            RefuseNoRegularFilesBeside(path_);
            RefuseJournalIntoFileOfManyNames(path_);
        }
        // Reached in its folder held (see Connection::Open), for as long as this handle lives.
        if (!held_)
            held_.emplace(HoldFolderOf(path_));
        if (sqlite3_open_v2(held_->name.toUtf8().constData(), &db_, flags_, HeldFolderVfs()) != SQLITE_OK) {
            // A failed open still allocates a handle: take its message, then free it.
            const DatabaseFailure error = DatabaseError(db_, path_);
            sqlite3_close_v2(db_);
            db_ = nullptr;
            throw error;
        }
        if (wait_)
            wait_->Install(db_, path_);
        else
            sqlite3_busy_timeout(db_, timeoutSeconds_ * 1000);
    }

    std::optional<HeldFile> held_;
    sqlite3* db_ = nullptr;
    QString path_;
    int flags_;
    int timeoutSeconds_;
    BusyWait* wait_;
};

[[noreturn]] void NoDatabase(const QString& path)
{
    throw VbError(VbErr::DbGeneral, path + QStringLiteral(": ")
                                        + ProgramText("The file is no valid database.",
                                                      "Die Datei ist keine gültige Datenbank."));
}

// Whether a connection has its file in write-ahead logging, as the file stands now: read
// first, as SQLite learns it from the file (a hot journal is rolled back then).
bool InWriteAheadLogging(sqlite3* db, const QString& about)
{
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK
              && sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK
              && sqlite3_step(stmt) == SQLITE_ROW;
    const bool wal = ok && QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "wal";
    sqlite3_finalize(stmt);
    if (!ok)
        throw DatabaseError(db, about);
    return wal;
}

enum class Check { TablesOnly, Full };

// The check a copy passes before it may replace anything: SQLite's full integrity check
// (every page, and every index against its table: the quick check leaves the indexes
// out, and a damaged index gives wrong answers without an error), and the tables and
// columns the caller needs. Failures name the file the copy was made from.
void CheckSound(const QString& path, const RequiredTables& requiredTables, const QString& reportAs, Check check,
                BusyWait* wait = nullptr)
{
    Handle db(path, SQLITE_OPEN_READONLY, 30, wait);
    sqlite3_stmt* stmt = nullptr;
    // The first fault is enough to refuse the file.
    bool ok = sqlite3_prepare_v2(db.get(),
                                 check == Check::Full ? "PRAGMA integrity_check(1)" : "SELECT 'ok' FROM sqlite_master",
                                 -1, &stmt, nullptr) == SQLITE_OK;
    const int rc = ok ? sqlite3_step(stmt) : SQLITE_ERROR;
    ok = rc == SQLITE_DONE
         || (rc == SQLITE_ROW && QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok");
    sqlite3_finalize(stmt);
    if (!ok)
        NoDatabase(reportAs);
    const QString lack = LackOf(db.get(), requiredTables);
    if (!lack.isEmpty())
        throw VbError(VbErr::DbGeneral, reportAs + QStringLiteral(": ") + lack);
}

void RemoveWithJournal(const QString& path)
{
    QFile::remove(path);
    QFile::remove(JournalOf(path));
}

// The file a copy replaces, held against other writers as a writer of its own holds it
// (SQLite's lock for writing), from before the caller's last check until the new file has
// taken its place: nothing another program writes there meanwhile is lost with it. What
// SQLite keeps beside it belongs to it, and would be read as the new file's own (a hot
// journal rolled back into it, a log read over it): a hot journal is rolled back into the
// old file, a log taken into it (a program that still has it open in write-ahead logging,
// and would write on into a log beside a file it no longer belongs to, is waited for as a
// writer), the file goes back to a rollback journal, and nothing is left beside the name.
// A writer's transaction under way is waited for (as long as the timeout allows, or the
// user through wait). When that cannot be done, nothing is replaced. A file that is no
// database (damaged by a share, overwritten by a crashed program), as SQLite finds it
// after rolling back a hot journal, has no writer to hold off: it is replaced as it is.
class OldFileHeld {
public:
    OldFileHeld(const QString& file, int timeoutSeconds, BusyWait* wait)
    {
        const QString journal = JournalOf(file);
        // Only a file there is an interrupted write's journal: anything else (a folder, a
        // link) is refused in its own words, naming it once.
        struct stat entry {};
        const bool interrupted = ::lstat(NativePath(journal).constData(), &entry) == 0 && S_ISREG(entry.st_mode);
        try {
            if (QFileInfo::exists(file)) {
                old_.emplace(file, SQLITE_OPEN_READWRITE, timeoutSeconds, wait);
                if (old_->ReadSchema(file)) {
                    Hold(file);
                    was_ = TargetWas::Database;
                } else {
                    old_.reset();
                    was_ = TargetWas::NoDatabase;
                }
            }
            // What is left now is no other writer's (a journal kept after a commit, the
            // files of one without its database): removed, so that nothing takes it for
            // the new file's.
            for (const QString& beside : FilesBeside(file))
                if (EntryExists(beside) && !QFile::remove(beside))
                    throw VbError(VbErr::PermissionDenied,
                                  VbErrorText(VbErr::PermissionDenied) + QStringLiteral(": ") + beside);
        } catch (const VbError& e) {
            if (!interrupted)
                throw;
            // The journal of a transaction another program has under way is no
            // interrupted write's.
            if (OtherUseOf(file) == OtherUse::Writing)
                throw VbError(e.number(), file + QStringLiteral(": ")
                                              + ProgramText("Another program is writing the database.",
                                                            "Ein anderes Programm schreibt in die Datenbank."));
            throw VbError(e.number(), journal + QStringLiteral(": ")
                                          + ProgramText("The journal of an interrupted write cannot be taken back "
                                                        "into its database and removed:\r\n",
                                                        "Das Journal eines abgebrochenen Schreibvorgangs kann nicht in "
                                                        "seine Datenbank zurückgespielt und entfernt werden:\r\n")
                                          + e.text());
        }
    }
    ~OldFileHeld()
    {
        if (old_)
            sqlite3_exec(old_->get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    OldFileHeld(const OldFileHeld&) = delete;
    OldFileHeld& operator=(const OldFileHeld&) = delete;
    TargetWas was() const { return was_; }

private:
    void Hold(const QString& file)
    {
        // Another program may put the file back into write-ahead logging between the
        // change and the lock: the lock is then that of its log alone, and taken anew.
        for (;;) {
            if (InWriteAheadLogging(old_->get(), file))
                old_->ExecAlone("PRAGMA journal_mode=DELETE", file);
            old_->Exec("BEGIN IMMEDIATE", file);
            if (!InWriteAheadLogging(old_->get(), file))
                return;
            old_->Exec("ROLLBACK", file);
        }
    }

    std::optional<Handle> old_;
    TargetWas was_ = TargetWas::Missing;
};

// A copy of a database in write-ahead logging says so in its header (the file format's
// bytes 18 and 19), and whoever opened it would make a log beside it, a check of it too,
// which leaves the log behind: the copy, which nobody has open yet, is marked a database
// with a rollback journal, as SQLite marks one that leaves write-ahead logging.
void MarkRollbackJournal(const QString& partial, const QString& file)
{
    const int fd = ::open(NativePath(partial).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    char version[2] = {};
    const char rollback[2] = {1, 1};
    const bool ok = fd >= 0 && ::pread(fd, version, 2, 18) == 2
                    && (version[0] != 2 || ::pwrite(fd, rollback, 2, 18) == 2);
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw VbError(VbErr::FileAccess, file + QStringLiteral(": ") + WriteFailureText(error));
}

// The check of a new copy. One that reads back damaged while the file it was copied from
// is sound was damaged on its way: the file system of the target's folder is named, not
// the source. Otherwise the source's fault is told, naming it.
void CheckCopy(const QString& partial, const QString& source, const QString& file,
               const RequiredTables& requiredTables)
{
    try {
        CheckSound(partial, requiredTables, source, Check::Full);
    } catch (const VbError&) {
        CheckSound(source, requiredTables, source, Check::Full);
        throw VbError(VbErr::DbGeneral,
                      file + QStringLiteral(": ")
                          + ProgramText("The new copy of the file reads back damaged: the file system of its folder "
                                        "returned it otherwise than it was written. The file ",
                                        "Die neue Kopie der Datei ist beim Zurücklesen beschädigt: das Dateisystem "
                                        "ihres Ordners hat sie anders zurückgegeben, als sie geschrieben wurde. Die "
                                        "Datei ")
                          + source
                          + ProgramText(", which it was copied from, is sound.", ", aus der sie kopiert wurde, ist unversehrt."));
    }
}

// A database file's header, looked at without SQLite and without waiting on anything at its
// name; empty for a file shorter than that, one that cannot be read or no regular file.
// Through a descriptor of its own, for a file this process does not hold (closing it would
// give up SQLite's locks there).
constexpr int HeaderSize = 100;
QByteArray HeaderOf(const QString& path)
{
    const int fd = OpenWithoutWaiting(NativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char bytes[HeaderSize] = {};
    struct stat st {};
    const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::pread(fd, bytes, HeaderSize, 0) == HeaderSize;
    ::close(fd);
    return read ? QByteArray(bytes, HeaderSize) : QByteArray();
}

// Whether a header begins as every SQLite database does (its first 16 bytes).
bool IsDatabaseHeader(const QByteArray& header)
{
    static const char magic[16] = "SQLite format 3";   // its last byte a NUL
    return header.size() == HeaderSize && header.startsWith(QByteArray(magic, sizeof magic));
}

} // namespace

TargetWas CopyDatabase(const QString& source, const QString& target, const CopyOptions& options,
                       const BeforeReplace& beforeReplace)
{
    RefuseNoRegularFile(source);
    RefuseNoRegularFile(target);
    const QFileInfo info(source);
    // A link to nothing: the file missing is the one it names.
    if (!info.isFile())
        throw VbError(VbErr::FileNotFound, VbErrorText(VbErr::FileNotFound) + QStringLiteral(": ")
                                               + (info.isSymLink() ? LinkedFile(source) : source));
    RefuseUnreadable(source);
    if (info.size() == 0)
        NoDatabase(source);
    const QString file = FileToReplace(target);
    const QString partial = NewPartial(file);
    // The new file is the user's own, written whole before its rename: SQLite is shown
    // nothing beside it, so that nobody's entry at its journal's or log's names is read,
    // followed, waited on or in the way.
    const NothingBeside alone(partial);
    try {
        {
            // Read-write, so that a hot journal of an interrupted write is rolled back.
            Handle from(source, SQLITE_OPEN_READWRITE, options.timeoutSeconds, options.sourceWait);
            if (!from.ReadSchema(source))
                from.Fail(source);
            // The new file, made empty beside the target, is opened without following a
            // link and written without a journal: nothing else is made in a folder that
            // others may write, and a copy cut short is thrown away as a whole.
            Handle to(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, options.timeoutSeconds);
            to.Exec("PRAGMA journal_mode=OFF", file);
            sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
            if (!backup)
                to.Fail(file);
            // One step copies everything in one transaction; a source locked by a writer
            // for longer than the timeout is reported, not waited for forever.
            sqlite3_backup_step(backup, -1);
            if (sqlite3_backup_finish(backup) != SQLITE_OK)
                to.Fail(file);
        }
        MarkRollbackJournal(partial, file);
        // On the disk before the last steps, which may hold up others (a save's lock), so
        // that the sync in place is left only its permissions to write; checked as the
        // file system gives it back then.
        SyncFile(partial);
        CheckCopy(partial, source, file, options.requiredTables);
        if (beforeReplace.takeLock)
            beforeReplace.takeLock(partial);
        const OldFileHeld old(file, options.timeoutSeconds, options.targetWait);
        if (beforeReplace.lastCheck)
            beforeReplace.lastCheck(partial);
        PutInPlace(partial, file);
        return old.was();
    } catch (...) {
        // It never had a journal: what lies at that name is somebody else's.
        QFile::remove(partial);
        throw;
    }
}

bool IsDatabaseWithTables(const QString& path, const RequiredTables& requiredTables, BusyWait* wait)
{
    try {
        if (QFileInfo(path).size() == 0)
            return false;
        Handle(path, SQLITE_OPEN_READWRITE, 30, wait).Exec("SELECT count(*) FROM sqlite_master", path);
        CheckSound(path, requiredTables, path, Check::TablesOnly, wait);
        return true;
    } catch (const VbError&) {
        // Whichever read the wait held up, the file was in another program's hands.
        if (wait && wait->GivenUp())
            throw DatabaseFailure(ShownPath(path) + QStringLiteral(": ") + KnownDatabaseCause(SQLITE_BUSY, 0), true);
        return false;
    }
}

void SettleWriteAheadLogging(const QString& path, BusyWait* wait)
{
    const QByteArray header = HeaderOf(path);
    const bool logging = header.size() == HeaderSize && (header[18] == 2 || header[19] == 2);
    if (IsDatabaseHeader(header) && (logging || EntryExists(path + QStringLiteral("-wal"))))
        const OldFileHeld settled(path, 30, wait);
}

bool BeginsAsDatabase(const QString& path)
{
    return IsDatabaseHeader(HeaderOf(path));
}

void CompactDatabase(Connection& cnn, const QString& tempPath)
{
    const QString original = cnn.path();
    if (QFileInfo::exists(tempPath) && !QFile::remove(tempPath))
        throw VbError(VbErr::PermissionDenied, VbErrorText(VbErr::PermissionDenied) + QStringLiteral(": ") + tempPath);
    // A connection that has the file in write-ahead logging keeps it from going back to a
    // rollback journal: the connection's own is closed while the file is taken to be held.
    if (InWriteAheadLogging(cnn.handle(), original))
        cnn.Close();
    try {
        // Held from before the compaction reads it until the compacted file has its name,
        // its waits on another program going as the connection's.
        const OldFileHeld old(original, cnn.ConnectionTimeout, cnn.busyWait());
        if (!cnn.isOpen())
            cnn.Reopen();
        cnn.Execute(QStringLiteral("VACUUM INTO ?"), {Variant(tempPath)});
        // The compacted file must pass the check before it replaces anything.
        CheckSound(tempPath, {}, tempPath, Check::Full);
        SyncFile(tempPath);
        cnn.Close();
        // rename() replaces the original in one step; on failure the original stays.
        PutInPlace(tempPath, original);
    } catch (...) {
        RemoveWithJournal(tempPath);
        if (!cnn.isOpen())
            cnn.Reopen();
        throw;
    }
    cnn.Reopen();
}

void CreateDatabase(const QString& path, const char* schemaSql)
{
    // Made here, never over what exists nor through a link planted at its name; SQLite
    // then writes the empty file (and, where it cannot be made, says why).
    const int fd = CreateNewFile(path, 0644);
    if (fd < 0 && errno == EEXIST)
        throw VbError(VbErr::DbGeneral, ProgramText("The file exists already: ", "Die Datei besteht bereits: ") + path);
    if (fd >= 0)
        ::close(fd);
    try {
        Handle db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        db.Exec("PRAGMA journal_mode=DELETE", path);
        db.Exec("BEGIN", path);
        db.Exec(schemaSql, path);
        db.Exec("COMMIT", path);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}
