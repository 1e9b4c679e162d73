#include "clsBERECHNEN.h"
#include "BaseLayerCheck.h"
#include "Geometry.h"
#include "InputMessage.h"
#include "InputOrder.h"
#include "PressurePolygon.h"
#include "SeepagePath.h"
#include "SingleMath.h"
#include "data/clsDATEN.h"
#include "platform/runtime/App.h"
#include "platform/dialogs/ErrorGuard.h"

namespace {

// Boxes without a title of their own carry the program title.
const QString RunLabel = QStringLiteral("Auswerten/Neuberechnen");

// A value of the input as the messages show it: the Single as read, in the locale's notation.
QString Number(float value) { return CStr(Variant(value)); }

// A point of a list as the messages name it: its row and where it lies.
QString RowPoint(const QString& row, float x, float z)
{
    return QStringLiteral("Zeile %1 (x = %2, z = %3)").arg(row, Number(x), Number(z));
}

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
        result = calculate();
    } catch (const RoutineError& e) {
        runtimeError(e.routine(), e);
    } catch (const VbError& e) {
        runtimeError(RunLabel, e);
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

bool clsBERECHNEN::calculate()
{
    if (!readInput())
        return false;
    // An outline typed from the base up has no base corner to match a layer or a flow line.
    if (!outlineFromTheTop(LeftSide) || !outlineFromTheTop(RightSide))
        return false;
    if (!BaseWithinOneLayer(in_)) {
        message(QStringLiteral("Die Bauwerkssohle muß jedenfalls innerhalb einer Schicht\n"
                               "(linke oder rechte Seite) liegen! Bitte Überprüfen Sie die Eingabe!"),
                App::Title());
        return false;
    }
    if (!flowLineFollowable(LeftSide) || !flowLineFollowable(RightSide))
        return false;
    if (!flowLineAlongTheOutline(LeftSide) || !flowLineAlongTheOutline(RightSide))
        return false;
    // A base that would run between the corners the wrong way, named by the heel typed too long.
    if (!heelWithinTheBase(LeftSide) || !heelWithinTheBase(RightSide))
        return false;
    // Everything is computed and checked before the first write.
    PressurePolygons poly = BuildPolygons(in_);
    const SeepagePath path = ComputeSeepagePath(in_);
    ComputePressures(poly, path, in_.ZGWLS);
    const CornerPressure cornerL = BaseCorner(LeftSide, poly, path, in_);
    const CornerPressure cornerR = BaseCorner(RightSide, poly, path, in_);
    const BaseCorners base = ComputeBaseCorners(cornerL.x, cornerL.z, cornerL.p, cornerR.x, cornerR.z, cornerR.p);
    if (!base.valid) {
        message(QStringLiteral("Bitte überprüfen Sie die Eingabe! Sie haben eine\n"
                               "vertikale oder nach oben gerichtete Sohlfläche!"),
                QStringLiteral("EINGABEFEHLER!"));
        return false;
    }
    std::vector<SectionRow> rows = ComputeSectionRows(LeftSide, poly.XPL, poly.ZPL, poly.PL);
    const std::vector<SectionRow> right = ComputeSectionRows(RightSide, poly.XPR, poly.ZPR, poly.PR);
    rows.insert(rows.end(), right.begin(), right.end());
    return writeResults(base, rows);
}

bool clsBERECHNEN::readInput()
{
    if (!readLevel("ZGWLS", LeftSide, in_.ZGWLS) || !readLevel("ZGWRS", RightSide, in_.ZGWRS))
        return false;
    // The k-value of the first layer boundary belongs to no section above it: it may be empty.
    const ListSpec layers{*E3_, "I1", 2, InputListName::Layers, {"Z", "z"}, {"KF", "kf"}, false, true};
    const ListSpec flowLine{*E4_, "I2", 1, InputListName::FlowLine, {"Z", "z"}, {"X", "x"}, true, false};
    const ListSpec structure{*E5_, "I3", 1, InputListName::Structure, {"Z", "z"}, {"X", "x"}, true, false};
    QStringList layerRows;   // named only by the checks of the layers themselves
    // The groups in their fixed order: the first failing one is reported, and
    // nothing of a later group is read.
    return readList(layers, LeftSide, in_.L.ZS, in_.L.KFS, layerRows)
        && readList(layers, RightSide, in_.R.ZS, in_.R.KFS, layerRows)
        && readList(flowLine, LeftSide, in_.L.ZST, in_.L.XST, rowsL_.flowLine)
        && readList(flowLine, RightSide, in_.R.ZST, in_.R.XST, rowsR_.flowLine)
        && readList(structure, LeftSide, in_.L.ZB, in_.L.XB, rowsL_.structure)
        && readList(structure, RightSide, in_.R.ZB, in_.R.XB, rowsR_.structure);
}

bool clsBERECHNEN::readLevel(const char* column, int16_t K, float& level)
{
    // A level saved empty would be computed as z = 0, a plausible wrong result.
    Variant value;
    if (!E2_->DTVV(QString::fromLatin1(column), value))
        return false;
    if (value.isEmpty())
        return refuse(InputMessageOpening(InputListName::Level, K), QStringLiteral("der Wert z fehlt"));
    level = CSng(value);
    return true;
}

bool clsBERECHNEN::readList(const ListSpec& spec, int16_t K, std::vector<float>& first,
                            std::vector<float>& second, QStringList& rows)
{
    const QString index = QString::fromLatin1(spec.index);
    const QString side = QStringLiteral("K");
    int16_t MINI = 0, MAXI = 0, AN = 0;
    spec.view.INDEX(MINI, MAXI, AN, side, Variant(K), index);
    const QString list = InputMessageOpening(spec.group, K);
    if (AN < spec.minimumRows) {
        message(list + QLatin1Char('!'), InputErrorTitle);
        return false;
    }
    if (!nameRowsAndCheckValues(spec, K, AN, list, rows))
        return false;
    // One element per row in running-number order, so that numbering with gaps or
    // starting above 0 adds no stray elements.
    first.assign(AN, 0.0f);
    second.assign(AN, 0.0f);
    return spec.view.DTVSF(QString::fromLatin1(spec.column1.name), first, side, Variant(K), index)
        && spec.view.DTVSF(QString::fromLatin1(spec.column2.name), second, side, Variant(K), index);
}

bool clsBERECHNEN::nameRowsAndCheckValues(const ListSpec& spec, int16_t K, int16_t AN, const QString& list, QStringList& rows)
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
            return refuse(list, QStringLiteral("die Zeile %1 ist leer").arg(row(i)));
        const char* missing = first[i].isEmpty()            ? spec.column1.title
                              : second[i].isEmpty() && needs2 ? spec.column2.title
                                                              : nullptr;
        if (missing)
            return refuse(list,
                          QStringLiteral("in der Zeile %1 fehlt der Wert %2").arg(row(i), QLatin1String(missing)));
        if (!spec.layers)
            continue;
        // Layers grow downward from the first boundary, and no soil lets water through
        // at a negative rate (k = 0, a section that loses no head, stays allowed).
        if (i > 0 && CSng(first[i]) < CSng(first[i - 1]))
            return refuse(list,
                          QStringLiteral("die Schichtkote der Zeile %1 (z = %2) liegt über der der Zeile %3 (z = %4)")
                              .arg(row(i), CStr(first[i]), row(i - 1), CStr(first[i - 1])));
        if (i > 0 && CSng(second[i]) < 0.0f)
            return refuse(list, QStringLiteral("in der Zeile %1 ist der Wert %2 negativ")
                                    .arg(row(i), QLatin1String(spec.column2.title)));
    }
    return true;
}

bool clsBERECHNEN::outlineFromTheTop(int16_t K)
{
    const SideInput& s = K == LeftSide ? in_.L : in_.R;
    const QStringList& rows = (K == LeftSide ? rowsL_ : rowsR_).structure;
    const std::optional<std::size_t> deeper = DeeperThanBaseCorner(s);
    if (!deeper)
        return true;
    const qsizetype last = rows.size() - 1;
    return refuse(InputMessageOpening(InputListName::Structure, K),
                  QStringLiteral("der letzte Punkt (Zeile %1, z = %2) liegt über dem der Zeile %3 (z = %4); "
                                 "die Sohlecke ist der letzte und der tiefste Punkt des Bauwerkes: es wird von "
                                 "oben nach unten eingegeben, und ein Sporn, der unter die Sohle reicht, wird "
                                 "nicht berechnet")
                      .arg(rows[last], Number(s.ZB.back()), rows[qsizetype(*deeper)], Number(s.ZB[*deeper])));
}

bool clsBERECHNEN::flowLineFollowable(int16_t K)
{
    const SideInput& s = K == LeftSide ? in_.L : in_.R;
    const QStringList& rows = (K == LeftSide ? rowsL_ : rowsR_).flowLine;
    const float level = K == LeftSide ? in_.ZGWLS : in_.ZGWRS;
    const std::optional<FlowLineSlip> slip = FlowLineSlipOf(s, level);
    if (!slip)
        return true;
    const std::size_t i = slip->point;
    const QString row = rows[qsizetype(i)];
    QString fault;
    switch (slip->rule) {
    case FlowLineRule::WaterReachesTheBase:
        return refuse(InputMessageOpening(InputListName::Level, K),
                      QStringLiteral("der Tremolspiegel (z = %1) liegt unter der Sohlecke des Bauwerkes (z = %2); "
                                     "Wasser, das unter der Bauwerkssohle steht, wird nicht berechnet")
                          .arg(Number(level), Number(s.ZB.back())));
    case FlowLineRule::Descends:
        fault = QStringLiteral("der Punkt der Zeile %1 (z = %2) liegt über dem der Zeile %3 (z = %4); "
                               "die Stromlinie wird von oben nach unten eingegeben")
                    .arg(row, Number(s.ZST[i]), rows[qsizetype(i - 1)], Number(s.ZST[i - 1]));
        break;
    case FlowLineRule::StartsInWater:
        fault = QStringLiteral("der erste Punkt (Zeile %1, z = %2) liegt über der Tremolspiegelkote (z = %3); "
                               "die Stromlinie beginnt an der Tremolspiegelkote oder darunter")
                    .arg(row, Number(s.ZST[i]), Number(level));
        break;
    case FlowLineRule::EndsAtBaseCorner:
        fault = QStringLiteral("der letzte Punkt (Zeile %1, x = %2, z = %3) ist nicht die Sohlecke des Bauwerkes "
                               "(x = %4, z = %5); die Stromlinie endet am letzten Punkt des Bauwerkes")
                    .arg(row, Number(s.XST[i]), Number(s.ZST[i]), Number(s.XB.back()), Number(s.ZB.back()));
        break;
    }
    return refuse(InputMessageOpening(InputListName::FlowLine, K), fault);
}

bool clsBERECHNEN::flowLineAlongTheOutline(int16_t K)
{
    const SideInput& s = K == LeftSide ? in_.L : in_.R;
    const std::optional<OutlineLeft> off = OffTheOutline(s, K);
    if (!off)
        return true;
    const QStringList& rows = (K == LeftSide ? rowsL_ : rowsR_).flowLine;
    const std::size_t i = off->point;
    const auto point = [&](std::size_t j) { return RowPoint(rows[qsizetype(j)], s.XST[j], s.ZST[j]); };
    if (off->inFront)
        return refuse(InputMessageOpening(InputListName::FlowLine, K),
                      QStringLiteral("die Strecke von %1 bis %2 führt in das Bauwerk; bis zum ersten Punkt am "
                                     "Bauwerk verläuft die Stromlinie im Boden vor dem Bauwerk")
                          .arg(point(i - 1), point(i)));
    const QString where = off->piece
                              ? QStringLiteral("die Strecke von %1 bis %2 verläuft nicht am Bauwerk entlang")
                                    .arg(point(i - 1), point(i))
                              : QStringLiteral("der Punkt der %1 liegt nicht auf dem Bauwerk").arg(point(i));
    return refuse(InputMessageOpening(InputListName::FlowLine, K),
                  where + QStringLiteral("; die Stromlinie folgt vom ersten Punkt am Bauwerk dem Bauwerk bis zur "
                                         "Sohlecke"));
}

bool clsBERECHNEN::heelWithinTheBase(int16_t K)
{
    const SideInput& s = K == LeftSide ? in_.L : in_.R;
    const SideInput& other = K == LeftSide ? in_.R : in_.L;
    const std::optional<std::size_t> heel = HeelPastTheOtherFace(s, other, K);
    if (!heel)
        return true;
    const QStringList& rows = (K == LeftSide ? rowsL_ : rowsR_).structure;
    const std::size_t last = s.ZB.size() - 1;
    const auto point = [&](std::size_t j) { return RowPoint(rows[qsizetype(j)], s.XB[j], s.ZB[j]); };
    const std::size_t otherFoot = FootOfTheFace(other);
    const QString otherSide = K == LeftSide ? QStringLiteral("rechten") : QStringLiteral("linken");
    return refuse(InputMessageOpening(InputListName::Structure, K),
                  QStringLiteral("die Ferse von %1 bis %2 reicht über den Fuß des Bauwerkes auf der %3 Seite "
                                 "(x = %4, z = %5) hinaus; die Sohle verläuft von der linken zur rechten Sohlecke")
                      .arg(point(*heel), point(last), otherSide, Number(other.XB[otherFoot]),
                           Number(other.ZB[otherFoot])));
}

bool clsBERECHNEN::refuse(const QString& list, const QString& fault)
{
    message(list + QStringLiteral(": ") + fault + QLatin1Char('!'), InputErrorTitle);
    return false;
}

void clsBERECHNEN::message(const QString& text, const QString& title)
{
    run_.dlg().MsgBox(text, MsgButtons::OK, MsgIcon::None, title);
}

void clsBERECHNEN::runtimeError(const QString& routine, const VbError& e)
{
    GuardSpec spec;
    spec.title = routine;
    spec.prefix = QStringLiteral("VB-Fehler:");
    // Whatever the answer, the run ends: its values would be incomplete.
    ShowErrorBox(run_.dlg(), spec, e);
}

bool clsBERECHNEN::writeResults(const BaseCorners& base, const std::vector<SectionRow>& rows)
{
    // One transaction: a failed write leaves the earlier results as they were, and
    // the thousands of single-column writes are not each committed to disk.
    Transaction transaction(run_.cnnX);
    if (!writeAll(base, rows))
        return false;
    transaction.Commit();
    return true;
}

bool clsBERECHNEN::writeAll(const BaseCorners& base, const std::vector<SectionRow>& rows)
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
        if (!writeRow(row))
            return false;
        bar.next();
    }
    return true;
}

bool clsBERECHNEN::writeRow(const SectionRow& row)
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
