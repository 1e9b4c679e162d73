#include "platform/database/RequiredTables.h"
#include "platform/database/DbError.h"
#include "platform/runtime/Locale.h"
#include <sqlite3.h>

namespace {

// The texts of the first column of a query with one text parameter, in their order.
QStringList Texts(sqlite3* db, const char* sql, const QString& parameter)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = parameter.toUtf8();
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw DatabaseError(db);
    sqlite3_bind_text(stmt, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    QStringList texts;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        texts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw DatabaseError(db);
    return texts;
}

// What the database's object of that name is ("table", "view"), "" for none.
QString KindOf(sqlite3* db, const QString& name)
{
    return Texts(db, "SELECT type FROM sqlite_master WHERE name=?1 COLLATE NOCASE AND type IN ('table','view')", name)
        .value(0);
}

// The columns of a table as the database declares them; none for a table it lacks.
QStringList ColumnsOf(sqlite3* db, const QString& table)
{
    return Texts(db, "SELECT name FROM pragma_table_info(?1)", table);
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
        // A view of the name reads like the table, but refuses every write.
        const QString kind = KindOf(db, table.name);
        if (kind != QLatin1String("table"))
            return ProgramText("The database lacks the table ", "Der Datenbank fehlt die Tabelle ") + table.name
                   + (kind == QLatin1String("view")
                          ? ProgramText(": what bears its name is a view.", ": was ihren Namen trägt, ist eine Sicht.")
                          : QStringLiteral("."));
        const QStringList columns = ColumnsOf(db, table.name);
        for (const QString& column : table.columns)
            if (!columns.contains(column, Qt::CaseInsensitive))
                return ProgramText("The table ", "Der Tabelle ") + table.name
                       + ProgramText(" lacks the column ", " fehlt die Spalte ") + column + QLatin1Char('.');
    }
    return {};
}
