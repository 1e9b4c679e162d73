// Records nobody chose: outlines and flow lines drawn at random from a fixed seed over what
// the input window accepts. Each is refused with a box (naming its rows where a row is at
// fault) or computed; a computed one has every piece of its wetted outline in the tables
// once, each along the outline with the components its direction allows and one figure on
// both sides of every vertex, and every vertex at the figure of a hand model written here
// from the physics. A record that fails is printed as the rows one would type.
#include "DrawnRecords.h"
#include "TablePieces.h"
#include "calc/RecordCalculation.h"
#include "platform/runtime/VbError.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

SideRows Numbered(const Record& r, bool left)
{
    SideRows rows;
    for (std::size_t i = 0; i < (left ? r.flowL : r.flowR).size(); ++i)
        rows.flowLine << QString::number(i);
    for (std::size_t i = 0; i < (left ? r.outlineL : r.outlineR).size(); ++i)
        rows.structure << QString::number(i);
    return rows;
}

// The rows as the tables hold them, ordered as a query by the keys gives them.
void TableRows(const std::vector<SectionRow>& rows, std::vector<Row>& a2, std::vector<Row>& a3)
{
    for (const SectionRow& r : rows)
        (r.horizontal ? a3 : a2).push_back({r.K, r.key2, r.index, r.X, r.Z, r.WH, r.WV});
    const auto byKeys = [](const Row& a, const Row& b) {
        return std::tie(a.K, a.index, a.key2) < std::tie(b.K, b.index, b.key2);
    };
    std::sort(a2.begin(), a2.end(), byKeys);
    std::sort(a3.begin(), a3.end(), byKeys);
}

// Every vertex at the hand figure: before the flow line's first point on the outline the head
// lost where the line first reaches its depth, from it on the head lost along the path. At
// that point two vertices may stand, where the head lost on a level piece in front is lost.
void ExpectHandFigures(const HandModel& hand, int K, const std::vector<float>& X, const std::vector<float>& Z,
                       const std::vector<float>& P)
{
    for (std::size_t v = 0; v < Z.size(); ++v) {
        const int against = hand.AgainstTheLanding(K, X[v], Z[v]);
        const bool jump = against == 0 && v + 1 < Z.size() && X[v + 1] == X[v] && Z[v + 1] == Z[v];
        const double figure = against < 0 || jump ? hand.FirstReached(K, X[v], Z[v]) : hand.AlongThePath(K, X[v], Z[v]);
        EXPECT_NEAR(P[v], figure, 5e-3 + 2e-6 * std::fabs(figure))
            << "side " << K << ", vertex " << v << " (" << X[v] << "; " << Z[v] << ")"
            << (against < 0 ? " above the line's first point on the outline" : " on the flow path");
    }
}

// Along the flow path the figure of every piece is straight between its ends: where the
// path runs, the head lost changes its rate only at the vertices. Tried half way along each
// piece on the path, and where the line lands inside a piece.
void ExpectStraightAlongThePath(const HandModel& hand, int K, const std::vector<Piece>& pieces)
{
    const Point landing = hand.Landing(K);
    for (const Piece& p : pieces) {
        const int a = hand.AgainstTheLanding(K, p.a[0], p.a[1]), b = hand.AgainstTheLanding(K, p.b[0], p.b[1]);
        if (Near(p.a, p.b) || b < 0 || (a < 0 && b == 0))
            continue;
        double t = 0.5;
        if (a < 0) {   // the line lands inside the piece
            const double dx = double(p.b[0]) - p.a[0], dz = double(p.b[1]) - p.a[1];
            t = ((landing[0] - p.a[0]) * dx + (landing[1] - p.a[1]) * dz) / (dx * dx + dz * dz);
        }
        const double x = p.a[0] + t * (double(p.b[0]) - p.a[0]), z = p.a[1] + t * (double(p.b[1]) - p.a[1]);
        const double figure = hand.AlongThePath(K, x, z);
        EXPECT_NEAR(p.pa + t * (p.pb - p.pa), figure, 5e-3 + 2e-6 * std::fabs(figure))
            << "side " << K << ", " << Text(p) << " at (" << x << "; " << z << ")";
    }
}

TEST(DrawnRecords, EachIsRefusedNamingItsRowsOrComputedAlongItsOutlineAtTheHandFigures)
{
    constexpr int records = 4000;
    RecordDraw draw(64);
    int computed = 0;
    TempProject p;
    for (int n = 0; n < records; ++n) {
        const DrawnRecord drawn = draw.Next();
        const Record& r = drawn.record;
        SCOPED_TRACE("record " + std::to_string(n) + ":" + drawn.kind + Typed(r));
        std::variant<Refusal, RecordResults> run;
        try {
            run = CalculateRecord(ToInput(r), Numbered(r, true), Numbered(r, false));
        } catch (const VbError& e) {
            FAIL() << "runtime error " << e.number() << ": " << e.text().toStdString();
        }
        if (const Refusal* refusal = std::get_if<Refusal>(&run)) {
            EXPECT_NE(drawn.expected, Expected::Computed) << "refused: " << refusal->text.toStdString();
            if (drawn.expected == Expected::RefusedNamingRows) {
                EXPECT_TRUE(refusal->text.contains(QStringLiteral("Zeile"))) << refusal->text.toStdString();
            }
            if (HasFailure())
                return;
            continue;
        }
        ASSERT_EQ(drawn.expected, Expected::Computed) << "computed, not refused";
        ++computed;
        const RecordResults& results = std::get<RecordResults>(run);
        const PressurePolygons& poly = results.polygons;
        const HandModel hand(r);
        ExpectHandFigures(hand, 1, poly.XPL, poly.ZPL, poly.PL);
        ExpectHandFigures(hand, 2, poly.XPR, poly.ZPR, poly.PR);

        std::vector<Row> a2, a3;
        TableRows(results.rows, a2, a3);
        const BaseCorners& b = results.base;
        const std::array<float, 4> A1{b.WHL, b.WVL, b.WHR, b.WVR};
        // The path: down the left outline, along the base, up the right outline.
        std::vector<TablePoint> path = hand.Wetted(1), up = hand.Wetted(2);
        std::reverse(up.begin(), up.end());
        path.insert(path.end(), up.begin() + (Near(path.back(), up.front()) ? 1 : 0), up.end());
        const std::vector<TablePoint> jumps =
            ExpectCoveredOnce(path, PathPieces(a2, a3, A1, r.outlineL.back(), r.outlineR.back()));
        ExpectStraightAlongThePath(hand, 1, SidePieces(a2, a3, 1));
        ExpectStraightAlongThePath(hand, 2, SidePieces(a2, a3, 2));
        // A figure changes at one point only where the flow line lands on the outline.
        for (const TablePoint& j : jumps) {
            EXPECT_TRUE(hand.AgainstTheLanding(1, j[0], j[1]) == 0 || hand.AgainstTheLanding(2, j[0], j[1]) == 0)
                << "a figure changing at (" << j[0] << "; " << j[1] << ")";
        }
        // Now and then through the database too: the tables hold what was computed.
        if (n % 200 == 0) {
            StoreInOneCommit(p, r);
            ASSERT_TRUE(CalculatedWithoutABox(p));
            EXPECT_EQ(ResultRows(p, "A2"), a2);
            EXPECT_EQ(ResultRows(p, "A3"), a3);
            EXPECT_EQ(BaseComponents(p), A1);
        }
        if (HasFailure())
            return;
    }
    // Most records are computed, and many are refused: both were tried.
    EXPECT_GT(computed, records * 3 / 5);
    EXPECT_LT(computed, records - records / 20);
}

}
