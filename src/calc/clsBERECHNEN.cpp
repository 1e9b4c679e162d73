#include "clsBERECHNEN.h"
#include "Geometry.h"
#include "InputMessage.h"
#include "RecordCalculation.h"
#include "SingleMath.h"
#include "data/clsDATEN.h"
#include "platform/runtime/App.h"
#include "platform/dialogs/ErrorGuard.h"

namespace {

// The run's own error box is titled so.
const QString RunLabel = QStringLiteral("Auswerten/Neuberechnen");

}

clsBERECHNEN::clsBERECHNEN(Context& ctx) : ctx_(ctx) {}

clsBERECHNEN::~clsBERECHNEN() = default;

bool clsBERECHNEN::BERECHNUNG()
{
    ctx_.progress(0);
    bool result = false;
    run_ = ctx_;
    try {
        auto view = [this](const char* table) { return ViewOn(run_, QString::fromLatin1(table)); };
        E2_ = view("E2");
        E3_ = view("E3");
        E4_ = view("E4");
        E5_ = view("E5");
        A1_ = view("A1");
        A2_ = view("A2");
        A3_ = view("A3");
        result = Calculate();
    } catch (const RoutineError& e) {
        RuntimeError(e.routine(), e);
    } catch (const VbError& e) {
        RuntimeError(RunLabel, e);
    }
    E2_.reset();
    E3_.reset();
    E4_.reset();
    E5_.reset();
    A1_.reset();
    A2_.reset();
    A3_.reset();
    run_ = Context{};
    return result;
}

bool clsBERECHNEN::Calculate()
{
    if (!ReadInput())
        return false;
    // Everything is checked and computed before the first write.
    const std::variant<Refusal, RecordResults> run = CalculateRecord(in_, rowsL_, rowsR_);
    if (const Refusal* refusal = std::get_if<Refusal>(&run))
        return Refuse(*refusal);
    const RecordResults& results = std::get<RecordResults>(run);
    return WriteResults(results.base, results.rows);
}

bool clsBERECHNEN::ReadInput()
{
    if (!ReadLevel("ZGWLS", LeftSide, in_.ZGWLS) || !ReadLevel("ZGWRS", RightSide, in_.ZGWRS))
        return false;
    // The k-value of the first layer boundary belongs to no section above it: it may be empty.
    const ListSpec layers{*E3_, "I1", 2, InputListName::Layers, {"Z", "z"}, {"KF", "kf"}, false, true};
    const ListSpec flowLine{*E4_, "I2", 1, InputListName::FlowLine, {"Z", "z"}, {"X", "x"}, true, false};
    const ListSpec structure{*E5_, "I3", 1, InputListName::Structure, {"Z", "z"}, {"X", "x"}, true, false};
    QStringList layerRows;   // named only by the checks of the layers themselves
    // The groups in their fixed order: the first failing one is reported, and
    // nothing of a later group is read.
    return ReadList(layers, LeftSide, in_.L.ZS, in_.L.KFS, layerRows)
        && ReadList(layers, RightSide, in_.R.ZS, in_.R.KFS, layerRows)
        && ReadList(flowLine, LeftSide, in_.L.ZST, in_.L.XST, rowsL_.flowLine)
        && ReadList(flowLine, RightSide, in_.R.ZST, in_.R.XST, rowsR_.flowLine)
        && ReadList(structure, LeftSide, in_.L.ZB, in_.L.XB, rowsL_.structure)
        && ReadList(structure, RightSide, in_.R.ZB, in_.R.XB, rowsR_.structure);
}

bool clsBERECHNEN::ReadLevel(const char* column, int16_t K, float& level)
{
    // A level saved empty would be computed as z = 0, a plausible wrong result.
    Variant value;
    if (!E2_->DTVV(QString::fromLatin1(column), value))
        return false;
    if (value.isEmpty())
        return Refuse(InputRefusal(InputMessageOpening(InputListName::Level, K), QStringLiteral("der Wert z fehlt")));
    level = CSng(value);
    return true;
}

bool clsBERECHNEN::ReadList(const ListSpec& spec, int16_t K, std::vector<float>& first,
                            std::vector<float>& second, QStringList& rows)
{
    const QString index = QString::fromLatin1(spec.index);
    const QString side = QStringLiteral("K");
    int16_t MINI = 0, MAXI = 0, AN = 0;
    spec.view.INDEX(MINI, MAXI, AN, side, Variant(K), index);
    const QString list = InputMessageOpening(spec.group, K);
    if (AN < spec.minimumRows) {
        Refuse({list + QLatin1Char('!'), InputErrorTitle});
        return false;
    }
    if (!NameRowsAndCheckValues(spec, K, AN, list, rows))
        return false;
    // One element per row in running-number order, so that numbering with gaps or
    // starting above 0 adds no stray elements.
    first.assign(AN, 0.0f);
    second.assign(AN, 0.0f);
    return spec.view.DTVSF(QString::fromLatin1(spec.column1.name), first, side, Variant(K), index)
        && spec.view.DTVSF(QString::fromLatin1(spec.column2.name), second, side, Variant(K), index);
}

bool clsBERECHNEN::NameRowsAndCheckValues(const ListSpec& spec, int16_t K, int16_t AN, const QString& list, QStringList& rows)
{
    // A row stored without a value (a window saved unfinished, an import, an edit from
    // outside) would be computed as if it held 0, and a slip no soil can have as if it
    // were one: both are refused, naming the row by its running number and the column
    // as the input window titles it.
    const QString index = QString::fromLatin1(spec.index);
    const QString side = QStringLiteral("K");
    const size_t count = size_t(AN);
    std::vector<Variant> numbers(count), first(count), second(count);
    if (!spec.view.DTVVF(index, numbers, side, Variant(K), index)
        || !spec.view.DTVVF(QString::fromLatin1(spec.column1.name), first, side, Variant(K), index)
        || !spec.view.DTVVF(QString::fromLatin1(spec.column2.name), second, side, Variant(K), index))
        return false;
    rows.clear();
    for (size_t i = 0; i < count; ++i)
        rows << (numbers[i].isEmpty() ? CStr(Variant(int32_t(i))) : CStr(numbers[i]));
    const auto row = [&](size_t i) { return rows[qsizetype(i)]; };
    for (size_t i = 0; i < count; ++i) {
        const bool needs2 = i > 0 || spec.firstRowNeedsColumn2;
        if (first[i].isEmpty() && second[i].isEmpty())
            return Refuse(InputRefusal(list, QStringLiteral("die Zeile %1 ist leer").arg(row(i))));
        const char* missing = first[i].isEmpty()            ? spec.column1.title
                              : second[i].isEmpty() && needs2 ? spec.column2.title
                                                              : nullptr;
        if (missing)
            return Refuse(InputRefusal(list,
                          QStringLiteral("in der Zeile %1 fehlt der Wert %2").arg(row(i), QLatin1String(missing))));
        if (!spec.layers)
            continue;
        // Layers grow downward from the first boundary, and no soil lets water through
        // at a negative rate (k = 0, a section that loses no head, stays allowed).
        if (i > 0 && CSng(first[i]) < CSng(first[i - 1]))
            return Refuse(InputRefusal(list,
                          QStringLiteral("die Schichtkote der Zeile %1 (z = %2) liegt über der der Zeile %3 (z = %4)")
                              .arg(row(i), CStr(first[i]), row(i - 1), CStr(first[i - 1]))));
        if (i > 0 && CSng(second[i]) < 0.0f)
            return Refuse(InputRefusal(list, QStringLiteral("in der Zeile %1 ist der Wert %2 negativ")
                                    .arg(row(i), QLatin1String(spec.column2.title))));
    }
    return true;
}

bool clsBERECHNEN::Refuse(const Refusal& refusal)
{
    run_.dlg().MsgBox(refusal.text, MsgButtons::OK, MsgIcon::None, refusal.title);
    return false;
}

void clsBERECHNEN::RuntimeError(const QString& routine, const VbError& e)
{
    GuardSpec spec;
    spec.title = routine;
    spec.prefix = QStringLiteral("VB-Fehler:");
    // Whatever the answer, the run ends: its values would be incomplete.
    ShowErrorBox(run_.dlg(), spec, e);
}

bool clsBERECHNEN::WriteResults(const BaseCorners& base, const std::vector<SectionRow>& rows)
{
    // One transaction: a failed write leaves the earlier results as they were, and
    // the thousands of single-column writes are not each committed to disk.
    Transaction transaction(run_.cnnX);
    if (!WriteAll(base, rows))
        return false;
    transaction.Commit();
    return true;
}

bool clsBERECHNEN::WriteAll(const BaseCorners& base, const std::vector<SectionRow>& rows)
{
    // Rows of an earlier, longer run would otherwise stay and be shown as current.
    if (!A2_->LOESCHEN() || !A3_->LOESCHEN())
        return false;
    if (!A1_->DVTS(QStringLiteral("WHL"), base.WHL) || !A1_->DVTS(QStringLiteral("WVL"), base.WVL)
        || !A1_->DVTS(QStringLiteral("WHR"), base.WHR) || !A1_->DVTS(QStringLiteral("WVR"), base.WVR))
        return false;
    // Writing the rows is most of the run: the bar moves on to where the page takes over.
    ProgressSpan bar(run_, 0.0f, 15.0f, rows.size());
    for (const SectionRow& row : rows) {
        if (!WriteRow(row))
            return false;
        bar.next();
    }
    return true;
}

bool clsBERECHNEN::WriteRow(const SectionRow& row)
{
    clsDATEN& view = row.horizontal ? *A3_ : *A2_;
    const QString key2 = row.horizontal ? QStringLiteral("I5I") : QStringLiteral("OU");
    const QString key3 = row.horizontal ? QStringLiteral("I5") : QStringLiteral("I4");
    const QString K = QStringLiteral("K");
    auto single = [&](const char* column, float value) {
        return view.DVTS(QString::fromLatin1(column), value, K, Variant(row.K), key2, Variant(row.key2), key3,
                         Variant(row.index));
    };
    return view.DVTI(key3, row.index, K, Variant(row.K), key2, Variant(row.key2), key3, Variant(row.index))
        && single("X", row.X) && single("Z", row.Z) && single("WH", row.WH) && single("WV", row.WV);
}
