#include "Records.h"
#include "calc/Geometry.h"
#include "calc/PressurePolygon.h"
#include "calc/SectionRows.h"
#include "calc/SeepagePath.h"
#include "calc/SingleMath.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Vec = std::vector<float>;

// 0.01562 (0.015625 rounded, half to even) times 10, stored as Single.
constexpr float P01562 = 0x1.3fe5c8p-3f;

// The pressure of a head already rounded to 5 decimals: ten times it, as Single.
float Tenfold(float head) { return static_cast<float>(static_cast<double>(head) * 10); }

// Figures as the pages print them, to two decimals.
std::vector<double> printed(const Vec& p)
{
    std::vector<double> r;
    for (const float v : p)
        r.push_back(std::round(static_cast<double>(v) * 100) / 100);
    return r;
}

struct SeepageCase {
    const char* name;
    Record record;
    float LGES, GRAD, SUML, SUMR, SLK, KEQ, VF;
    Vec ZDHV, DHV;
    int NDHL, NDHR;
};

TEST(SeepagePath, WorkedExamplesExactly)
{
    const SeepageCase cases[] = {
        {"head-loss example", Records::HeadLossExample(), 14, 0.14285715f, 330000, 310000, 1040000,
         1.3461538e-05f, 1.923077e-06f, {0, 3, 6, 6, 3, 2},
         {0, 0.057692312f, 0.63461536f, 1.4038461f, 1.9807692f, 1.9999999f}, 2, 3},
        {"polygon example", Records::PolygonExample(), 16, 0.125f, 330000, 330000, 1060000,
         0.0000150943396f, 1.8867925e-06f, {0, 3, 6, 6, 3, 0},
         {0, 0.056603774f, 0.62264156f, 1.3773586f, 1.9433963f, 2}, 2, 3},
        {"symmetric box, equal levels", Records::SymmetricBox(), 16, 0, 330000, 330000, 1060000,
         0.0000150943396f, 0, {0, 3, 6, 6, 3, 0}, {0, 0, 0, 0, 0, 0}, 2, 3},
    };
    for (const SeepageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SeepagePath s = ComputeSeepagePath(ToInput(c.record));
        EXPECT_EQ(s.LGES, c.LGES);
        EXPECT_EQ(s.GRAD, c.GRAD);
        EXPECT_EQ(s.SUML, c.SUML);
        EXPECT_EQ(s.SUMR, c.SUMR);
        EXPECT_EQ(s.SLK, c.SLK);
        EXPECT_EQ(s.KEQ, c.KEQ);
        EXPECT_EQ(s.VF, c.VF);
        EXPECT_EQ(s.ZDHV, c.ZDHV);
        EXPECT_EQ(s.DHV, c.DHV);
        EXPECT_EQ(s.NDHL, c.NDHL);
        EXPECT_EQ(s.NDHR, c.NDHR);
    }
}

TEST(SeepagePath, SubdividedFlowLines)
{
    const SeepagePath s = ComputeSeepagePath(ToInput(Records::HeadLossExample()));
    EXPECT_EQ(s.ZTL, (Vec{0, 3, 6}));
    EXPECT_EQ(s.KTL, (Vec{0, 1e-4f, 1e-5f}));
    EXPECT_EQ(s.ZTR, (Vec{2, 3, 6}));
    EXPECT_EQ(s.KTR, (Vec{0, 1e-4f, 1e-5f}));

    // A flow-line point at a layer depth gets no extra point; the pieces meeting
    // there take the sections above and below.
    Vec ZT, XT, KT;
    const Vec ZS{0, 3, 10}, KFS{0, 1e-4f, 1e-5f};
    EXPECT_EQ(PHILINIE(ZT, XT, KT, ZS, KFS, {0, 3, 6}, {0, 0, 0}, {-1, 6}, {0, 0}), 330000.0f);
    EXPECT_EQ(ZT, (Vec{0, 3, 6}));
    EXPECT_EQ(KT, (Vec{0, 1e-4f, 1e-5f}));

    // A flow line of one point: that point, sum 0.
    EXPECT_EQ(PHILINIE(ZT, XT, KT, ZS, KFS, {6}, {0}, {6}, {0}), 0.0f);
    EXPECT_EQ(ZT, (Vec{6}));
    EXPECT_EQ(KT, (Vec{0}));

    // A flow line starting below some layer depths passes them over.
    EXPECT_EQ(PHILINIE(ZT, XT, KT, ZS, KFS, {4, 6}, {0, 0}, {-1, 6}, {0, 0}), 200000.0f);
    EXPECT_EQ(ZT, (Vec{4, 6}));

    // A sloped flow line is split where it crosses a layer depth, x interpolated.
    PHILINIE(ZT, XT, KT, ZS, KFS, {0, 6}, {0, 3}, {-1, 6}, {0, 3});
    EXPECT_EQ(ZT, (Vec{0, 3, 6}));
    EXPECT_EQ(XT, (Vec{0, 1.5f, 3}));

    // The node at the lower end of a vertical outline stretch is not inserted.
    const SeepagePath c6 = ComputeSeepagePath(ToInput(Records::NodesAndRightLevel()));
    EXPECT_EQ(c6.ZDHV, (Vec{0, 3, 6, 6, 3, 2}));

    // A node of a sloped outline stretch is inserted.
    const SeepagePath c5 = ComputeSeepagePath(ToInput(Records::StepAndSlope()));
    EXPECT_EQ(c5.ZTR, (Vec{1.5f, 3, 4, 5.5f}));
}

TEST(SeepagePath, EachPieceCountsOnceInTheTotalResistance)
{
    // A horizontal flow-line piece on a layer boundary matches two sections; it
    // counts once, with the permeability its table entry uses.
    const SeepagePath s = ComputeSeepagePath(ToInput(Records::StepOnBoundary()));
    EXPECT_EQ(s.SUML, 200710.69f);
    // A link lying exactly on a right boundary is counted once, in the upper section.
    const SeepagePath link = ComputeSeepagePath(ToInput(Records::LinkOnRightBoundary()));
    EXPECT_EQ(link.SLK, 482500.0f);
    EXPECT_EQ(link.KLINK, 2e-05f);
}

TEST(SeepagePath, TotalHeadLossReachesTheHeadDifference)
{
    // Whatever the layering, the table's last entry is the whole head difference
    // (up to rounding) once every piece uses one permeability in both sums.
    const Record records[] = {Records::HeadLossExample(), Records::UnsymmetricConsistent(),
                              Records::LinkPermeabilityMismatch(), Records::LinkOnRightBoundary(),
                              Records::StepAndSlope(), Records::StepOnBoundary(),
                              Records::LevelsAtOutlineNodes(), Records::MinimalAccepted()};
    for (const Record& r : records) {
        const SeepagePath s = ComputeSeepagePath(ToInput(r));
        EXPECT_NEAR(s.DHV.back(), s.HDIFF, 2e-6f * s.HDIFF) << r.ZGWLS << "/" << r.ZGWRS;
    }
    // A one-point right flow line: the link still loses head (its section's permeability).
    const SeepagePath c7 = ComputeSeepagePath(ToInput(Records::LevelsAtOutlineNodes()));
    EXPECT_EQ(c7.KLINK, 1e-05f);
    EXPECT_EQ(c7.DHV.back(), 4.0f);
}

struct ErrorCase {
    const char* name;
    Record record;
    int number;
    const char* routine;   // "" for an error of the run itself
};

TEST(SeepagePath, RuntimeErrors)
{
    const ErrorCase cases[] = {
        {"link in an impermeable section", Records::LinkInImpermeableSection(), VbErr::DivisionByZero, ""},
        {"flow point below the deepest layer followed by another", Records::FlowPointBelowDeepestLayer(),
         VbErr::Subscript, "Neuberechnen/PHILINIE"},
        {"path of length 0", Records::ZeroPathLength(), VbErr::DivisionByZero, ""},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ComputeSeepagePath(ToInput(c.record));
            ADD_FAILURE() << "no error";
        } catch (const RoutineError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.routine(), QString::fromUtf8(c.routine));
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_STREQ(c.routine, "");
        }
    }
}

struct PolygonCase {
    const char* name;
    Record record;
    Vec XPL, ZPL, XPR, ZPR;
};

TEST(PressurePolygon, Polygons)
{
    const PolygonCase cases[] = {
        {"polygon example", Records::PolygonExample(), {0, 0, 0, 0}, {-2, 0, 3, 6}, {4, 4, 4}, {0, 3, 6}},
        {"level point and a node above the flow line", Records::NodesAndRightLevel(),
         {0, 0, 0, 0, 0, 0}, {-1, -0.5f, 0, 2, 3, 6}, {4, 4, 4, 4}, {1, 2, 3, 6}},
        {"first point snapped to the level's x, horizontal start dropped", Records::LevelsAtOutlineNodes(),
         {-1, -1, -1}, {2, 4, 6}, {5}, {6}},
        {"step and slope", Records::StepAndSlope(), {0, 0, -1, -1, -1, 0}, {0, 2, 2, 3, 5, 6},
         {6, 6, 6, 5}, {1.5f, 3, 4, 5.5f}},
        // Water above an outline of one point meets it there: no face, and no point off it.
        {"water above the structure's top", Records::MinimalAccepted(), {0}, {6}, {4}, {6}},
    };
    for (const PolygonCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PressurePolygons p = BuildPolygons(ToInput(c.record));
        EXPECT_EQ(p.XPL, c.XPL);
        EXPECT_EQ(p.ZPL, c.ZPL);
        EXPECT_EQ(p.XPR, c.XPR);
        EXPECT_EQ(p.ZPR, c.ZPR);
    }
    // A heel at the water's depth along which the line runs: its ends, the line's start at the
    // face's foot and the base corner.
    SideInput heel;
    heel.ZS = {0};
    heel.XST = {1, 2, 3};
    heel.ZST = {5, 5, 5};
    heel.XB = {1, 3};
    heel.ZB = {5, 5};
    const SidePolygon p = KVXPOLYGON(heel, 5);
    EXPECT_EQ(p.X, (Vec{1, 3}));
    EXPECT_EQ(p.Z, (Vec{5, 5}));
}

struct PressureCase {
    const char* name;
    Record record;
    Vec PL, PR;
};

TEST(PressurePolygon, Pressures)
{
    const PressureCase cases[] = {
        {"polygon example", Records::PolygonExample(), {0, 20, 49.433998f, 73.773598f}, {0, 30.566002f, 66.226402f}},
        {"symmetric box", Records::SymmetricBox(), {0, 30, 60}, {0, 30, 60}},
        {"halves round to even", Records::RoundingHalfEven(), {0, P01562, 0.4688f, 10, 30, 60}, {0, 30, 60}},
    };
    for (const PressureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CalcInput in = ToInput(c.record);
        PressurePolygons p = BuildPolygons(in);
        ComputePressures(p, ComputeSeepagePath(in), in.ZGWLS);
        EXPECT_EQ(p.PL, c.PL);
        EXPECT_EQ(p.PR, c.PR);
    }
}

TEST(PressurePolygon, PressureAtTheRightLevelIsZero)
{
    // Above the start of the right flow line the whole head is lost, and the water
    // stands at the right level: its own vertex has pressure 0 whatever the layering.
    struct Case {
        const char* name;
        Record record;
        Vec ZPR, PR;   // PR empty: only the level's vertex is checked
    };
    const Case cases[] = {
        {"right level above the right flow line", Records::NodesAndRightLevel(), {1, 2, 3, 6}, {0, 10, Tenfold(2.01923f), Tenfold(5.59615f)}},
        {"consistent layering", Records::UnsymmetricConsistent(), {3, 4, 7}, {}},
        {"different layering on the two sides", Records::LinkPermeabilityMismatch(), {3, 4, 7}, {}},
        {"link exactly on a right boundary", Records::LinkOnRightBoundary(), {3, 4, 7}, {}},
        {"flow-line step on a layer boundary", Records::StepOnBoundary(), {1.5f, 3, 4, 5.5f}, {}},
        {"right water standing at the base", Records::LevelsAtOutlineNodes(), {6}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CalcInput in = ToInput(c.record);
        PressurePolygons p = BuildPolygons(in);
        ComputePressures(p, ComputeSeepagePath(in), in.ZGWLS);
        EXPECT_EQ(p.ZPR, c.ZPR);
        EXPECT_EQ(p.PR.front(), 0.0f);
        if (!c.PR.empty()) {
            EXPECT_EQ(p.PR, c.PR);
        }
    }
}

TEST(PressurePolygon, VertexWithoutTableEntryTakesInterpolatedHeadLoss)
{
    // The outline node at depth 2 ends a vertical stretch: the subdivided flow line
    // has no point there, so its head loss lies between the entries at 0 and 3.
    const CalcInput in = ToInput(Records::NodesAndRightLevel());
    PressurePolygons p = BuildPolygons(in);
    ComputePressures(p, ComputeSeepagePath(in), in.ZGWLS);
    ASSERT_EQ(p.ZPL[3], 2.0f);
    EXPECT_EQ(p.PL[3], 29.6154f);
    EXPECT_EQ(p.PL[0], 0.0f);    // the left level's own vertex
    EXPECT_EQ(p.PL[1], 5.0f);    // a node above the left flow line: hydrostatic
}

// Water entering or leaving the ground a little in front of the wall: the flow line's
// first piece runs level to the face at its side's level, then down the face. Each vertex
// takes the head lost where the path passes it (an entry piece's loss is lost at the
// face, an exit piece's after it), so the figures are a hand calculation's: layers in
// series, pressure = 10 x (depth below the left level - head lost so far), to the printed
// decimals; and the Singles are pinned.
TEST(PressurePolygon, EntryAndExitPiecesBesideTheStructureLoseTheHeadAHandCalculationGives)
{
    struct Case {
        const char* name;
        Record record;
        Vec ZPL;
        std::vector<double> handPL;
        Vec PL;
        Vec ZPR;
        std::vector<double> handPR;
        Vec PR;
    };
    auto wall = [](float left, float right, std::vector<std::array<float, 2>> flowL,
                   std::vector<std::array<float, 2>> flowR) {
        Record r = Records::ThinWall();
        r.ZGWLS = left;
        r.ZGWRS = right;
        r.flowL = std::move(flowL);
        r.flowR = std::move(flowR);
        return r;
    };
    const Case cases[] = {
        {"exit piece at the right level on the ground", wall(-3, 0, {{0, 0}, {0, 8}}, {{1.5f, 0}, {0.5f, 0}, {0.5f, 8}}),
         {-3, 0, 4, 8}, {0, 30, 67.67, 96.02}, {0, 30, 67.669899f, 96.0194016f},
         {0, 4, 8}, {0.58, 42.91, 94.56}, {0.582499981f, 42.9125977f, 94.5631027f}},
        {"entry piece at the left level below the ground", wall(1, 2, {{-1, 1}, {0, 1}, {0, 8}}, {{0.5f, 2}, {0.5f, 8}}),
         {1, 4, 8}, {-0.21, 29.18, 65.05}, {-0.206200004f, 29.1753006f, 65.0514984f},
         {2, 4, 8}, {0, 20.41, 64.54}, {0, 20.4123993f, 64.5361023f}},
        {"entry piece at the left level on the ground", wall(0, 2, {{-1, 0}, {0, 0}, {0, 8}}, {{0.5f, 2}, {0.5f, 8}}),
         {0, 4, 8}, {-0.40, 37.98, 69.90}, {-0.403999984f, 37.9798012f, 69.8990021f},
         {2, 4, 8}, {0, 20.81, 68.89}, {0, 20.8081017f, 68.8889008f}},
        {"exit piece at the right level below the ground", wall(1, 2, {{0, 1}, {0, 8}}, {{1.5f, 2}, {0.5f, 2}, {0.5f, 8}}),
         {1, 4, 8}, {0, 29.38, 65.26}, {0, 29.3813992f, 65.2577057f},
         {2, 4, 8}, {0.21, 20.62, 64.74}, {0.206200004f, 20.6186008f, 64.7422943f}},
        // The polygon has a vertex at the level and one at the piece's end on the face:
        // computed as before.
        {"level pieces on the ground below levels above it",
         wall(-3, -1, {{-1, 0}, {0, 0}, {0, 8}}, {{1.5f, 0}, {0.5f, 0}, {0.5f, 8}}),
         {-3, 0, 0, 4, 8}, {0, 30, 29.62, 68.10, 100.48}, {0, 30, 29.6189995f, 68.0951996f, 100.476196f},
         {-1, 0, 0, 4, 8}, {0, 10, 10.38, 51.90, 99.52}, {0, 10, 10.3810005f, 51.9048004f, 99.5238037f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CalcInput in = ToInput(c.record);
        PressurePolygons p = BuildPolygons(in);
        ComputePressures(p, ComputeSeepagePath(in), in.ZGWLS);
        EXPECT_EQ(p.ZPL, c.ZPL);
        EXPECT_EQ(printed(p.PL), c.handPL);
        EXPECT_EQ(p.PL, c.PL);
        EXPECT_EQ(p.ZPR, c.ZPR);
        EXPECT_EQ(printed(p.PR), c.handPR);
        EXPECT_EQ(p.PR, c.PR);
    }
}

// A flow line running through the soil towards the face: its points in front of the face
// only lose head. Every vertex lies on the face, and takes the head lost where the path
// first reaches its depth, so the figures are the hand calculation's: layers in series,
// head lost in proportion to length over permeability (sections 0-4 m k = 1E-04, 4-12 m
// k = 2E-05), levels -3 / 0, pressure = 10 x (depth below the left level - head lost).
TEST(PressurePolygon, AFlowLineRunningTowardsTheFaceGivesFiguresOnTheFaceAlone)
{
    struct Case {
        const char* name;
        Record record;
        Vec ZPL;
        std::vector<double> handPL;
        Vec ZPR;
        std::vector<double> handPR;
    };
    auto lines = [](std::vector<std::array<float, 2>> flowL, std::vector<std::array<float, 2>> flowR) {
        Record r = Records::TowardsTheFace();
        r.flowL = std::move(flowL);
        r.flowR = std::move(flowR);
        return r;
    };
    const Case cases[] = {
        // Sum of L/k 628 858 s.
        {"one piece in front", lines({{-3, 0}, {0, 2}, {0, 9}}, {{3, 0}, {0.4f, 2}, {0.4f, 9}}),
         {-3, 0, 2, 4, 9}, {0, 30, 48.28, 67.33, 105.40}, {0, 2, 4, 9}, {0, 21.56, 42.52, 104.45}},
        // 631 294 s; the points in front would have given 38.94 at (-1, 1) and 5.80 at (1.4, 0.5).
        {"two pieces in front", Records::TowardsTheFace(),
         {-3, 0, 2, 4, 9}, {0, 30, 48.27, 67.31, 105.43}, {0, 2, 4, 9}, {0, 21.65, 42.60, 104.48}},
        // 634 488 s; the left line passes the layer depth 4 at a point of its own, the right
        // one inside a piece: the face takes the head lost there.
        {"several pieces in front, across a layer depth",
         lines({{-4, 0}, {-2, 3}, {-1, 4}, {-0.5f, 5}, {0, 6}, {0, 9}},
               {{3, 0}, {2, 1}, {1.4f, 2.5f}, {0.9f, 5}, {0.4f, 6}, {0.4f, 9}}),
         {-3, 0, 4, 6, 9}, {0, 30, 67.63, 82.34, 105.25}, {0, 4, 6, 9}, {0, 42.16, 67.21, 104.30}},
        // 619 480 s; both lines start 1 m deep, at no level and no layer depth: the face
        // meets the water there, hydrostatic on the left (40) and the whole head lost on the
        // right (10).
        {"a start between the layer depths", lines({{-3, 1}, {0, 2}, {0, 9}}, {{3, 1}, {0.4f, 2}, {0.4f, 9}}),
         {-3, 1, 2, 4, 9}, {0, 40, 48.47, 67.50, 105.39}, {0, 1, 2, 4, 9}, {0, 10, 21.35, 42.32, 104.42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CalcInput in = ToInput(c.record);
        PressurePolygons p = BuildPolygons(in);
        ComputePressures(p, ComputeSeepagePath(in), in.ZGWLS);
        EXPECT_EQ(p.XPL, Vec(c.ZPL.size(), 0.0f));
        EXPECT_EQ(p.ZPL, c.ZPL);
        EXPECT_EQ(printed(p.PL), c.handPL);
        EXPECT_EQ(p.XPR, Vec(c.ZPR.size(), 0.4f));
        EXPECT_EQ(p.ZPR, c.ZPR);
        EXPECT_EQ(printed(p.PR), c.handPR);
        // Every row lies on a vertical face: no horizontal section, no vertical component.
        for (const auto& rows : {ComputeSectionRows(LeftSide, p.XPL, p.ZPL, p.PL),
                                 ComputeSectionRows(RightSide, p.XPR, p.ZPR, p.PR)}) {
            for (const SectionRow& row : rows) {
                EXPECT_FALSE(row.horizontal) << row.X << ", " << row.Z;
                EXPECT_EQ(row.WV, 0.0f) << row.X << ", " << row.Z;
            }
        }
    }
}

// A toe whose top rises away from the face, its tip 2.5 m deep, and a line running to the
// toe's face past it through the soil: the tip's depth lies inside the line's first piece
// (its end, 3 m, is the depth of the face's foot), and the face takes the head lost where the
// path first reaches 2.5 m: 2.5 / 3 of that piece's. By hand (sum of L/k 669 512 s): lost
// at 2.5 m 0.12524, at the piece's end 0.15029; pressure 10 x (5.5 - 0.12524).
TEST(PressurePolygon, AnOutlineNodeInsideAPieceInFrontTakesTheHeadLostWhereThePathReachesIt)
{
    Record r = Records::TowardsTheFace();
    r.outlineL = {{0, -4}, {0, 3}, {-1, 2.5f}, {-1, 9}};
    r.flowL = {{-3, 0}, {-1.5f, 3}, {-1, 4}, {-1, 9}};
    const CalcInput in = ToInput(r);
    const SeepagePath s = ComputeSeepagePath(in);
    EXPECT_NEAR(LossWhereFirstReached(s, LeftSide, 2.5f), 0.12524, 5e-6);
    PressurePolygons p = BuildPolygons(in);
    ComputePressures(p, s, in.ZGWLS);
    const auto vertex = std::find(p.ZPL.begin(), p.ZPL.end(), 2.5f);
    ASSERT_NE(vertex, p.ZPL.end());
    EXPECT_EQ(p.XPL[std::size_t(vertex - p.ZPL.begin())], -1.0f);
    EXPECT_EQ(printed({p.PL[std::size_t(vertex - p.ZPL.begin())]}), std::vector<double>{53.75});
}

TEST(PressurePolygon, VertexPressureRounding)
{
    EXPECT_EQ(VertexPressure(0.015625f, 0, 0), P01562);
    EXPECT_EQ(VertexPressure(0.046875f, 0, 0), 0.4688f);
    EXPECT_EQ(VertexPressure(-0.015625f, 0, 0), -P01562);
    EXPECT_EQ(VertexPressure(3, -2, 0.056603774f), 49.433998f);
}

}
