/*
 * Checks a calculation's input before it runs and returns the first fault found as a refusal with
 * message and title, or nothing when the input passes. Each check asks a predicate for the
 * offending point of one side and, if there is one, builds a German message naming the list, the
 * rows as the boxes label them and the coordinates. Side bundles what those checks read, so each
 * check is written once and called for the left and the right side.
 */
#include "InputChecks.h"
#include "BaseLayerCheck.h"
#include "Geometry.h"
#include "InputMessage.h"
#include "InputOrder.h"
#include "platform/runtime/App.h"
#include "platform/runtime/Variant.h"

namespace {

// A value of the input as the boxes show it: the Single as read, in the locale's notation.
QString Number(float value)
{
    // The conversion through Variant and CStr gives the locale's decimal notation rather than a
    // fixed one.
    return CStr(Variant(value));
}

// A point of a list as the boxes name it: its row and where it lies.
QString RowPoint(const QString& row, float x, float z)
{
    return QStringLiteral("Zeile %1 (x = %2, z = %3)").arg(row, Number(x), Number(z));
}

// One side's input, its rows and level, as the checks of a side read them.
struct Side {
    // K is LeftSide or RightSide; s and rows are references, so a Side is valid only while the
    // input and row lists it was made from live, as within CheckInput.
    int16_t K;
    const SideInput& s;
    const SideRows& rows;
    float level;

    // The row list is indexed with the point's index, so it needs an entry for each point of the
    // list.
    QString FlowPoint(std::size_t i) const { return RowPoint(rows.flowLine[qsizetype(i)], s.XST[i], s.ZST[i]); }
    QString OutlinePoint(std::size_t i) const { return RowPoint(rows.structure[qsizetype(i)], s.XB[i], s.ZB[i]); }
    QString Opening(const char* list) const { return InputMessageOpening(list, K); }
};

// An outline typed from the base up has no base corner to match a layer or a flow line.
std::optional<Refusal> OutlineFromTheTop(const Side& side)
{
    // deeper is a point lying below the last one, which the message quotes beside the last point.
    const std::optional<std::size_t> deeper = DeeperThanBaseCorner(side.s);
    if (!deeper)
        return std::nullopt;
    const QStringList& rows = side.rows.structure;
    return InputRefusal(side.Opening(InputListName::Structure),
                        QStringLiteral("der letzte Punkt (Zeile %1, z = %2) liegt über dem der Zeile %3 (z = %4); "
                                       "die Sohlecke ist der letzte und der tiefste Punkt des Bauwerkes: es wird von "
                                       "oben nach unten eingegeben, und ein Sporn, der unter die Sohle reicht, wird "
                                       "nicht berechnet")
                            .arg(rows.last(), Number(side.s.ZB.back()), rows[qsizetype(*deeper)],
                                 Number(side.s.ZB[*deeper])));
}

std::optional<Refusal> FlowLineFollowable(const Side& side)
{
    const SideInput& s = side.s;
    const std::optional<FlowLineSlip> slip = FlowLineSlipOf(s, side.level);
    if (!slip)
        return std::nullopt;
    const std::size_t i = slip->point;
    const QStringList& rows = side.rows.flowLine;
    QString fault;
    // Only a water level below the base corner is blamed on the level list; every other rule is
    // blamed on the flow line, whose opening is added after the switch.
    switch (slip->rule) {
    case FlowLineRule::WaterReachesTheBase:
        return InputRefusal(side.Opening(InputListName::Level),
                            QStringLiteral("der Tremolspiegel (z = %1) liegt unter der Sohlecke des Bauwerkes (z = %2); "
                                           "Wasser, das unter der Bauwerkssohle steht, wird nicht berechnet")
                                .arg(Number(side.level), Number(s.ZB.back())));
    case FlowLineRule::Descends:
        // This message quotes point i − 1, so it relies on slip->point being at least 1 for this
        // rule.
        fault = QStringLiteral("der Punkt der Zeile %1 (z = %2) liegt über dem der Zeile %3 (z = %4); "
                               "die Stromlinie wird von oben nach unten eingegeben")
                    .arg(rows[qsizetype(i)], Number(s.ZST[i]), rows[qsizetype(i - 1)], Number(s.ZST[i - 1]));
        break;
    case FlowLineRule::StartsInWater:
        fault = QStringLiteral("der erste Punkt (Zeile %1, z = %2) liegt über der Tremolspiegelkote (z = %3); "
                               "die Stromlinie beginnt an der Tremolspiegelkote oder darunter")
                    .arg(rows[qsizetype(i)], Number(s.ZST[i]), Number(side.level));
        break;
    case FlowLineRule::EndsAtBaseCorner:
        fault = QStringLiteral("der letzte Punkt (Zeile %1, x = %2, z = %3) ist nicht die Sohlecke des Bauwerkes "
                               "(x = %4, z = %5); die Stromlinie endet am letzten Punkt des Bauwerkes")
                    .arg(rows[qsizetype(i)], Number(s.XST[i]), Number(s.ZST[i]), Number(s.XB.back()),
                         Number(s.ZB.back()));
        break;
    }
    return InputRefusal(side.Opening(InputListName::FlowLine), fault);
}

// Water stands against the outline from where it first meets it: a structure that rises out
// of the water again below that has a dry part in between, which no pressure figure holds.
std::optional<Refusal> OutlineUnderWater(const Side& side)
{
    // The quoted segment runs from point above − 1 to above, so the index must be at least 1.
    const std::optional<std::size_t> above = RisesAboveTheLevel(side.s, side.level);
    if (!above)
        return std::nullopt;
    return InputRefusal(side.Opening(InputListName::Structure),
                        QStringLiteral("die Strecke von %1 bis %2 steigt über den Tremolspiegel (z = %3): ein Bauwerk, "
                                       "das unter dem Tremolspiegel wieder aus dem Wasser ragt, wird nicht berechnet")
                            .arg(side.OutlinePoint(*above - 1), side.OutlinePoint(*above), Number(side.level)));
}

std::optional<Refusal> FlowLineAlongTheOutline(const Side& side)
{
    const std::optional<OutlineLeft> off = OffTheOutline(side.s, side.K);
    if (!off)
        return std::nullopt;
    const std::size_t i = off->point;
    const QString opening = side.Opening(InputListName::FlowLine);
    // Appended to the messages for a point off the outline, a backward run and the general case,
    // not to the one for a segment entering the structure.
    const QString along =
        QStringLiteral("; die Stromlinie folgt vom ersten Punkt am Bauwerk dem Bauwerk bis zur Sohlecke");
    switch (off->how) {
    case OutlineLeft::IntoTheStructure:
        return InputRefusal(opening, QStringLiteral("die Strecke von %1 bis %2 führt in das Bauwerk; bis zum ersten "
                                                    "Punkt am Bauwerk verläuft die Stromlinie im Boden vor dem Bauwerk")
                                         .arg(side.FlowPoint(i - 1), side.FlowPoint(i)));
    case OutlineLeft::OffThePoint:
        return InputRefusal(opening,
                            QStringLiteral("der Punkt der %1 liegt nicht auf dem Bauwerk").arg(side.FlowPoint(i)) + along);
    case OutlineLeft::Back:
        return InputRefusal(opening, QStringLiteral("die Strecke von %1 bis %2 läuft am Bauwerk zurück")
                                             .arg(side.FlowPoint(i - 1), side.FlowPoint(i))
                                         + along);
    // OffThePiece, and any value not listed, gets the general message below.
    case OutlineLeft::OffThePiece:
        break;
    }
    return InputRefusal(opening, QStringLiteral("die Strecke von %1 bis %2 verläuft nicht am Bauwerk entlang")
                                         .arg(side.FlowPoint(i - 1), side.FlowPoint(i))
                                     + along);
}

// A base that would run between the corners the wrong way, named by the heel typed too long.
std::optional<Refusal> HeelWithinTheBase(const Side& side, const SideInput& other)
{
    const std::optional<std::size_t> heel = HeelPastTheOtherFace(side.s, other, side.K);
    if (!heel)
        return std::nullopt;
    // otherFoot indexes the other side's outline for the coordinates quoted.
    const std::size_t otherFoot = FootOfTheFace(other);
    // The message names the opposite side, because the heel is measured against that side's foot.
    const QString otherSide = side.K == LeftSide ? QStringLiteral("rechten") : QStringLiteral("linken");
    return InputRefusal(side.Opening(InputListName::Structure),
                        QStringLiteral("die Ferse von %1 bis %2 reicht über den Fuß des Bauwerkes auf der %3 Seite "
                                       "(x = %4, z = %5) hinaus; die Sohle verläuft von der linken zur rechten Sohlecke")
                            .arg(side.OutlinePoint(*heel), side.OutlinePoint(side.s.ZB.size() - 1), otherSide,
                                 Number(other.XB[otherFoot]), Number(other.ZB[otherFoot])));
}

}

Refusal InputRefusal(const QString& list, const QString& fault)
{
    // The fault follows the list's opening after ": " and ends with "!": opening "A" and fault "B"
    // give "A: B!".
    return {list + QStringLiteral(": ") + fault + QLatin1Char('!'), InputErrorTitle};
}

std::optional<Refusal> CheckInput(const CalcInput& in, const SideRows& left, const SideRows& right)
{
    // Each side is checked against its own level, ZGWLS for the left and ZGWRS for the right.
    const Side L{LeftSide, in.L, left, in.ZGWLS}, R{RightSide, in.R, right, in.ZGWRS};
    std::optional<Refusal> r;
    // Each assignment keeps the refusal just returned; the chain stops at the first, left before
    // right, so a later check only sees input every earlier check accepted.
    if ((r = OutlineFromTheTop(L)) || (r = OutlineFromTheTop(R)))
        return r;
    // This check has its own fixed message and the program's title instead of the input error
    // title.
    if (!BaseWithinOneLayer(in))
        return Refusal{QStringLiteral("Die Bauwerkssohle muß jedenfalls innerhalb einer Schicht\n"
                                      "(linke oder rechte Seite) liegen! Bitte Überprüfen Sie die Eingabe!"),
                       App::Title()};
    if ((r = FlowLineFollowable(L)) || (r = FlowLineFollowable(R)) || (r = OutlineUnderWater(L))
        || (r = OutlineUnderWater(R)) || (r = FlowLineAlongTheOutline(L)) || (r = FlowLineAlongTheOutline(R))
        || (r = HeelWithinTheBase(L, in.R)) || (r = HeelWithinTheBase(R, in.L)))
        return r;
    return std::nullopt;
}
