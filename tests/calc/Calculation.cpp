/*
 * Test helpers that store the record under ID, run the calculation on the project, and read its
 * results back from A2, A3 and A1. Calculate builds clsBERECHNEN on the project's context.
 * CalculatedWithoutABox runs it and then reads the project's dialog boxes, so any box the run
 * raised turns into the failure text. StoreInOneCommit first looks up ID in E1 to choose between
 * replacing only the input and storing the whole record.
 */
#include "Calculation.h"
#include "calc/clsBERECHNEN.h"
#include "platform/database/Ado.h"

std::ostream& operator<<(std::ostream& os, const Row& r)
{
    return os << "(" << r.K << "," << r.key2 << "," << r.index << ": " << r.X << "," << r.Z << "," << r.WH << ","
              << r.WV << ")";
}

std::vector<Row> ResultRows(TempProject& p, const char* table)
{
    // Only the exact name "A2" picks the A2 query; any other table name reads A3.
    const bool a2 = QLatin1String(table) == QLatin1String("A2");
    // The column order fills Row as (K, key2, index, ...), and ORDER BY K, index, key2 gives the
    // order that tests compare against.
    const QString sql = a2 ? QStringLiteral("SELECT K, OU, I4, X, Z, WH, WV FROM A2 WHERE ID = %1 ORDER BY K, I4, OU")
                           : QStringLiteral("SELECT K, I5I, I5, X, Z, WH, WV FROM A3 WHERE ID = %1 ORDER BY K, I5, I5I");
    Recordset rs;
    rs.Open(sql.arg(ID), p.cnnX());
    std::vector<Row> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
        rows.push_back({CInt(rs.Fields(0).Value()), CInt(rs.Fields(1).Value()), CInt(rs.Fields(2).Value()),
                        CSng(rs.Fields(3).Value()), CSng(rs.Fields(4).Value()), CSng(rs.Fields(5).Value()),
                        CSng(rs.Fields(6).Value())});
    }
    rs.Close();
    return rows;
}

std::array<float, 4> BaseComponents(TempProject& p)
{
    Recordset rs;
    rs.Open(QStringLiteral("SELECT WHL, WVL, WHR, WVR FROM A1 WHERE ID = %1").arg(ID), p.cnnX());
    std::array<float, 4> r{};
    for (int i = 0; i < 4; ++i)
        r[i] = CSng(rs.Fields(i).Value());
    rs.Close();
    return r;
}

bool Calculate(TempProject& p)
{
    clsBERECHNEN calc(p.ctx());
    return calc.BERECHNUNG();
}

testing::AssertionResult CalculatedWithoutABox(TempProject& p)
{
    const bool calculated = Calculate(p);
    const std::vector<MsgBoxRequest> boxes = p.dialogs().boxes();
    if (calculated && boxes.empty())
        return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    // The message starts with the run's outcome, then lists each box's title and text.
    failure << (calculated ? "calculated" : "not calculated");
    for (const MsgBoxRequest& box : boxes)
        failure << ", box " << box.title.toStdString() << ": " << box.text.toStdString();
    return failure;
}

testing::AssertionResult StoredAndCalculated(TempProject& p, const Record& r)
{
    StoreRecord(p, ID, r);
    return CalculatedWithoutABox(p);
}

void StoreInOneCommit(TempProject& p, const Record& r)
{
    Recordset rs;
    rs.Open(QStringLiteral("SELECT ID FROM E1 WHERE ID = %1").arg(ID), p.cnnX());
    // A row in E1 for ID means the record exists, so only its input is replaced.
    const bool stored = !rs.Eof();
    rs.Close();
    Transaction store(p.cnnX());
    if (stored)
        StoreInput(p, ID, r);
    else
        StoreRecord(p, ID, r);
    // Both storing paths run inside one transaction, so this single commit covers every row they
    // write.
    store.Commit();
}
