/*
 * Reads a query's whole result into memory when opened, with the row id in front where the text
 * reads a plain table, so that rows can later be changed or deleted by row id. A Field reads and
 * writes the current row through its recordset: the first assignment to a stored row saves a copy
 * and starts an edit, while AddNew starts a pending row instead. Update writes only the assigned
 * columns, and every move writes what is pending first. Deleted rows stay in the vector flagged
 * and are skipped by moves and counts; an added row is read back from the database only when it is
 * first used.
 */
#include "platform/database/Ado.h"
#include "platform/database/AdoSql.h"
#include "platform/runtime/VbError.h"
#include <QRegularExpression>
#include <sqlite3.h>
#include <optional>

using namespace ado;

namespace {
// Alias of the prepended row id; columnsOf starts after it, so it never becomes a Field.
const char* const RowIdColumn = "__rid";
} // namespace

// ==================================================================== Field

Variant Field::Value() const
{
    // Goes through current(): a closed recordset or a missing or deleted current row throws, a
    // freshly added row is read back first, and during AddNew the pending row is read.
    return rs_->current().values[size_t(index_)];
}

void Field::SetValue(const Variant& v)
{
    Recordset::Row& row = rs_->current();
    const QString& column = rs_->columns_->origins[size_t(index_)];
    // A column that is computed or comes from another table has an empty origin, so only the
    // updatable table's own columns can be written.
    if (rs_->table_.isEmpty() || column.isEmpty())
        throw VbError(VbErr::DbGeneral, QStringLiteral("Das Feld [%1] kann nicht geändert werden.").arg(name_));
    const Variant converted = convertForColumn(v, rs_->columns_->kinds[size_t(index_)], column);
    // Only the first assignment to a stored row copies it into original_, which a failed Update
    // restores; a pending new row needs no copy.
    if (!rs_->adding_ && !rs_->editing_) {
        rs_->original_ = row;
        rs_->editing_ = true;
    }
    row.values[size_t(index_)] = converted;
    // Update writes only the columns marked here, so unassigned ones keep their stored values or
    // the database's defaults.
    rs_->assigned_[size_t(index_)] = true;
}

// ==================================================================== Recordset

void Recordset::requireOpen() const
{
    if (!open_)
        throw VbError(VbErr::ObjectClosed);
}

Recordset::Row& Recordset::current()
{
    requireOpen();
    if (adding_)
        return pending_;
    // A position past either end or on a deleted row has no current record.
    if (pos_ < 0 || pos_ >= long(rows_.size()) || rows_[size_t(pos_)].deleted)
        throw VbError(VbErr::NoCurrentRecord);
    Row& row = rows_[size_t(pos_)];
    // A row added by Update is fetched here by its row id, which brings the values the database
    // filled in.
    if (row.unread) {
        row.values = readRow(row.rowid);
        row.unread = false;
    }
    return row;
}

const Recordset::Row& Recordset::current() const
{
    // Even a const caller can thus cause a database read, when the current row is still unread.
    return const_cast<Recordset*>(this)->current();
}

void Recordset::Open(const QString& sql, std::shared_ptr<Connection> connection, int, int, int)
{
    Open(sql, {}, std::move(connection));
}

namespace {

// Reads columns from first to count (first is 1 when the row id is in front). A column keeps its
// origin only when SQLite reports it as coming straight from the given table, compared without
// regard to case.
std::shared_ptr<const RecordsetColumns> columnsOf(sqlite3_stmt* stmt, int first, int count, const QString& table)
{
    auto columns = std::make_shared<RecordsetColumns>();
    columns->table = table;
    for (int c = first; c < count; ++c) {
        columns->names.push_back(QString::fromUtf8(sqlite3_column_name(stmt, c)));
        const char* decl = sqlite3_column_decltype(stmt, c);
        columns->kinds.push_back(kindOf(decl ? QString::fromUtf8(decl) : QString()));
        const char* origin = sqlite3_column_origin_name(stmt, c);
        const char* originTable = sqlite3_column_table_name(stmt, c);
        const bool own = origin && originTable && QString::fromUtf8(originTable).compare(table, Qt::CaseInsensitive) == 0;
        columns->origins.push_back(own ? QString::fromUtf8(origin) : QString());
    }
    return columns;
}

// Prepares a recordset's text: with the row id in front where it reads a plain table,
// so that its rows can be changed.
sqlite3_stmt* prepareRecordset(sqlite3* db, const QString& sql, unsigned flags, RecordsetPlan& plan)
{
    // first stays 0 unless the row id is actually prepended below.
    plan = RecordsetPlan{updatableTable(sql), 0};
    if (!plan.table.isEmpty()) {
        static const QRegularExpression select(QStringLiteral(R"(^\s*SELECT\s+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        QString withRowId = sql;
        // The pattern is anchored at the start, so only the leading SELECT is replaced: "select a
        // from T" becomes "SELECT rowid AS __rid, a from T".
        withRowId.replace(select, QStringLiteral("SELECT rowid AS %1, ").arg(QLatin1String(RowIdColumn)));
        try {
            sqlite3_stmt* stmt = prepareOne(db, withRowId, flags);
            plan.first = 1;
            return stmt;
        } catch (const VbError&) {
            // Not a plain table (a view, or a table without row ids): read only.
            plan.table.clear();
        }
    }
    // Without a row id every row gets row id 0 and the recordset is read only.
    return prepareOne(db, sql, flags);
}

} // namespace

void Recordset::Open(const QString& sql, const std::vector<Variant>& params, std::shared_ptr<Connection> connection)
{
    // Reopening closes first, dropping any unconfirmed change.
    if (open_)
        Close();
    if (!connection)
        throw VbError(VbErr::ObjectNotSet);
    sqlite3* db = connection->handle();

    // A kept text brings its plan; another is planned and prepared for this once.
    std::optional<Statement> st;
    Connection::StatementCache& cache = connection->statements();
    // Only texts the cache keeps are borrowed or stored; any other statement is prepared for this
    // one Open.
    const bool keep = Connection::StatementCache::keeps(sql);
    RecordsetPlan plan;
    if (auto borrowed = keep ? cache.borrow(sql) : nullptr) {
        plan = borrowed->plan;
        st.emplace(std::move(borrowed));
    } else {
        sqlite3_stmt* stmt = prepareRecordset(db, sql, keep ? SQLITE_PREPARE_PERSISTENT : 0, plan);
        if (keep)
            st.emplace(cache.keep(sql, stmt, plan));
        else
            st.emplace(stmt);
    }
    bindAll(db, st->stmt, params);

    // The first step comes before the columns are read: a statement prepared before a
    // change of the schema is prepared anew by it.
    int rc = sqlite3_step(st->stmt);
    const int first = plan.first;
    const int count = sqlite3_column_count(st->stmt);
    // Columns cached with a kept statement are reused only while its reprepare count matches:
    // cached at 0, a schema change reprepares it on the first step, the count becomes 1, and the
    // columns are read anew.
    const int prepared = sqlite3_stmt_status(st->stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    std::shared_ptr<const RecordsetColumns> columns;
    if (st->kept && st->kept->columns && st->kept->columnsPrepared == prepared)
        columns = st->kept->columns;
    else
        columns = columnsOf(st->stmt, first, count, plan.table);
    if (st->kept) {
        st->kept->columns = columns;
        st->kept->columnsPrepared = prepared;
    }

    std::vector<Row> rows;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st->stmt)) {
        Row row;
        row.rowid = first ? sqlite3_column_int64(st->stmt, 0) : 0;
        row.values.reserve(std::size_t(count - first));
        for (int c = first; c < count; ++c)
            row.values.push_back(readValue(st->stmt, c, columns->kinds[size_t(c - first)]));
        rows.push_back(std::move(row));
    }
    // A failure while stepping throws before any member is set, so the recordset stays closed.
    if (rc != SQLITE_DONE)
        throwDbError(db);

    conn_ = std::move(connection);
    table_ = plan.table;
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    fields_.clear();
    for (size_t i = 0; i < columns_->names.size(); ++i)
        fields_.push_back(Field(this, int(i), columns_->names[i]));
    pos_ = 0;
    open_ = true;
    adding_ = false;
    editing_ = false;
    assigned_.assign(fields_.size(), false);
}

void Recordset::Close()
{
    // Closing a closed recordset throws ObjectClosed.
    requireOpen();
    // Changes not confirmed by Update are dropped, as a cancelled update.
    open_ = false;
    adding_ = false;
    editing_ = false;
    rows_.clear();
    fields_.clear();
    conn_.reset();
}

bool Recordset::Eof() const
{
    requireOpen();
    // While adding there is a current (pending) row, so neither Eof nor Bof holds.
    return !adding_ && pos_ >= long(rows_.size());
}

bool Recordset::Bof() const
{
    requireOpen();
    // With no live row at all this is true, so an empty recordset is both Bof and Eof.
    return !adding_ && (pos_ < 0 || liveRow(0, 1) == long(rows_.size()));
}

void Recordset::writePending()
{
    // A move writes a pending add or edit first; if that write fails, the move does not happen.
    if (adding_ || editing_)
        Update();
}

long Recordset::liveRow(long from, long step) const
{
    // Scans from from by step for a row not deleted: with row 1 of three deleted, liveRow(1, 1)
    // gives 2.
    for (long i = from; i >= 0 && i < long(rows_.size()); i += step)
        if (!rows_[size_t(i)].deleted)
            return i;
    // Running out gives the size going forward and -1 going backward.
    return step > 0 ? long(rows_.size()) : -1;
}

void Recordset::MoveFirst()
{
    requireOpen();
    writePending();
    const long first = liveRow(0, 1);
    if (first == long(rows_.size()))
        throw VbError(VbErr::NoCurrentRecord);
    pos_ = first;
}

void Recordset::MoveNext()
{
    requireOpen();
    writePending();
    if (Eof())
        throw VbError(VbErr::NoCurrentRecord);
    // From a deleted current row this is its successor, which took its place.
    pos_ = liveRow(pos_ + 1, 1);
}

void Recordset::MoveLast()
{
    requireOpen();
    writePending();
    const long last = liveRow(long(rows_.size()) - 1, -1);
    if (last < 0)
        throw VbError(VbErr::NoCurrentRecord);
    pos_ = last;
}

long Recordset::RecordCount() const
{
    requireOpen();
    // Counts rows added by Update too, but not deleted ones.
    long n = 0;
    for (const Row& row : rows_)
        if (!row.deleted)
            ++n;
    return n;
}

Field& Recordset::Fields(const QString& name)
{
    requireOpen();
    // Names mostly come spelt as the columns are: an exact match is looked for first.
    for (Field& f : fields_)
        if (f.Name() == name)
            return f;
    // Falls back to a case-insensitive match; the first such field wins.
    for (Field& f : fields_)
        if (f.Name().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    throw VbError(VbErr::ItemNotFound);
}

Field& Recordset::Fields(int index)
{
    requireOpen();
    if (index < 0 || index >= int(fields_.size()))
        throw VbError(VbErr::ItemNotFound);
    return fields_[size_t(index)];
}

int64_t Recordset::RowId() const
{
    // Without reading the values of a row just added.
    requireOpen();
    // Checks the position itself instead of calling current(), so an unread added row is not
    // fetched.
    if (adding_ || pos_ < 0 || pos_ >= long(rows_.size()) || rows_[size_t(pos_)].deleted)
        throw VbError(VbErr::NoCurrentRecord);
    return rows_[size_t(pos_)].rowid;
}

int Recordset::FieldCount() const
{
    requireOpen();
    return int(fields_.size());
}

void Recordset::AddNew()
{
    requireOpen();
    if (table_.isEmpty())
        throw VbError(VbErr::DbGeneral, QStringLiteral("Diese Datensatzgruppe kann nicht geändert werden."));
    // A failure writing the earlier change propagates and no new row starts.
    if (adding_ || editing_)
        Update();
    pending_ = Row{};
    // Every field starts Null and unassigned, so the insert names only the fields that are set.
    pending_.values.assign(fields_.size(), Variant::Null());
    assigned_.assign(fields_.size(), false);
    adding_ = true;
}

void Recordset::Update()
{
    requireOpen();
    if (!adding_ && !editing_)
        return;
    try {
        sqlite3* db = conn_->handle();
        std::vector<Variant> values;
        for (size_t i = 0; i < fields_.size(); ++i)
            if (assigned_[i])
                values.push_back(current().values[i]);
        const QString& sql = columns_->writeText(adding_, assigned_);
        if (adding_) {
            conn_->Execute(sql, values);
            pending_.rowid = sqlite3_last_insert_rowid(db);
        } else if (!values.empty()) {
            Statement st(*conn_, sql);
            bindAll(db, st.stmt, values);
            // The row id is bound to the parameter after all the values.
            sqlite3_bind_int64(st.stmt, int(values.size()) + 1, current().rowid);
            conn_->run(st.stmt);
            // No row changed means the row id no longer exists in the table.
            if (sqlite3_changes(db) == 0)
                throw VbError(VbErr::DbGeneral, QStringLiteral("Der Datensatz ist nicht mehr vorhanden."));
        }
    } catch (...) {
        // A failed update leaves nothing pending: the row shows what is stored.
        if (editing_)
            rows_[size_t(pos_)] = original_;
        adding_ = false;
        editing_ = false;
        assigned_.assign(fields_.size(), false);
        throw;
    }
    if (adding_) {
        // The new row becomes current; the defaults the database filled in are read
        // with it when it is first asked for (most writers move on without).
        adding_ = false;
        // Marked unread, so the first current() fetches it through readRow.
        pending_.unread = true;
        rows_.push_back(std::move(pending_));
        // The new row becomes current at the end of the vector.
        pos_ = long(rows_.size()) - 1;
    }
    editing_ = false;
    assigned_.assign(fields_.size(), false);
}

std::vector<Variant> Recordset::readRow(int64_t rowid)
{
    // A row that is no longer found reads as all Null rather than as an error.
    std::vector<Variant> values(fields_.size(), Variant::Null());
    sqlite3* db = conn_->handle();
    Statement st(*conn_, columns_->readBackText());
    sqlite3_bind_int64(st.stmt, 1, rowid);
    const int rc = sqlite3_step(st.stmt);
    if (rc == SQLITE_ROW) {
        for (size_t i = 0; i < fields_.size(); ++i)
            values[i] = readValue(st.stmt, int(i), columns_->kinds[i]);
    } else if (rc != SQLITE_DONE) {
        throwDbError(db);
    }
    return values;
}

void Recordset::Delete(int)
{
    requireOpen();
    // A pending new row has no stored row to delete.
    if (adding_)
        throw VbError(VbErr::NoCurrentRecord);
    // current() comes before the table check, so a missing current row is reported first, and an
    // unread row is fetched before it is deleted.
    Row& row = current();
    if (table_.isEmpty())
        throw VbError(VbErr::DbGeneral, QStringLiteral("Diese Datensatzgruppe kann nicht geändert werden."));
    Statement st(*conn_, QStringLiteral("DELETE FROM [%1] WHERE rowid=?").arg(table_));
    sqlite3_bind_int64(st.stmt, 1, row.rowid);
    conn_->run(st.stmt);
    // A pending edit of the deleted row is dropped.
    if (editing_) {
        editing_ = false;
        assigned_.assign(fields_.size(), false);
    }
    // The row stays in the vector and the position does not move, so current() throws
    // NoCurrentRecord until a move; MoveNext then goes to its successor.
    row.deleted = true;
}
