#pragma once
// The tables a database must hold to be taken for what it is meant to be, with the
// columns the program reads from each.
#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;

struct RequiredTable {
    RequiredTable(QString name, QStringList columns = {}) : name(std::move(name)), columns(std::move(columns)) {}
    QString name;
    QStringList columns;   // none: the table alone is required
};
using RequiredTables = std::vector<RequiredTable>;

// The tables of a schema script with all their columns, in the order asked for: the
// script is run on an empty database in memory and its tables are read back.
RequiredTables TablesOfSchema(const char* schemaSql, const QStringList& tables);

// What the database open on db lacks of the required tables, as a sentence in the
// program's words naming the first table or column missing ("Der Tabelle E1 fehlt die
// Spalte KEN."); "" when nothing. Only a table counts as the table, not a view of its
// name. Names compare without regard to case. An error of the database itself (another
// program holding it up, the wait given up) is thrown.
QString LackOf(sqlite3* db, const RequiredTables& required);
