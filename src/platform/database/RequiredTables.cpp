#include "platform/database/RequiredTables.h"
#include "platform/database/DbError.h"
#include "platform/runtime/Locale.h"
#include <sqlite3.h>

namespace {

// The columns of a table as the database declares them; none for a table it lacks.
QStringList ColumnsOf(sqlite3* db, const QString& table)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray name = table.toUtf8();
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &stmt, nullptr) != SQLITE_OK)
        throw DatabaseError(db);
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    QStringList columns;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw DatabaseError(db);
    return columns;
}

} // namespace

RequiredTables TablesOfSchema(const char* schemaSql, const QStringList& tables)
{
    sqlite3* db = nullptr;
    RequiredTables result;
    try {
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || sqlite3_exec(db, schemaSql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DatabaseError(db);
        for (const QString& table : tables) {
            const QStringList columns = ColumnsOf(db, table);
            if (columns.isEmpty())
                throw VbError(VbErr::Internal, QStringLiteral("no such table in the schema: ") + table);
            result.emplace_back(table, columns);
        }
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
    return result;
}

QString LackOf(sqlite3* db, const RequiredTables& required)
{
    for (const RequiredTable& table : required) {
        const QStringList columns = ColumnsOf(db, table.name);
        if (columns.isEmpty())
            return ProgramText("The database lacks the table ", "Der Datenbank fehlt die Tabelle ") + table.name
                   + QLatin1Char('.');
        for (const QString& column : table.columns)
            if (!columns.contains(column, Qt::CaseInsensitive))
                return ProgramText("The table ", "Der Tabelle ") + table.name
                       + ProgramText(" lacks the column ", " fehlt die Spalte ") + column + QLatin1Char('.');
    }
    return {};
}
