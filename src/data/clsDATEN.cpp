/*
 * Implements a database view: a table, its record's ID column and value, up to three keys, and a
 * connection chosen between the main, the presets and an own database. Every transfer selects the
 * matched rows through the cached DTStatement and then reads or writes one column of them.
 * SPALTESCHREIBEN and SPALTELESEN carry the value and control members, and the grid members move a
 * FlexGrid column. Writers overwrite matched rows in order, add missing ones and delete leftovers.
 * A single write inside a transaction is remembered, so the next one to the same selection updates
 * that row directly.
 */
#include "clsDATEN.h"

#include "platform/dialogs/ErrorGuard.h"
#include "platform/surfaces/FlexGrid.h"
#include "platform/runtime/VbError.h"
#include "platform/runtime/Yield.h"

#include <QDir>
#include <QPointer>
#include <QFileInfo>

// Every member hands its index arguments on unchanged.
#define INDEX_PARAMS                                                                                   \
    const QString &SPI1, OptVariant SPI1W, const QString &SPI2, OptVariant SPI2W, const QString &SPI3, \
        OptVariant SPI3W, const QString &SPI4, OptVariant SPI4W
#define INDEX_ARGS SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, SPI4W
// Packs the eight parameters into the IndexArgs the SQL builders take.
#define INDEXES (IndexArgs{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, SPI4W}})
// The grid members take no value for the fourth column.
#define GRID_PARAMS                                                                                    \
    const QString &SPI1, OptVariant SPI1W, const QString &SPI2, OptVariant SPI2W, const QString &SPI3, \
        OptVariant SPI3W, const QString &SPI4
#define GRID_ARGS SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4
// The counting members, the whole-list read and the grid members take no value for the fourth column.
#define COUNT_INDEXES (IndexArgs{{SPI1, SPI2, SPI3, SPI4}, {SPI1W, SPI2W, SPI3W, {}}})

namespace {

// Title of the guarded members' error boxes and of dataError's message boxes.
const QString DataErrorTitle = QStringLiteral("Datenfehler");

// The error box of a guarded member: "VB-Error: ", OK and Cancel, titled as given.
GuardSpec titled(const QString& title)
{
    GuardSpec spec;
    spec.title = title;
    return spec;
}

// Whether a column name names the same column as another: letter case does not count.
bool names(const QString& column, const QString& other)
{
    return column.compare(other, Qt::CaseInsensitive) == 0;
}

// A value as text in a message: Null reads as nothing, like an empty value.
QString messageText(const Variant& v)
{
    return v.isNull() ? QString() : CStr(v);
}

template <class T>
std::vector<Variant> variants(const std::vector<T>& values)
{
    // Each element becomes one Variant of its own type, so bool, text and number arrays all reach
    // the writer as values.
    return std::vector<Variant>(values.begin(), values.end());
}

// A value read from a column into an array element: element i must exist.
template <class T, class Convert>
std::function<void(size_t, const Variant&)> storeInto(std::vector<T>& array, Convert convert)
{
    // The array is held by reference, so the function must not outlive it; each reader uses it
    // only within its own readArray call.
    return [&array, convert](size_t i, const Variant& v) {
        // Example: with three elements, a fourth row raises a subscript error instead of growing
        // the array.
        if (i >= array.size())
            throw VbError(VbErr::Subscript);
        array[i] = convert(v);
    };
}

// A drop-down list selects its first entry equal to the value (letter case counts) and
// keeps its selection when there is none; other combo boxes take the value as text.
void selectOrSetText(QComboBox& cbo, const Variant& v)
{
    const QString text = CStr(v);
    if (ComboStyle(cbo) != 2) {
        SetComboText(cbo, text);
        return;
    }
    for (int i = 0; i < ListCount(cbo); ++i) {
        if (List(cbo, i) == text) {
            SetListIndex(cbo, i);
            return;
        }
    }
}

} // namespace

std::shared_ptr<clsDATEN> ViewOn(Context& ctx, const QString& table)
{
    // make_shared owns the view from the start, which the writers' weak_from_this().lock() needs
    // in order to hold it.
    auto view = std::make_shared<clsDATEN>(ctx);
    view->ETABELLE(table);
    return view;
}

clsDATEN::clsDATEN(Context& ctx) : ctx_(ctx)
{
    // Each step runs under the guard with the data-error title. The ID is read from the filter's
    // table as it stands during construction; ViewOn sets the view's own table only afterwards.
    // With no active row the ID is 0; of several, the first returned counts.
    Guarded(ctx_.dlg(), titled(DataErrorTitle), [&](Guard& g) {
        Recordset rs;
        g.step([&] { open(rs, ActiveRecordStatement(f_)); });
        if (g.test([&] { return rs.Eof(); })) {
            f_.ESPIDW = 0;
        } else {
            g.step([&] { rs.MoveFirst(); });
            g.step([&] { f_.ESPIDW = CLng(rs.Fields(QStringLiteral("ID")).Value()); });
        }
        g.step([&] { rs.Close(); });
    });
}

void clsDATEN::EBOV(bool value)
{
    // In development mode presets come from the main connection; any choice of source drops an own
    // database.
    source_ = value && !ctx_.developmentMode() ? Source::Presets : Source::Main;
    own_.reset();
}

void clsDATEN::EINFMDB(bool& BOINF, const QString& name)
{
    // The name is kept even when the file is missing or fails to open.
    databaseName_ = name;
    // Example: name X opens PROJEKTSPFAD/PROJEKT/X.mdb in development mode, and
    // DATENBANKPFAD/X.mdb otherwise.
    const QString path = ctx_.developmentMode()
        ? QDir(ctx_.PROJEKTSPFAD).filePath(ctx_.PROJEKT + QLatin1Char('/') + name + QStringLiteral(".mdb"))
        : QDir(ctx_.DATENBANKPFAD).filePath(name + QStringLiteral(".mdb"));
    if (!QFileInfo::exists(path)) {
        // A missing file leaves source and connection unchanged and shows no box.
        BOINF = false;
        return;
    }
    // A database that fails to open leaves the view on its connection.
    std::shared_ptr<Connection> opened;
    Guarded(ctx_.dlg(), titled(QStringLiteral("Datenzugriff - Datenbank ") + name),
            [&](Guard& g) { g.step([&] { opened = OpenDatabase(path); }); });
    BOINF = opened != nullptr;
    if (opened) {
        own_ = std::move(opened);
        source_ = Source::Own;
    }
}

std::shared_ptr<Connection> clsDATEN::connection() const
{
    switch (source_) {
    case Source::Presets: return ctx_.cnnX_V;
    case Source::Own: return own_;
    default: return ctx_.cnnX;   // reached anew each time: compaction reopens it in place
    }
}

void clsDATEN::open(Recordset& rs, const QString& sql) const
{
    rs.Open(sql, connection(), 3, 3, -1);
}

void clsDATEN::open(Recordset& rs, const SqlStatement& statement) const
{
    // The bound form: the statement's values go to its placeholders, not into its text.
    rs.Open(statement.text, statement.values, connection());
}

std::shared_ptr<Recordset> clsDATEN::DT(const QString& SPV, INDEX_PARAMS)
{
    // The recordset is handed back open on the matched rows.
    auto rs = std::make_shared<Recordset>();
    open(*rs, DTStatement_(f_, SPV, INDEXES));
    return rs;
}

std::vector<std::pair<QString, Variant>> clsDATEN::rowValues(const QString& SPV, const Variant& value,
                                                            const IndexArgs& idx, bool adding) const
{
    // Every row written ends as the value, then the ID, the index values and the keys
    // make it. A matched row holds its ID and index values already (it was selected by
    // them): they are written again only where one names the value column, as writing
    // them all would only rewrite the table's index.
    std::vector<std::pair<QString, Variant>> values;
    // An empty text is stored as Null, which SPALTELESEN then leaves out, so the target keeps its
    // value.
    const bool emptyText = value.type() == VarType::String && value.asString().isEmpty();
    values.emplace_back(SPV, emptyText ? Variant::Null() : value);
    if (adding || names(f_.ESPID, SPV))
        values.emplace_back(f_.ESPID, Variant(f_.ESPIDW));
    for (size_t k = 0; k < idx.SPI.size(); ++k)
        if (idx.SPIW[k] && (adding || names(idx.SPI[k], SPV)))
            values.emplace_back(idx.SPI[k], *idx.SPIW[k]);
    // Keys are written only with a value, though a named key with an empty value still takes part
    // in the condition.
    for (size_t k = 0; k < f_.ESPK.size(); ++k)
        if (!f_.ESPK[k].isEmpty() && !f_.ESPKW[k].isEmpty())
            values.emplace_back(f_.ESPK[k], Variant(f_.ESPKW[k]));
    return values;
}

bool clsDATEN::sameSelection(const LastRow& last, const IndexArgs& idx) const
{
    // The same names and the same values, so the same statement: compared without
    // building it.
    const ViewFilter& f = last.filter;
    // The ID value and key values are compared too: another record or key value means another
    // selection.
    if (f.ETABELLE != f_.ETABELLE || f.ESPID != f_.ESPID || f.ESPIDW != f_.ESPIDW || f.ESPK != f_.ESPK
        || f.ESPKW != f_.ESPKW)
        return false;
    for (size_t k = 0; k < idx.SPI.size(); ++k) {
        const std::optional<Variant>& value = idx.SPIW[k];
        const std::optional<Variant>& then = last.idx.SPIW[k];
        // Index columns given without a value are not compared by name, as they add nothing to the
        // condition.
        if (value.has_value() != then.has_value() || (value && (idx.SPI[k] != last.idx.SPI[k] || !(*value == *then))))
            return false;
    }
    return true;
}

bool clsDATEN::rewriteLastRow(const QString& SPV, const Variant& value, const IndexArgs& idx)
{
    if (!lastRow_)
        return false;
    const std::shared_ptr<Connection> cnn = connection();
    const LastRow& last = *lastRow_;
    // Each test rules out that something else touched the rows: another or closed connection, a
    // new session, a transaction ended or not begun, or any change the connection has counted
    // since the remembered write.
    if (!cnn || last.connection.lock() != cnn || !cnn->isOpen() || cnn->session() != last.session
        || !cnn->inTransaction() || cnn->transactionEnds() != last.transactionEnds
        || cnn->totalChanges() != last.changes)
        return false;
    if (!sameSelection(last, idx))
        return false;
    // The row still has to meet the selection: a value that its column converts may
    // have taken it out.
    if (!cnn->UpdateRow(f_.ETABELLE, last.rowid, rowValues(SPV, value, idx, false), last.condition.text,
                        last.condition.values))
        return false;
    // The new count becomes the baseline, so a run of single writes keeps rewriting the same row.
    lastRow_->changes = cnn->totalChanges();
    return true;
}

void clsDATEN::rememberRow(int64_t rowid, const IndexArgs& idx)
{
    const std::shared_ptr<Connection> cnn = connection();
    if (!cnn->inTransaction())
        return;   // outside a transaction another program may change the rows at any time
    // The connection is held weakly, so a remembered row does not keep it alive; the condition is
    // MatchCondition's, with the same values the select bound.
    lastRow_ = LastRow{cnn, cnn->session(), cnn->transactionEnds(), cnn->totalChanges(), f_, idx,
                       MatchCondition(f_, idx), rowid};
}

bool clsDATEN::SPALTESCHREIBEN(const QString& SPV, const std::vector<Variant>& WERTE, const IndexArgs& idx)
{
    // The message loop runs after every row: nothing in use may go away meanwhile.
    const auto keepView = weak_from_this().lock();
    try {
        // At most MaxRows + 1 values, one for each index from 0 to MaxRows.
        if (WERTE.size() > size_t(MaxRows) + 1)
            throw VbError(VbErr::Overflow);
        if (f_.ESPID.isEmpty())
            throw VbError(VbErr::ItemNotFound);   // no row can be given its ID
        // A single value after a single value with the same selection, nothing changed
        // meanwhile: the one matched row is the one written then, and is written again
        // without being looked for.
        if (WERTE.size() == 1 && rewriteLastRow(SPV, WERTE[0], idx)) {
            DoEvents();
            return true;
        }
        // Any other write forgets the remembered row first, so a write that fails half way leaves
        // nothing to rewrite.
        lastRow_.reset();
        Recordset rs;
        open(rs, DTStatement_(f_, SPV, idx));
        int64_t written = 0;
        // Example: three matched rows and two values overwrite the first two rows and delete the
        // third; one matched row and three values overwrite it and add two.
        for (size_t i = 0; i < WERTE.size(); ++i) {
            const bool adding = rs.Eof();
            if (adding)
                rs.AddNew();
            else if (i == 0)
                rs.MoveFirst();
            for (const auto& [column, value] : rowValues(SPV, WERTE[i], idx, adding))
                rs.Fields(column) = value;
            rs.Update();
            // The rowid of the last row written; with a single value it is the row rememberRow
            // keeps.
            written = rs.RowId();
            if (!rs.Eof())
                rs.MoveNext();
            DoEvents();
        }
        // Matched rows beyond the values are deleted, so the selection ends with exactly one row
        // per value.
        while (!rs.Eof()) {
            rs.Delete(1);
            rs.MoveNext();
        }
        rs.Close();
        if (WERTE.size() == 1)
            rememberRow(written, idx);
        return true;
    } catch (const std::exception&) {
        return false;   // the caller reports it
    }
}

bool clsDATEN::SPALTELESEN(const QString& SPV, std::vector<Variant>& WERTE, const IndexArgs& idx)
{
    try {
        Recordset rs;
        open(rs, DTStatement_(f_, SPV, idx));
        if (!rs.Eof()) {
            rs.MoveFirst();
            // Reads at most WERTE.size() rows; with fewer rows, or a Null, the elements keep what
            // the caller put in.
            for (size_t i = 0; i < WERTE.size() && !rs.Eof(); ++i) {
                const Variant value = rs.Fields(SPV).Value();
                if (!value.isNull())
                    WERTE[i] = value;
                rs.MoveNext();
            }
        }
        rs.Close();
        return true;
    } catch (const std::exception&) {
        return false;   // the caller reports it
    }
}

void clsDATEN::dataError(const QString& text) const
{
    ctx_.dlg().MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation, DataErrorTitle);
}

bool clsDATEN::writeSingle(const QString& SPV, const Variant& value, const IndexArgs& idx)
{
    // The writer yields: the view must outlive its report too.
    const auto keepView = weak_from_this().lock();
    if (SPALTESCHREIBEN(SPV, {value}, idx))
        return true;
    dataError(QStringLiteral("Wert ") + messageText(value) + QStringLiteral(" kann nicht in die Spalte ") + SPV
              + QStringLiteral(" der Tabelle ") + f_.ETABELLE + QStringLiteral(" gespeichert werden!"));
    return false;
}

bool clsDATEN::readSingle(const QString& SPV, const IndexArgs& idx, const std::function<void(const Variant&)>& assign)
{
    // One default element: with no row or a Null it reaches assign unchanged, so each assign
    // decides what a missing value becomes.
    std::vector<Variant> WERTE(1);
    if (!SPALTELESEN(SPV, WERTE, idx)) {
        // The message shows whatever had been read before the failure.
        dataError(QStringLiteral("Wert ") + messageText(WERTE[0]) + QStringLiteral(" kann nicht aus der Spalte ") + SPV
                  + QStringLiteral(" der Tabelle ") + f_.ETABELLE + QStringLiteral(" eingelesen werden!"));
        return false;
    }
    assign(WERTE[0]);
    return true;
}

bool clsDATEN::writeArray(const QString& SPV, const std::vector<Variant>& WERTE, const IndexArgs& idx)
{
    const auto keepView = weak_from_this().lock();   // as in writeSingle
    // An array without an element 0 cannot be written.
    if (!WERTE.empty() && SPALTESCHREIBEN(SPV, WERTE, idx))
        return true;
    dataError(QStringLiteral("Werte können nicht in Spalte ") + SPV + QStringLiteral(" der Tabelle ") + f_.ETABELLE
              + QStringLiteral(" gespeichert werden!"));
    return false;
}

bool clsDATEN::readArray(const QString& SPV, const IndexArgs& idx,
                         const std::function<void(size_t, const Variant&)>& store)
{
    // The prefix leads the box's text, ahead of the runtime's error.
    GuardSpec spec = titled(DataErrorTitle);
    spec.prefix = QStringLiteral("Werte der Spalte ") + SPV + QStringLiteral(" der Tabelle ") + f_.ETABELLE
        + QStringLiteral(" können nicht aus der Spalte ") + SPV + QStringLiteral(" eingelesen werden!\nVB-Error: ");
    return Guarded(ctx_.dlg(), spec, [&](Guard& g) {
        Recordset rs;
        g.step([&] { open(rs, DTStatement_(f_, SPV, idx)); });
        if (!g.test([&] { return rs.Eof(); })) {
            g.step([&] { rs.MoveFirst(); });
            // i is the element index; a row holding Null still moves it on and leaves that element
            // unchanged.
            int16_t i = 0;
            do {
                g.step([&] {
                    const Variant value = rs.Fields(SPV).Value();
                    if (!value.isNull())
                        store(size_t(i), value);
                });
                g.step([&] { rs.MoveNext(); });
                g.step([&] {
                    // Once the row for element MaxRows has been handled this step raises overflow,
                    // whether or not more rows follow.
                    if (i == MaxRows)
                        throw VbError(VbErr::Overflow);
                    ++i;
                });
            } while (g.loop([&] { return !rs.Eof(); }));
        }
        g.step([&] { rs.Close(); });
    });
}

bool clsDATEN::DTVCOL(const QString& SPV, std::optional<Collection>& X, INDEX_PARAMS)
{
    try {
        Recordset rs;
        open(rs, DTStatement_(f_, SPV, INDEXES));
        // X is replaced only when rows exist; with none it keeps what it held, possibly no
        // collection at all.
        if (!rs.Eof()) {
            rs.MoveFirst();
            X = Collection{};
            for (; !rs.Eof(); rs.MoveNext()) {
                const Variant value = rs.Fields(SPV).Value();
                if (!value.isNull())
                    X->push_back(value);
            }
        }
        rs.Close();
        return true;
    } catch (const std::exception&) {
        return false;   // a trap without a message
    }
}

bool clsDATEN::DTFMM(const QString& SPV, ComboBox& cboX, const QString& SPI1, OptVariant SPI1W, const QString& SPI2,
                     OptVariant SPI2W, const QString& SPI3, OptVariant SPI3W, const QString& SPI4)
{
    // One fixed message for every error, without its number.
    GuardSpec spec = titled(DataErrorTitle);
    spec.fixedText = QStringLiteral("Werte der Spalte ") + SPV + QStringLiteral(" der Tabelle ") + f_.ETABELLE
        + QStringLiteral(" eingelesen werden!");
    return Guarded(ctx_.dlg(), spec, [&](Guard& g) {
        Recordset rs;
        // The fourth index column's value is dropped, as in the counting members; the combo box is
        // appended to, not cleared.
        g.step([&] { open(rs, DTStatement_(f_, SPV, COUNT_INDEXES)); });
        if (g.test([&] { return !rs.Eof(); })) {
            g.step([&] { rs.MoveFirst(); });
            while (g.loop([&] { return !rs.Eof(); })) {
                g.step([&] {
                    const Variant value = rs.Fields(SPV).Value();
                    if (!value.isNull())
                        AddItem(cboX, CStr(value));
                });
                g.step([&] { rs.MoveNext(); });
            }
        }
        g.step([&] { rs.Close(); });
    });
}

void clsDATEN::count(const QString& title, const IndexArgs& idx, const std::function<void(const Variant&)>& setMINI,
                     const std::function<void(const Variant&)>& setMAXI, const std::function<void(long)>& setAN)
{
    // Rows come ordered by the counted column, so the first holds the smallest value and the last
    // the largest.
    Guarded(ctx_.dlg(), titled(title), [&](Guard& g) {
        Recordset rs;
        g.step([&] { open(rs, INDEXStatement(f_, idx)); });
        // No rows: count and both bounds become 0.
        if (g.test([&] { return rs.Eof(); })) {
            g.step([&] { setAN(0); });
            g.step([&] { setMINI(Variant(int16_t(0))); });
            g.step([&] { setMAXI(Variant(int16_t(0))); });
        } else {
            g.step([&] { rs.MoveFirst(); });
            g.step([&] { setMINI(rs.Fields(0).Value()); });
            g.step([&] { rs.MoveLast(); });
            g.step([&] { setMAXI(rs.Fields(0).Value()); });
            // RecordCount is read after MoveLast.
            g.step([&] { setAN(rs.RecordCount()); });
        }
        g.step([&] { rs.Close(); });
    });
}

void clsDATEN::INDEX(int16_t& MINI, int16_t& MAXI, int16_t& AN, const QString& SPI1, OptVariant SPI1W,
                     const QString& SPI2, OptVariant SPI2W, const QString& SPI3, OptVariant SPI3W, const QString& SPI4)
{
    // Titled "Index"; the count passes through CInt into the short result.
    count(QStringLiteral("Index"), COUNT_INDEXES,
          [&](const Variant& v) { MINI = CInt(v); }, [&](const Variant& v) { MAXI = CInt(v); },
          [&](long n) { AN = CInt(Variant(int32_t(n))); });
}

void clsDATEN::INDEXL(int32_t& MINI, int32_t& MAXI, int32_t& AN, const QString& SPI1, OptVariant SPI1W,
                      const QString& SPI2, OptVariant SPI2W, const QString& SPI3, OptVariant SPI3W, const QString& SPI4)
{
    // Keeps the long results and uses the data-error title.
    count(DataErrorTitle, COUNT_INDEXES,
          [&](const Variant& v) { MINI = CLng(v); }, [&](const Variant& v) { MAXI = CLng(v); },
          [&](long n) { AN = int32_t(n); });
}

void clsDATEN::INDEXV(Variant& MINI, Variant& MAXI, int16_t& AN, const QString& SPI1, OptVariant SPI1W,
                      const QString& SPI2, OptVariant SPI2W, const QString& SPI3, OptVariant SPI3W, const QString& SPI4)
{
    // Hands the bounds on as the column's values, unconverted.
    count(QStringLiteral("Index"), COUNT_INDEXES,
          [&](const Variant& v) { MINI = v; }, [&](const Variant& v) { MAXI = v; },
          [&](long n) { AN = CInt(Variant(int32_t(n))); });
}

void clsDATEN::list(const QString& column, bool AKT, const std::function<void(const Variant&)>& append)
{
    // Not guarded: an error reaches the caller.
    Recordset rs;
    open(rs, ListStatement(f_, column, AKT));
    if (!rs.Eof()) {
        rs.MoveFirst();
        for (; !rs.Eof(); rs.MoveNext())
            append(rs.Fields(0).Value());
    }
    rs.Close();
}

void clsDATEN::LID(std::vector<int32_t>& ID, bool AKT)
{
    std::vector<int32_t> ids;
    // ID is replaced only when rows were found; an empty list leaves the caller's array as it was.
    list(f_.ESPID, AKT, [&](const Variant& v) { ids.push_back(CLng(v)); });
    if (!ids.empty())
        ID = std::move(ids);
}

void clsDATEN::LKEN(std::vector<QString>& KEN, bool AKT)
{
    std::vector<QString> names;
    // KEN values as text, with the same rule for an empty result.
    list(QStringLiteral("KEN"), AKT, [&](const Variant& v) { names.push_back(CStr(v)); });
    if (!names.empty())
        KEN = std::move(names);
}

bool clsDATEN::LOESCHEN(INDEX_PARAMS)
{
    return Guarded(ctx_.dlg(), titled(DataErrorTitle), [&](Guard& g) {
        Recordset rs;
        // Opened on the ID column alone, to learn whether any row matches.
        g.step([&] { open(rs, DTStatement_(f_, f_.ESPID, INDEXES)); });
        // The rows the recordset found go in one statement, rather than one by one; none
        // go when it could not be opened.
        if (g.test([&] { return !rs.Eof(); }) && rs.isOpen()) {
            g.step([&] {
                const SqlStatement remove = DeleteStatement(f_, INDEXES);
                // The DELETE carries the same condition and values as the select, so it removes
                // the rows found there.
                connection()->Execute(remove.text, remove.values);
            });
        }
        g.step([&] { rs.Close(); });
    });
}

bool clsDATEN::IDKRIT(std::vector<int32_t>& IDKR, const QString& SPF1, OptVariant SPF1W, QString& SPO1,
                      const QString& SPF2, OptVariant SPF2W, QString* SPO2, const QString& SPF3, OptVariant SPF3W,
                      QString* SPO3, const QString& SPF4, OptVariant SPF4W, QString* SPO4)
{
    // Operators the caller left out start empty and so become "=" below.
    std::array<Criterion, 4> criteria{Criterion{SPF1, SPF1W, SPO1}, Criterion{SPF2, SPF2W, SPO2 ? *SPO2 : QString()},
                                      Criterion{SPF3, SPF3W, SPO3 ? *SPO3 : QString()},
                                      Criterion{SPF4, SPF4W, SPO4 ? *SPO4 : QString()}};
    bool found = false;
    Guarded(ctx_.dlg(), titled(DataErrorTitle), [&](Guard& g) {
        g.step([&] {
            NormaliseOperators(criteria);
            // The normalised operators go back to the caller's variables, where it passed one, so
            // it sees the operators used.
            SPO1 = criteria[0].SPO;
            for (auto [k, SPO] : {std::pair{1, SPO2}, std::pair{2, SPO3}, std::pair{3, SPO4}})
                if (SPO)
                    *SPO = criteria[size_t(k)].SPO;
        });
        Recordset rs;
        g.step([&] { open(rs, IDKRITStatement(f_.ETABELLE, criteria)); });
        if (!g.test([&] { return rs.Eof(); })) {
            // found reports rows, not a completed run: a failure while reading the IDs still
            // returns true.
            found = true;
            std::vector<int32_t> ids;
            g.step([&] { rs.MoveFirst(); });
            while (g.loop([&] { return !rs.Eof(); })) {
                g.step([&] { ids.push_back(CLng(rs.Fields(QStringLiteral("ID")).Value())); });
                g.step([&] { rs.MoveNext(); });
            }
            // IDKR is replaced only when rows were found.
            IDKR = std::move(ids);
        }
        g.step([&] { rs.Close(); });
    });
    return found;
}
bool clsDATEN::DFTCV(const QString& SPV, const CheckBox& chkX, INDEX_PARAMS)
{
    // Each DFT member writes one control's state into one row through writeSingle; here the check
    // box's value.
    return writeSingle(SPV, Variant(CheckValue(chkX)), INDEXES);
}

bool clsDATEN::DFTCC(const QString& SPV, const CheckBox& chkX, INDEX_PARAMS)
{
    return writeSingle(SPV, Variant(chkX.text()), INDEXES);
}

bool clsDATEN::DFTIS(const QString& SPV, const ListBox& lstX, INDEX_PARAMS)
{
    return writeSingle(SPV, Variant(List(lstX, ListIndex(lstX))), INDEXES);
}

bool clsDATEN::DFTIL(const QString& SPV, const ListBox& lstX, INDEX_PARAMS)
{
    // The selection's position, as a short.
    return writeSingle(SPV, Variant(int16_t(ListIndex(lstX))), INDEXES);
}

bool clsDATEN::DFTLC(const QString& SPV, const Label& lblX, INDEX_PARAMS)
{
    return writeSingle(SPV, Variant(lblX.text()), INDEXES);
}

bool clsDATEN::DFTLI(const QString& SPV, const Label& lblX, INDEX_PARAMS)
{
    return writeSingle(SPV, Variant(LabelIndex(lblX)), INDEXES);
}

bool clsDATEN::DFTMT(const QString& SPV, const ComboBox& cboX, INDEX_PARAMS)
{
    return writeSingle(SPV, Variant(ComboText(cboX)), INDEXES);
}

bool clsDATEN::DFTML(const QString& SPV, const ComboBox& cboX, INDEX_PARAMS)
{
    return writeSingle(SPV, Variant(int16_t(ListIndex(cboX))), INDEXES);
}

bool clsDATEN::DFTMS(const QString& SPV, const ComboBox& cboX, INDEX_PARAMS)
{
    // With nothing selected an empty Variant is written.
    return writeSingle(SPV, ListIndex(cboX) >= 0 ? Variant(List(cboX, ListIndex(cboX))) : Variant(), INDEXES);
}

bool clsDATEN::DFTOV(const QString& SPV, const OptionButton& optX, INDEX_PARAMS)
{
    return writeSingle(SPV, Variant(OptionValue(optX)), INDEXES);
}

bool clsDATEN::DFTOC(const QString& SPV, const OptionButton& optX, INDEX_PARAMS)
{
    return writeSingle(SPV, Variant(optX.text()), INDEXES);
}

bool clsDATEN::DFTTT(const QString& SPV, const TextBox& txtX, INDEX_PARAMS)
{
    // A value DTFTT stored when loading goes back unchanged in place of the box's text, whenever
    // LoadedValue yields one.
    return writeSingle(SPV, LoadedValue(txtX).value_or(Variant(txtX.text())), INDEXES);
}

bool clsDATEN::DTFCV(const QString& SPV, CheckBox& chkX, INDEX_PARAMS)
{
    // Each DTF member reads one row's value into a control through readSingle; here the check
    // box's value through CInt.
    return readSingle(SPV, INDEXES, [&](const Variant& v) { SetCheckValue(chkX, CInt(v)); });
}

bool clsDATEN::DTFCC(const QString& SPV, CheckBox& chkX, INDEX_PARAMS)
{
    return readSingle(SPV, INDEXES, [&](const Variant& v) { chkX.setText(CStr(v)); });
}

bool clsDATEN::DTFIS(const QString& SPV, ListBox& lstX, INDEX_PARAMS)
{
    // Adds the value as an entry; the list is not cleared first.
    return readSingle(SPV, INDEXES, [&](const Variant& v) { AddItem(lstX, CStr(v)); });
}

bool clsDATEN::DTFIL(const QString& SPV, ListBox& lstX, INDEX_PARAMS)
{
    // Sets the position only when the list has entries.
    return readSingle(SPV, INDEXES, [&](const Variant& v) { if (ListCount(lstX) > 0) SetListIndex(lstX, CInt(v)); });
}

bool clsDATEN::DTFLC(const QString& SPV, Label& lblX, INDEX_PARAMS)
{
    return readSingle(SPV, INDEXES, [&](const Variant& v) { lblX.setText(CStr(v)); });
}

bool clsDATEN::DTFM(const QString& SPV, ComboBox& cboX, INDEX_PARAMS)
{
    return readSingle(SPV, INDEXES, [&](const Variant& v) { SetComboText(cboX, CStr(v)); });
}

bool clsDATEN::DTFML(const QString& SPV, ComboBox& cboX, INDEX_PARAMS)
{
    return readSingle(SPV, INDEXES, [&](const Variant& v) { if (ListCount(cboX) > 0) SetListIndex(cboX, CInt(v)); });
}

bool clsDATEN::DTFMS(const QString& SPV, ComboBox& cboX, INDEX_PARAMS)
{
    return readSingle(SPV, INDEXES, [&](const Variant& v) { AddItem(cboX, CStr(v)); });
}

bool clsDATEN::DTFMT(const QString& SPV, ComboBox& cboX, INDEX_PARAMS)
{
    return readSingle(SPV, INDEXES, [&](const Variant& v) { selectOrSetText(cboX, v); });
}

bool clsDATEN::DTFOV(const QString& SPV, OptionButton& optX, INDEX_PARAMS)
{
    return readSingle(SPV, INDEXES, [&](const Variant& v) { SetOptionValue(optX, CBool(v)); });
}

bool clsDATEN::DTFOC(const QString& SPV, OptionButton& optX, INDEX_PARAMS)
{
    return readSingle(SPV, INDEXES, [&](const Variant& v) { optX.setText(CStr(v)); });
}

bool clsDATEN::DTFTT(const QString& SPV, TextBox& txtX, INDEX_PARAMS)
{
    return readSingle(SPV, INDEXES, [&](const Variant& v) {
        txtX.setText(CStr(v));
        if (!v.isEmpty())   // no row, or Null: nothing stored to keep
            SetLoadedValue(txtX, v);
    });
}

bool clsDATEN::DFTC(const QString& SPV, const CheckBox& chkX, INDEX_PARAMS)
{
    // The short names are aliases: value for check and option buttons, selected text for lists,
    // caption for labels, text for combo and text boxes.
    return DFTCV(SPV, chkX, INDEX_ARGS);
}

bool clsDATEN::DFTI(const QString& SPV, const ListBox& lstX, INDEX_PARAMS)
{
    return DFTIS(SPV, lstX, INDEX_ARGS);
}

bool clsDATEN::DFTL(const QString& SPV, const Label& lblX, INDEX_PARAMS)
{
    return DFTLC(SPV, lblX, INDEX_ARGS);
}

bool clsDATEN::DFTM(const QString& SPV, const ComboBox& cboX, INDEX_PARAMS)
{
    return DFTMT(SPV, cboX, INDEX_ARGS);
}

bool clsDATEN::DFTO(const QString& SPV, const OptionButton& optX, INDEX_PARAMS)
{
    return DFTOV(SPV, optX, INDEX_ARGS);
}

bool clsDATEN::DFTT(const QString& SPV, const TextBox& txtX, INDEX_PARAMS)
{
    return DFTTT(SPV, txtX, INDEX_ARGS);
}

bool clsDATEN::DTFC(const QString& SPV, CheckBox& chkX, INDEX_PARAMS)
{
    return DTFCV(SPV, chkX, INDEX_ARGS);
}

bool clsDATEN::DTFI(const QString& SPV, ListBox& lstX, INDEX_PARAMS)
{
    return DTFIS(SPV, lstX, INDEX_ARGS);
}

bool clsDATEN::DTFL(const QString& SPV, Label& lblX, INDEX_PARAMS)
{
    return DTFLC(SPV, lblX, INDEX_ARGS);
}

bool clsDATEN::DTFO(const QString& SPV, OptionButton& optX, INDEX_PARAMS)
{
    return DTFOV(SPV, optX, INDEX_ARGS);
}

bool clsDATEN::DTFT(const QString& SPV, TextBox& txtX, INDEX_PARAMS)
{
    return DTFTT(SPV, txtX, INDEX_ARGS);
}

bool clsDATEN::DVTA(const QString& SPV, VbDate DTM, INDEX_PARAMS)
{
    // The DVT members write one plain value; the DTV members below read one back with the matching
    // runtime conversion.
    return writeSingle(SPV, Variant(DTM), INDEXES);
}

bool clsDATEN::DVTB(const QString& SPV, bool BO, INDEX_PARAMS)
{
    return writeSingle(SPV, Variant(BO), INDEXES);
}

bool clsDATEN::DVTT(const QString& SPV, const QString& TXT, INDEX_PARAMS)
{
    return writeSingle(SPV, Variant(TXT), INDEXES);
}

bool clsDATEN::DVTI(const QString& SPV, int16_t I, INDEX_PARAMS)
{
    return writeSingle(SPV, Variant(I), INDEXES);
}

bool clsDATEN::DVTL(const QString& SPV, int32_t L, INDEX_PARAMS)
{
    return writeSingle(SPV, Variant(L), INDEXES);
}

bool clsDATEN::DVTS(const QString& SPV, float ZAHL, INDEX_PARAMS)
{
    return writeSingle(SPV, Variant(ZAHL), INDEXES);
}

bool clsDATEN::DVTD(const QString& SPV, double ZAHL, INDEX_PARAMS)
{
    return writeSingle(SPV, Variant(ZAHL), INDEXES);
}

bool clsDATEN::DVTV(const QString& SPV, const Variant& WERT, INDEX_PARAMS)
{
    return writeSingle(SPV, WERT, INDEXES);
}

bool clsDATEN::DVTBF(const QString& SPV, const std::vector<bool>& BO, INDEX_PARAMS)
{
    // Array writers: an empty array is refused with the data-error box.
    return writeArray(SPV, variants(BO), INDEXES);
}

bool clsDATEN::DVTTF(const QString& SPV, const std::vector<QString>& TXT, INDEX_PARAMS)
{
    return writeArray(SPV, variants(TXT), INDEXES);
}

bool clsDATEN::DVTIF(const QString& SPV, const std::vector<int16_t>& ZAHLEN, INDEX_PARAMS)
{
    return writeArray(SPV, variants(ZAHLEN), INDEXES);
}

bool clsDATEN::DVTSF(const QString& SPV, const std::vector<float>& ZAHLEN, INDEX_PARAMS)
{
    return writeArray(SPV, variants(ZAHLEN), INDEXES);
}

bool clsDATEN::DVTVF(const QString& SPV, const std::vector<bool>& FELD, INDEX_PARAMS)
{
    // Takes a bool array and writes it as DVTBF does.
    return DVTBF(SPV, FELD, INDEX_ARGS);
}

bool clsDATEN::DTVA(const QString& SPV, VbDate& DATUM, INDEX_PARAMS)
{
    return readSingle(SPV, INDEXES, [&](const Variant& v) { DATUM = CDate(v); });
}

bool clsDATEN::DTVB(const QString& SPV, bool& BO, INDEX_PARAMS)
{
    return readSingle(SPV, INDEXES, [&](const Variant& v) { BO = CBool(v); });
}

bool clsDATEN::DTVT(const QString& SPV, QString& TXT, INDEX_PARAMS)
{
    return readSingle(SPV, INDEXES, [&](const Variant& v) { TXT = CStr(v); });
}

bool clsDATEN::DTVI(const QString& SPV, int16_t& I, INDEX_PARAMS)
{
    return readSingle(SPV, INDEXES, [&](const Variant& v) { I = CInt(v); });
}

bool clsDATEN::DTVL(const QString& SPV, int32_t& L, INDEX_PARAMS)
{
    return readSingle(SPV, INDEXES, [&](const Variant& v) { L = CLng(v); });
}

bool clsDATEN::DTVS(const QString& SPV, float& ZAHL, INDEX_PARAMS)
{
    return readSingle(SPV, INDEXES, [&](const Variant& v) { ZAHL = CSng(v); });
}

bool clsDATEN::DTVD(const QString& SPV, double& ZAHL, INDEX_PARAMS)
{
    return readSingle(SPV, INDEXES, [&](const Variant& v) { ZAHL = CDbl(v); });
}

bool clsDATEN::DTVV(const QString& SPV, Variant& WERT, INDEX_PARAMS)
{
    return readSingle(SPV, INDEXES, [&](const Variant& v) { WERT = v; });
}

bool clsDATEN::DTVAF(const QString& SPV, std::vector<VbDate>& DATUM, INDEX_PARAMS)
{
    // Array readers store through storeInto: elements the rows do not reach, or whose value is
    // Null, keep their contents.
    return readArray(SPV, INDEXES, storeInto(DATUM, CDate));
}

bool clsDATEN::DTVBF(const QString& SPV, std::vector<bool>& BO, INDEX_PARAMS)
{
    return readArray(SPV, INDEXES, storeInto(BO, CBool));
}

bool clsDATEN::DTVTF(const QString& SPV, std::vector<QString>& ZAHLEN, INDEX_PARAMS)
{
    return readArray(SPV, INDEXES, storeInto(ZAHLEN, CStr));
}

bool clsDATEN::DTVIF(const QString& SPV, std::vector<int16_t>& ZAHLEN, INDEX_PARAMS)
{
    return readArray(SPV, INDEXES, storeInto(ZAHLEN, CInt));
}

bool clsDATEN::DTVSF(const QString& SPV, std::vector<float>& ZAHLEN, INDEX_PARAMS)
{
    return readArray(SPV, INDEXES, storeInto(ZAHLEN, CSng));
}

bool clsDATEN::DTVVF(const QString& SPV, std::vector<Variant>& ZAHLEN, INDEX_PARAMS)
{
    // Variants are stored unconverted.
    return readArray(SPV, INDEXES, storeInto(ZAHLEN, [](const Variant& v) { return v; }));
}

// ---------------------------------------------------------------- grid columns

GuardSpec clsDATEN::gridSpec(const QString& SPV, const FlexGrid& msgFLX, const QString& SPNR,
                             const QString& done) const
{
    GuardSpec spec = titled(DataErrorTitle);
    // done is the word the message ends on, for written or read in; the grid is named by its
    // Index.
    spec.prefix = QStringLiteral("Werte der Spalte ") + SPV + QStringLiteral(" der Tabelle ") + f_.ETABELLE
        + QStringLiteral(" können nicht in die Spalte ") + SPNR + QStringLiteral("\nder FlexGrid-Tabelle ")
        + CStr(Variant(msgFLX.Index())) + QLatin1Char(' ') + done + QStringLiteral(" werden!\nVB-Error: ");
    return spec;
}

bool clsDATEN::DFTF(const QString& SPV, const FlexGrid& msgFLX, const QString& SPNR, GRID_PARAMS,
                    std::optional<int> ZEILEN)
{
    // The message loop runs after every row: nothing in use may go away meanwhile.
    const auto keepView = weak_from_this().lock();
    // The grid members never use a fourth index value.
    const IndexArgs idx = COUNT_INDEXES;
    // OK in the box goes on with the other rows, but a column with a row left out was
    // not written: the result says so, so that a save is not taken for complete.
    bool failed = false;
    const GuardSpec box = gridSpec(SPV, msgFLX, SPNR, QStringLiteral("geschrieben"));
    const bool completed = Guarded(ctx_.dlg(), box, [&](Guard& g) {
        // The grid's values are taken first, so that the rows need not reach back into it.
        std::optional<std::vector<Variant>> values;
        g.step([&] {
            // SPNR holds the grid column as text, converted to a number.
            const int col = CInt(Variant(SPNR));
            std::vector<Variant> column;
            // A disabled grid gives an empty column: no row is written, and every matched row is
            // deleted below.
            if (msgFLX.Enabled()) {
                // Example: Rows 5 and FixedRows 1 give four data rows by default; ZEILEN 0 or 5
                // raises a subscript error.
                const int count = ZEILEN.value_or(msgFLX.Rows() - msgFLX.FixedRows());
                if (count < 1 || count > msgFLX.Rows() - msgFLX.FixedRows())
                    throw VbError(VbErr::Subscript);
                if (count > MaxRows)
                    throw VbError(VbErr::Overflow);
                for (int j = 0; j < count; ++j) {
                    const int row = msgFLX.FixedRows() + j;
                    // A value DTFF loaded into the cell goes back as loaded; otherwise the trimmed
                    // text, with an empty cell stored as Null.
                    if (const auto loaded = msgFLX.LoadedValue(row, col)) {
                        column.push_back(*loaded);
                        continue;
                    }
                    const QString text = Trim(msgFLX.TextMatrix(row, col));
                    column.push_back(text.isEmpty() ? Variant::Null() : Variant(text));
                }
            }
            values = std::move(column);
        });
        // A failed read of the grid ends the write before the table is touched, and the result is
        // false.
        failed = !values;
        if (!values)
            return;
        Recordset rs;
        g.step([&] { open(rs, DTStatement_(f_, SPV, idx)); });
        // Rows are overwritten, added and deleted as in SPALTESCHREIBEN, but each step is guarded
        // on its own, and ID, index values and keys are written on every row, keys even with an
        // empty value.
        for (size_t j = 0; j < values->size(); ++j) {
            g.step([&] {
                if (rs.Eof())
                    rs.AddNew();
                else if (j == 0)
                    rs.MoveFirst();
            });
            g.step([&] { rs.Fields(SPV) = (*values)[j]; });
            g.step([&] {
                if (!f_.ESPID.isEmpty())
                    rs.Fields(f_.ESPID) = Variant(f_.ESPIDW);
            });
            g.step([&] {
                // Only the first three index columns; COUNT_INDEXES carries no fourth value.
                for (size_t k = 0; k < 3; ++k)
                    if (!idx.SPI[k].isEmpty() && idx.SPIW[k])
                        rs.Fields(idx.SPI[k]) = *idx.SPIW[k];
            });
            g.step([&] {
                for (size_t k = 0; k < f_.ESPK.size(); ++k)
                    if (!f_.ESPK[k].isEmpty())
                        rs.Fields(f_.ESPK[k]) = Variant(f_.ESPKW[k]);
            });
            g.step([&] { rs.Update(); });
            g.step([&] {
                if (!rs.Eof())
                    rs.MoveNext();
            });
            DoEvents();
        }
        while (g.loop([&] { return !rs.Eof(); })) {
            g.step([&] { rs.Delete(1); });
            g.step([&] { rs.MoveNext(); });
        }
        g.step([&] { rs.Close(); });
        // Picks up any step that failed, even where OK in the box let the write go on.
        failed = g.failed();
    });
    return completed && !failed;
}

bool clsDATEN::DFTFM(const QString& SPV, const FlexGrid& msgFLX, const QString& SPNR, GRID_PARAMS,
                     std::optional<int> ZEILEN)
{
    return DFTF(SPV, msgFLX, SPNR, GRID_ARGS, ZEILEN);
}

bool clsDATEN::DTFF(const QString& SPV, FlexGrid& msgFLX, const QString& SPNR, GRID_PARAMS, int16_t ZNR)
{
    const auto keepView = weak_from_this().lock();
    // The grid belongs to a window: after a yield it is reached only if it still exists.
    const QPointer<FlexGrid> held(&msgFLX);
    auto grid = [&]() -> FlexGrid& {
        if (!held)
            throw VbError(VbErr::ObjectNotSet);
        return *held;
    };
    const IndexArgs idx = COUNT_INDEXES;
    return Guarded(ctx_.dlg(), gridSpec(SPV, msgFLX, SPNR, QStringLiteral("eingelesen")), [&](Guard& g) {
        std::optional<int> col;
        // A column text that is no number ends the read after its box, before the table is opened.
        g.step([&] { col = CInt(Variant(SPNR)); });
        if (!col)
            return;
        Recordset rs;
        g.step([&] { open(rs, DTStatement_(f_, SPV, idx)); });
        // No rows: the grid takes the fixed rows' colour and is disabled, which DFTF later reads
        // as an empty column.
        if (g.test([&] { return rs.Eof(); })) {
            g.step([&] { grid().setBackColor(grid().BackColorFixed()); });
            g.step([&] { grid().setEnabledFlag(false); });
        } else {
            g.step([&] { grid().setBackColor(WindowBackgroundColor()); });
            g.step([&] { grid().setEnabledFlag(true); });
            // Moved to the last row before RecordCount is read, then back to the first for
            // reading.
            g.step([&] { rs.MoveLast(); });
            int16_t row = 0;
            // Example: with FixedRows 1, ZNR 0 or 1 starts at row 1, and ZNR 3 at row 4.
            g.step([&] { row = ZNR <= grid().FixedRows() ? int16_t(grid().FixedRows()) : CInt(Variant(int32_t(ZNR + 1))); });
            g.step([&] {
                // Example: Rows 5, start row 1 and six records leave four rows, fewer than six, so
                // Rows becomes 7.
                if (grid().Rows() - row < rs.RecordCount())
                    grid().setRows(CInt(Variant(int32_t(row + rs.RecordCount()))));
            });
            g.step([&] { rs.MoveFirst(); });
            while (g.loop([&] { return !rs.Eof(); })) {
                g.step([&] {
                    // Field 0 is the value column, which DTStatement lists first.
                    const Variant value = rs.Fields(0).Value();
                    // A Null leaves the cell as it was.
                    if (!value.isNull()) {
                        grid().setTextMatrix(row, *col, CStr(value));
                        // The loaded value lets DFTF write back the stored value rather than its
                        // displayed text.
                        grid().setLoadedValue(row, *col, value);
                    }
                });
                g.step([&] { rs.MoveNext(); });
                // The window may close here; grid() then raises object-not-set at the next step.
                DoEvents();
                g.step([&] { row = CInt(Variant(int32_t(row + 1))); });
            }
        }
        g.step([&] { rs.Close(); });
    });
}

bool clsDATEN::DTFFM(const QString& SPV, FlexGrid& msgFLX, const QString& SPNR, GRID_PARAMS)
{
    // ZNR 0 starts at the first row after the fixed ones.
    return DTFF(SPV, msgFLX, SPNR, GRID_ARGS, 0);
}
