/*
 * Works on the records of a project database by ID, across a fixed list of nineteen tables with E1
 * first. The table list feeds the schema check, the deletion and the calculation snapshot. Reads
 * by ID bind the ID as a parameter and put only the table name into the query text.
 * MitErgebnisregel places a deletion or an E2 to E5 snapshot around a caller's write, and sets
 * BONEU in A1 when the snapshot changed. KopiereTabelle relies on ID leading each table, which
 * KeineProjektdatenbank checks.
 */
#include "Datensatz.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"
#include "setup/SchemaText.h"
#include <vector>

namespace {

QString RowsOf(const QString& table)
{
    return QStringLiteral("SELECT * FROM [%1] WHERE [ID]=?").arg(table);
}

} // namespace

const QStringList& DatensatzTabellen()
{
    static const QStringList tables = {
        QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3"), QStringLiteral("E4"),
        QStringLiteral("E5"), QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"),
        QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4"),
        QStringLiteral("P5"), QStringLiteral("G0"), QStringLiteral("G1"), QStringLiteral("G2_1"),
        QStringLiteral("G2_2"), QStringLiteral("G3"), QStringLiteral("G4"),
    };
    return tables;
}

const RequiredTables& ProjektTabellen()
{
    // Built on first use and kept for the run: the schema's definitions restricted to the record
    // tables.
    static const RequiredTables tables = TablesOfSchema(projectSchema, DatensatzTabellen());
    return tables;
}

QString KeineProjektdatenbank(Connection& cnn)
{
    // Missing tables or columns are reported first. Only a database that lacks nothing reaches the
    // check of column order.
    const QString lack = LackOf(cnn.handle(), ProjektTabellen());
    if (!lack.isEmpty())
        return lack;
    for (const QString& table : DatensatzTabellen()) {
        const QStringList leading = table == QLatin1String("E1")
            ? QStringList{QStringLiteral("ID"), QStringLiteral("KEN"), QStringLiteral("KOM")}
            : QStringList{QStringLiteral("ID")};
        const auto& columns = cnn.columnsOf(table);
        // Case is ignored, so "id" or "Ken" passes. The first table whose leading names differ is
        // named, e.g. "The columns of table E1 do not begin with ID, KEN, KOM."
        for (int i = 0; i < leading.size(); ++i)
            if (columns[size_t(i)].first.compare(leading[i], Qt::CaseInsensitive) != 0)
                return ProgramText("The columns of table ", "Die Spalten der Tabelle ") + table
                       + ProgramText(" do not begin with ", " beginnen nicht mit ") + leading.join(QStringLiteral(", "))
                       + QLatin1Char('.');
    }
    return {};
}

int32_t NeueDatensatzID(const std::shared_ptr<Connection>& cnn)
{
    Recordset rs;
    rs.Open(QStringLiteral("SELECT MAX([ID]) FROM [E1]"), cnn);
    const Variant highest = rs.Fields(0).Value();
    rs.Close();
    // MAX over an empty E1 is null, which gives 1. With a highest ID of 41, the new ID is 42.
    return highest.isNull() ? 1 : CLng(highest) + 1;
}

void LoescheDatensatz(const std::shared_ptr<Connection>& cnn, int32_t id)
{
    // Commit is reached only after the delete in every table has run; a thrown error skips it.
    Transaction datensatz(cnn);
    for (const QString& table : DatensatzTabellen())
        cnn->Execute(QStringLiteral("DELETE FROM [%1] WHERE [ID]=?").arg(table), {Variant(id)});
    datensatz.Commit();
}

namespace {

// What a calculation of record id reads: its rows of E2 to E5, each led by its table's
// name, ordered by their values, so that the same input gives the same list.
std::vector<std::vector<Variant>> Rechengrundlage(const std::shared_ptr<Connection>& cnn, int32_t id)
{
    std::vector<std::vector<Variant>> rows;
    // Each table's rows are ordered by every column after the first (ID). The same rows therefore
    // come back in the same order, and two snapshots can be compared element by element.
    for (const char* name : {"E2", "E3", "E4", "E5"}) {
        const QString table = QLatin1String(name);
        const auto& columns = cnn->columnsOf(table);
        QStringList order;
        for (size_t i = 1; i < columns.size(); ++i)
            order << QLatin1Char('[') + columns[i].first + QLatin1Char(']');
        Recordset rs;
        rs.Open(RowsOf(table) + QStringLiteral(" ORDER BY ") + order.join(QLatin1Char(',')), {Variant(id)}, cnn);
        for (; !rs.Eof(); rs.MoveNext()) {
            // The table name leads each row, so identical values from two tables do not count as
            // the same row.
            std::vector<Variant> row{Variant(table)};
            for (int i = 1; i < rs.FieldCount(); ++i)
                row.push_back(rs.Fields(i).Value());
            rows.push_back(std::move(row));
        }
        rs.Close();
    }
    return rows;
}

} // namespace

bool MitErgebnisregel(const std::shared_ptr<Connection>& cnn, int32_t id, bool selbst,
                      const std::function<bool()>& schreiben)
{
    std::vector<std::vector<Variant>> grundlage;
    // Only a record saved as itself needs the snapshot from before the write. A record saved under
    // another number first loses whatever rows that number had.
    if (selbst)
        grundlage = Rechengrundlage(cnn, id);
    else
        LoescheDatensatz(cnn, id);
    // A write that declines returns false before any flag is touched, so a cancelled save leaves
    // the result row as it was.
    if (!schreiben())
        return false;
    // The second snapshot is compared with the first. Any changed, added or removed row in E2 to
    // E5 sets BONEU; when id has no A1 row, the update changes nothing.
    if (selbst && Rechengrundlage(cnn, id) != grundlage)
        cnn->Execute(QStringLiteral("UPDATE [A1] SET [BONEU]=true WHERE [ID]=?"), {Variant(id)});
    return true;
}

void AndereAbwaehlen(const std::shared_ptr<Connection>& cnn, int32_t id)
{
    Recordset andere;
    // Every other active record gets AKT false through the cursor, one row at a time.
    andere.Open(QStringLiteral("SELECT * FROM [E1] WHERE [ID]<>? AND [AKT]=true"), {Variant(id)}, cnn);
    for (; !andere.Eof(); andere.MoveNext()) {
        andere.Fields(QStringLiteral("AKT")) = Variant(false);
        andere.Update();
    }
    andere.Close();
}

void KopiereTabelle(const QString& table, const std::shared_ptr<Connection>& quelle, int32_t id,
                    const std::shared_ptr<Connection>& ziel, int32_t newId)
{
    Recordset source;
    source.Open(RowsOf(table), {Variant(id)}, quelle);
    // A source without rows returns before the target is opened, so no column check is made in
    // that case.
    if (source.Eof())
        return;
    QStringList names;
    for (int i = 0; i < source.FieldCount(); ++i)
        names << source.Fields(i).Name().toLower();
    std::vector<std::vector<Variant>> rows;
    for (; !source.Eof(); source.MoveNext()) {
        std::vector<Variant> row;
        for (int i = 0; i < source.FieldCount(); ++i)
            row.push_back(source.Fields(i).Value());
        rows.push_back(std::move(row));
    }
    // All source rows are held in memory, and the source is closed before the target is opened.
    source.Close();

    Recordset target;
    target.Open(RowsOf(table), {Variant(newId)}, ziel);
    QStringList targetNames;
    // Names are lower-cased on both sides, so "ID" and "id" match. Any other difference in name or
    // order throws before a row is added.
    for (int i = 0; i < target.FieldCount(); ++i)
        targetNames << target.Fields(i).Name().toLower();
    // Values go by position, which is only right when both tables agree.
    if (targetNames != names)
        throw VbError(VbErr::DbGeneral,
                      QStringLiteral("Die Tabelle [%1] hat in den beiden Projekten nicht dieselben Spalten.").arg(table));
    for (const auto& row : rows) {
        target.AddNew();
        // The first column is taken as the ID and set to newId; the other columns are copied by
        // position.
        target.Fields(0) = Variant(newId);
        for (size_t i = 1; i < row.size(); ++i)
            target.Fields(int(i)) = row[i];
        target.Update();
    }
    target.Close();
}
