/*
 * Wraps one SQLite handle per Connection, opened from the Data Source of its connection string
 * after the file is checked and its folder is held. Busy handling is either a BusyWait or a
 * timeout, and commit and rollback hooks count the ends of transactions. Transaction nests through
 * one reused savepoint name inside an outer BEGIN. The connection counts the live transactions and
 * keeps a lost-transaction text, so once SQLite ends a transaction early, every further change
 * fails as TransactionLost until the outermost transaction is done. session_ grows with each Open,
 * so transactions begun before a reopen are recognised as stale.
 */
#include "platform/database/Ado.h"
#include "platform/database/AdoSql.h"
#include "platform/database/DatabaseBusy.h"
#include "platform/database/DbError.h"
#include "platform/database/SqlTextFunctions.h"
#include "platform/files/FileOps.h"
#include "platform/files/HeldFolderNames.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>
#include <algorithm>

using namespace ado;

// ==================================================================== Connection

Connection::Connection() : statements_(std::make_unique<StatementCache>()) {}

Connection::~Connection()
{
    // Kept statements are finalised before the handle. sqlite3_close_v2 puts off the real close
    // while any statement is still open.
    statements_->clear();
    if (db_)
        sqlite3_close_v2(db_);
}

// The user, password and options are ignored. An empty string keeps the stored ConnectionString,
// which Reopen relies on.
void Connection::Open(const QString& connectionString, const QString&, const QString&, int)
{
    if (!connectionString.isEmpty())
        ConnectionString = connectionString;
    if (db_)
        throw VbError(VbErr::DbGeneral, QStringLiteral("Die Verbindung ist bereits geöffnet."));
    // "Data Source = d:\p\x.mdb; Persist..." captures "d:\p\x.mdb" up to the semicolon, and the
    // capture is then trimmed.
    static const QRegularExpression source(QStringLiteral(R"(Data Source\s*=\s*([^;]*))"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = source.match(ConnectionString);
    const QString file = m.hasMatch() ? m.captured(1).trimmed() : QString();
    if (file.isEmpty())
        throw VbError(VbErr::DbGeneral, QStringLiteral("Keine Datenquelle in der Verbindungszeichenfolge."));
    // SQLite writes through a link at the file's name.
    RefuseLinksOfOthers(file);
    // SQLite would wait on a named pipe for ever.
    RefuseNoRegularFile(file);
    RefuseNoRegularFilesBeside(file);
    RefuseJournalIntoFileOfManyNames(file);
    // SQLite would take an empty file for an empty database; the program never
    // creates one, so an empty file is no database either.
    const QFileInfo info(file);
    if (info.isFile() && info.size() == 0)
        throw VbError(VbErr::DbGeneral, QStringLiteral("'%1' ist keine gültige Datenbank.").arg(file));

    // Each connection is used by the one thread that opened it, so SQLite need not lock
    // it on every call; nor count its memory (which takes a global lock per allocation).
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)configured;
    // Reached in its folder, walked to and held: no folder renamed or linked on the way later
    // leads SQLite's writes elsewhere.
    HeldFile held = HoldFolderOf(file);
    // The held folder is kept in folders_, so it stays held after Open returns.
    if (held.folder)
        folders_.push_back(std::move(*held.folder));
    sqlite3* db = nullptr;
    int rc = SQLITE_OK;
    // Records the identity of the file that the open reached; fileReplaced compares it with what
    // the path names later.
    const std::optional<FileId> opened = FileOpenedBy(file, [&] {
        // Without SQLITE_OPEN_CREATE, a missing file fails here instead of becoming a new
        // database.
        rc = sqlite3_open_v2(held.name.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             HeldFolderVfs());
    });
    try {
        // db can be null when the open failed, and sqlite3_close_v2 of null does nothing, so the
        // catch below holds for every failure.
        if (rc != SQLITE_OK)
            throw DatabaseError(db, QStringLiteral("'%1'").arg(file));
        // Installed before the probe, so the probe already waits on another program holding the
        // file.
        applyBusyWait(db, file);
        if (RegisterTextFunctions(db) != SQLITE_OK)
            throwDbError(db);
        // The commit hook returns 0, because a nonzero result would turn the commit into a
        // rollback.
        sqlite3_commit_hook(db, [](void* self) { ++static_cast<Connection*>(self)->transactionEnds_; return 0; }, this);
        sqlite3_rollback_hook(db, [](void* self) { ++static_cast<Connection*>(self)->transactionEnds_; }, this);
        // A file that is no database fails here rather than at the first query, and
        // the error names it.
        try {
            Statement probe(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            runToEnd(db, probe.stmt);
        } catch (const VbError&) {
            throw DatabaseError(db, QStringLiteral("'%1'").arg(file));
        }
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    // Members change only after every check has passed, so a failed Open leaves the Connection
    // closed. The new session makes transactions begun before it stale, and their count and lost
    // text start afresh.
    db_ = db;
    path_ = file;
    file_ = opened;
    ++session_;
    transactions_ = 0;
    lost_.clear();
    columnCache_.clear();
}

void Connection::Close()
{
    if (!db_)
        throw VbError(VbErr::ObjectClosed);
    // Kept statements go first; one still borrowed holds the handle until it is let go.
    statements_->clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    // The session is not advanced here; the next Open does that.
    columnCache_.clear();
}

bool Connection::fileReplaced() const
{
    // True when closed, when no file identity was recorded, or when the path now names another
    // file than the one opened.
    return !db_ || !file_ || FileIdOf(path_) != file_;
}

void Connection::Reopen()
{
    // Reopen keeps ConnectionString, because Open with no string reuses it.
    if (db_)
        Close();
    Open();
}

// Applied at once when open; otherwise the next Open installs it.
void Connection::KeepBusyWait(std::shared_ptr<BusyWait> own)
{
    ownWait_ = std::move(own);
    if (db_)
        applyBusyWait(db_, path_);
}

void Connection::SetBusyWait(BusyWait* wait)
{
    busyWait_ = wait;
    if (db_)
        applyBusyWait(db_, path_);
}

void Connection::applyBusyWait(sqlite3* db, const QString& file) const
{
    if (BusyWait* wait = busyWait())
        wait->Install(db, file);
    else
        sqlite3_busy_timeout(db, ConnectionTimeout * 1000);
}

sqlite3* Connection::handle() const
{
    if (!db_)
        throw VbError(VbErr::ObjectClosed);
    return db_;
}

void Connection::Execute(const QString& sql)
{
    Execute(sql, {});
}

void Connection::Execute(const QString& sql, const std::vector<Variant>& params)
{
    // Taken first, so a closed connection raises ObjectClosed before any statement is prepared.
    sqlite3* db = handle();
    Statement st(*this, sql);
    bindAll(db, st.stmt, params);
    run(st.stmt);
}

void Connection::run(sqlite3_stmt* stmt)
{
    sqlite3* db = handle();
    // Statements that end or mark transactions count as read-only: they always run.
    const bool changes = sqlite3_stmt_readonly(stmt) == 0;
    // A change inside a transaction that has ended early fails before it runs.
    if (changes)
        requireTransaction();
    try {
        runToEnd(db, stmt);
    } catch (const DatabaseFailure& e) {
        if (changes)
            transactionFailed(e.text(), e.lasting());
        throw;
    } catch (const VbError& e) {
        if (changes)
            transactionFailed(e.text(), false);
        throw;
    }
}

void Connection::requireTransaction()
{
    if (transactions_ == 0)
        return;
    // Autocommit being on while transactions are counted means SQLite ended the transaction; the
    // first such finding is recorded.
    if (lost_.isEmpty() && sqlite3_get_autocommit(handle()) != 0)
        lost_ = ProgramText("The transaction has ended early.", "Die Transaktion wurde vorzeitig beendet.");
    if (!lost_.isEmpty())
        throw TransactionLost(lost_);
}

void Connection::transactionFailed(const QString& cause, bool lasting)
{
    // Only the first cause is kept, and outside a transaction there is nothing to lose.
    if (transactions_ == 0 || !lost_.isEmpty())
        return;
    const bool ended = sqlite3_get_autocommit(db_) != 0;   // SQLite gave the transaction up
    if (!ended && !lasting)
        return;   // only the statement was undone: the transaction goes on
    // A lasting failure inside a still-open transaction rolls it back, so none of its partial work
    // stays.
    if (!ended)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    lost_ = ProgramText("The changes were taken back: ", "Die Änderungen wurden zurückgenommen: ") + cause;
}

void Connection::transactionDone(uint64_t session)
{
    if (session != session_ || !db_)
        return;   // begun on a session that has ended since
    // lost_ is cleared only when the outermost transaction is done. With two nested transactions,
    // the inner one's end leaves the count at 1 and the text in place.
    if (--transactions_ == 0)
        lost_.clear();
}

const std::vector<std::pair<QString, QString>>& Connection::columnsOf(const QString& table)
{
    // The entries are keyed in lower case, and the lookup ignores case, so "Daten" and "DATEN"
    // share one entry.
    for (const auto& entry : columnCache_)
        if (entry.first.compare(table, Qt::CaseInsensitive) == 0)
            return entry.second;
    const QString key = table.toLower();
    sqlite3* db = handle();
    Statement st(*this, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
    bindValue(db, st.stmt, 1, Variant(table));
    std::vector<std::pair<QString, QString>> columns;
    int rc;
    // Names are lowered so that UpdateRow's duplicate check compares them alike.
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW)
        columns.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 0))).toLower(),
                             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 1))));
    if (rc != SQLITE_DONE)
        throwDbError(db);
    if (columns.empty())
        throwDbError(QStringLiteral("no such table: %1").arg(table));
    columnCache_.emplace_back(key, std::move(columns));
    return columnCache_.back().second;
}

bool Connection::inTransaction() const
{
    return sqlite3_get_autocommit(handle()) == 0;
}

int64_t Connection::totalChanges() const
{
    return sqlite3_total_changes64(handle());
}

bool Connection::UpdateRow(const QString& table, int64_t rowid, const std::vector<std::pair<QString, Variant>>& values,
                           const QString& condition, const std::vector<Variant>& conditionValues)
{
    const auto& columns = columnsOf(table);
    std::vector<QString> names;   // the columns as first named
    std::vector<Variant> params;
    // A column named twice keeps its first place and its last value: ("Wert", 1) then ("WERT", 2)
    // gives one column with 2.
    for (const auto& [name, value] : values) {
        const auto column = std::find_if(columns.begin(), columns.end(), [&](const auto& c) {
            return c.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (column == columns.end())
            throw VbError(VbErr::ItemNotFound);
        // Each value is converted to the kind of the column's declared type.
        Variant converted = convertForColumn(value, kindOf(column->second), name);
        const auto same = std::find(names.begin(), names.end(), column->first);
        if (same != names.end()) {
            params[size_t(same - names.begin())] = std::move(converted);
        } else {
            names.push_back(column->first);
            params.push_back(std::move(converted));
        }
    }
    // Parameter order follows the text: the SET values, then the condition's values, then the
    // rowid last.
    params.insert(params.end(), conditionValues.begin(), conditionValues.end());
    sqlite3* db = handle();
    Statement st(*this, updateText(table, names, condition));
    bindAll(db, st.stmt, params);
    // Binds the last placeholder, the rowid=? that updateText always ends with.
    if (sqlite3_bind_int64(st.stmt, int(params.size()) + 1, rowid) != SQLITE_OK)
        throwDbError(db);
    run(st.stmt);
    // False when no row matched both the rowid and the condition.
    return sqlite3_changes(db) > 0;
}

const QString& Connection::updateText(const QString& table, const std::vector<QString>& columns,
                                      const QString& condition)
{
    // Keys are compared exactly: table, column list in order, and condition.
    for (const UpdateText& u : updateTexts_)
        if (u.table == table && u.columns == columns && u.condition == condition)
            return u.sql;
    QStringList set;
    for (const QString& column : columns)
        set << QLatin1Char('[') + column + QStringLiteral("]=?");
    // Table T, columns a and b, and no condition give "UPDATE [T] SET [a]=?,[b]=? WHERE rowid=?".
    // The condition " WHERE k=?" gives "... SET [a]=?,[b]=? WHERE k=? AND rowid=?", so a condition
    // must carry its own WHERE.
    const QString sql = QStringLiteral("UPDATE [%1] SET %2%3%4rowid=?")
                            .arg(table, set.join(QLatin1Char(',')), condition,
                                 condition.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND "));
    constexpr std::size_t Kept = 16;
    // At most 16 texts are kept, and the oldest goes first.
    if (updateTexts_.size() == Kept)
        updateTexts_.pop_front();
    updateTexts_.push_back({table, columns, condition, sql});
    return updateTexts_.back().sql;
}

namespace {
// One name serves every nesting level: SQLite's ROLLBACK TO and RELEASE act on the most recent
// savepoint of that name.
const QString kSavepoint = QStringLiteral("tremol_nested");

// A transaction needs a connection object: none is the runtime's error 91.
std::shared_ptr<Connection> Required(std::shared_ptr<Connection> connection)
{
    if (!connection)
        throw VbError(VbErr::ObjectNotSet);
    return connection;
}
} // namespace

// The session is taken now, so the transaction can later tell whether its connection was closed or
// reopened.
Transaction::Transaction(std::shared_ptr<Connection> connection, Start start)
    : cnn_(Required(std::move(connection))), session_(cnn_->session())
{
    // A transaction that ended early takes no further part of its work.
    cnn_->requireTransaction();
    // A transaction already open in SQLite makes this one nested. BEGIN IMMEDIATE takes the write
    // lock at once instead of at the first change.
    outer_ = sqlite3_get_autocommit(cnn_->handle()) != 0;
    cnn_->Execute(!outer_                  ? QStringLiteral("SAVEPOINT ") + kSavepoint
                  : start == Start::Writing ? QStringLiteral("BEGIN IMMEDIATE")
                                            : QStringLiteral("BEGIN"));
    // Reached only when the BEGIN or SAVEPOINT succeeded, so a failed start is never counted.
    cnn_->transactionBegun();
}

bool Transaction::alive() const
{
    // The transaction is alive only on the same open session, with no early end recorded, and
    // while SQLite still has a transaction open.
    return cnn_->isOpen() && cnn_->session() == session_ && cnn_->lost_.isEmpty()
           && sqlite3_get_autocommit(cnn_->handle()) == 0;
}

Transaction::~Transaction()
{
    // A transaction that was never committed is taken back when it goes out of scope.
    if (!done_)
        undo();
}

void Transaction::Commit()
{
    if (done_)
        return;
    try {
        // After a close or reopen, the error leads into undo, which finds the transaction stale
        // and only marks it done.
        if (!cnn_->isOpen() || cnn_->session() != session_)
            throw VbError(VbErr::DbGeneral,
                          QStringLiteral("Die Transaktion ist verloren: die Datenbank wurde inzwischen geschlossen."));
        cnn_->requireTransaction();
        // A nested transaction's RELEASE folds its changes into the outer one; only the outer
        // COMMIT writes them.
        cnn_->Execute(outer_ ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + kSavepoint);
    } catch (...) {
        undo();
        throw;
    }
    done_ = true;
    cnn_->transactionDone(session_);
}

void Transaction::Rollback()
{
    if (!done_)
        undo();
}

void Transaction::undo() noexcept
{
    // Marked done first, so the destructor and repeated calls do nothing more.
    done_ = true;
    // A connection closed or reopened meanwhile, or a transaction ended early, has
    // nothing left to take back.
    const bool live = alive();
    // The transaction is counted off whether or not anything can be taken back.
    cnn_->transactionDone(session_);
    if (!live)
        return;
    try {
        if (outer_) {
            cnn_->Execute(QStringLiteral("ROLLBACK"));
        } else {
            // ROLLBACK TO leaves the savepoint open, so RELEASE must follow to end it.
            cnn_->Execute(QStringLiteral("ROLLBACK TO ") + kSavepoint);
            cnn_->Execute(QStringLiteral("RELEASE ") + kSavepoint);
            ++cnn_->transactionEnds_;   // no hook tells of a savepoint's rollback
        }
    } catch (const VbError& e) {
        // Called from destructors, so it cannot raise; SQLite rolls back a transaction
        // it could not finish when the connection closes.
        qWarning("Rollback failed: %s", qPrintable(e.text()));
    }
}

QString JetConnectionString(const QString& path)
{
    // Builds the connection string whose Data Source Open reads.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=") + path
           + QStringLiteral(";Persist Security Info=False");
}

std::shared_ptr<Connection> OpenDatabase(const QString& path)
{
    auto cnn = std::make_shared<Connection>();
    cnn->ConnectionString = JetConnectionString(path);
    cnn->ConnectionTimeout = 30;
    // Opens at once with the 30 s busy timeout. Errors from Open reach the caller, and no
    // connection is returned.
    cnn->Open(QString(), QString(), QString(), -1);
    return cnn;
}
