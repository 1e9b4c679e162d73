// Over many generated outlines on both sides: the pieces of the three result tables
// ("Vertikale Schnitte", "Horizontale Schnitte", "Sohlfläche") cover the wetted outline of
// the structure once, each with the components its direction allows and the same figure
// on both sides of every vertex.
#include "Calculation.h"
#include "platform/database/Ado.h"
#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <gtest/gtest.h>

namespace {

using Point = std::array<float, 2>;   // (x, z)
using Points = std::vector<Point>;

// What a side's outline does below its top face and at its base corner.
enum class Middle { Plain, Toe, StepIn, Slope, NearlyLevelToe };
enum class End { Corner, Heel, NearlyLevelHeel, SlopingHeel };

struct SideShape {
    Middle middle;
    int middlePieces;   // level pieces a toe or a step is typed in
    End end;
    int endPieces;      // level pieces a heel is typed in
    bool towardsTheFace;   // the flow line runs through the soil to the face
    bool joints;           // the flow line has a point at every joint of a level run
};

// One side's outline and flow line as seen from the left: the face at x = 0 looking
// towards smaller x, the structure at larger x. z grows downward.
struct Side {
    Points outline, flow;
};

// The point a fraction of the way from a to b.
Point Between(Point a, Point b, int i, int n)
{
    const float t = float(i) / float(n);
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t};
}

// Adds the pieces from the outline's last point to `to`, with joints.
void Run(Points& outline, Point to, int pieces)
{
    const Point from = outline.back();
    for (int i = 1; i <= pieces; ++i)
        outline.push_back(i == pieces ? to : Between(from, to, i, pieces));
}

Side MakeSide(const SideShape& s, float start, float corner, float heelTo, std::mt19937& random)
{
    const auto pick = [&](std::initializer_list<float> values) {
        return *(values.begin() + std::uniform_int_distribution<int>(0, int(values.size()) - 1)(random));
    };
    Side side;
    side.outline = {{0, -2}};
    const float feature = pick({2, 3, 4.5f});   // 3 lies on a layer boundary
    const float width = pick({0.5f, 1, 1.5f});
    side.outline.push_back({0, feature});
    switch (s.middle) {
    case Middle::Plain:
        break;
    case Middle::Toe:
        Run(side.outline, {-width, feature}, s.middlePieces);
        break;
    case Middle::StepIn:
        Run(side.outline, {width, feature}, s.middlePieces);
        break;
    case Middle::Slope:
        side.outline.push_back({-width, feature + 1});
        break;
    case Middle::NearlyLevelToe:
        side.outline.push_back({-width, feature + 0.001f});
        break;
    }
    const float x = side.outline.back()[0];
    switch (s.end) {
    case End::Corner:
        side.outline.push_back({x, corner});
        break;
    case End::Heel:
        side.outline.push_back({x, corner});
        Run(side.outline, {heelTo, corner}, s.endPieces);
        break;
    case End::NearlyLevelHeel:
        side.outline.push_back({x, corner - 0.001f});
        side.outline.push_back({heelTo, corner});
        break;
    case End::SlopingHeel:
        side.outline.push_back({x, corner - 0.5f});
        side.outline.push_back({heelTo, corner});
        break;
    }
    // The flow line from its start along the outline, or through two points in front of the
    // face to it at 1.5 m.
    const float onTheFace = s.towardsTheFace ? 1.5f : start;
    if (s.towardsTheFace)
        side.flow = {{-2, start}, {-1, (start + onTheFace) / 2}};
    side.flow.push_back({0, onTheFace});
    for (std::size_t i = 1; i < side.outline.size(); ++i) {
        const auto& p = side.outline[i];
        const bool joint = i + 1 < side.outline.size() && side.outline[i - 1][1] == p[1]
                           && side.outline[i + 1][1] == p[1];
        if (p[1] > onTheFace && (s.joints || !joint))
            side.flow.push_back(p);
    }
    return side;
}

// The right side: the left one mirrored about x = width / 2.
Points Mirrored(const Points& points, float width)
{
    Points m;
    for (const auto& p : points)
        m.push_back({width - p[0], p[1]});
    return m;
}

// ---- The wetted outline and the tables' pieces.

// A piece of a table: its ends and the pressure there.
struct Piece {
    Point a, b;
    double pa, pb;
    const char* table;
};

std::string Text(const Piece& p)
{
    std::ostringstream s;
    s << p.table << " (" << p.a[0] << "; " << p.a[1] << ") " << p.pa << " - (" << p.b[0] << "; " << p.b[1] << ") "
      << p.pb;
    return s.str();
}

bool Near(Point a, Point b) { return std::fabs(a[0] - b[0]) < 1e-4f && std::fabs(a[1] - b[1]) < 1e-4f; }

// c lies on the straight line through a and b (within the Singles' rounding).
bool Collinear(Point a, Point b, Point c)
{
    const double cross = (double(b[0]) - a[0]) * (double(c[1]) - a[1]) - (double(b[1]) - a[1]) * (double(c[0]) - a[0]);
    return std::fabs(cross) < 1e-4;
}

// c lies on the segment from a to b.
bool OnSegment(Point a, Point b, Point c)
{
    return Collinear(a, b, c) && std::min(a[0], b[0]) - 1e-4f <= c[0] && c[0] <= std::max(a[0], b[0]) + 1e-4f
        && std::min(a[1], b[1]) - 1e-4f <= c[1] && c[1] <= std::max(a[1], b[1]) + 1e-4f;
}

// The outline from where the level meets it down to the base corner.
Points Wetted(const Points& outline, float level)
{
    Points w;
    for (std::size_t i = 1; i < outline.size(); ++i) {
        const Point a = outline[i - 1], b = outline[i];
        if (w.empty() && a[1] <= level && level < b[1])
            w.push_back({a[0] + (b[0] - a[0]) * (level - a[1]) / (b[1] - a[1]), level});
        if (!w.empty() && !Near(w.back(), b))
            w.push_back(b);
    }
    return w;
}

// The pieces of side K's tables in polygon order; the figures' sizes.
std::vector<Piece> SidePieces(const std::vector<Row>& a2, const std::vector<Row>& a3, int K)
{
    std::vector<Row> v, h;
    for (const Row& r : a2)
        if (r.K == K)
            v.push_back(r);
    for (const Row& r : a3)
        if (r.K == K)
            h.push_back(r);
    std::vector<Piece> pieces;
    std::size_t section = 0;
    // Rows ordered by vertex, then OU: the segment from vertex k runs from row 2k + 1 to 2k + 2.
    for (std::size_t i = 1; i + 1 < v.size(); i += 2) {
        const Row &start = v[i], &end = v[i + 1];
        const Point a{start.X, start.Z}, b{end.X, end.Z};
        if (section + 1 < h.size() && Near({h[section].X, h[section].Z}, a)
            && Near({h[section + 1].X, h[section + 1].Z}, b)) {
            const Row &s = h[section], &e = h[section + 1];
            EXPECT_TRUE(start.WH == 0 && start.WV == 0 && end.WH == 0 && end.WV == 0) << "A2 rows of a section";
            // A level piece has no horizontal component (cot of the Single angle, ~1E-7 p).
            if (a[1] == b[1]) {
                EXPECT_TRUE(std::fabs(s.WH) < 5e-5f && std::fabs(e.WH) < 5e-5f) << s << e;
            }
            pieces.push_back({a, b, std::fabs(s.WV), std::fabs(e.WV), "H"});
            section += 2;
        } else {
            // A vertical piece has no vertical component.
            if (a[0] == b[0]) {
                EXPECT_TRUE(start.WV == 0 && end.WV == 0) << start << end;
            }
            pieces.push_back({a, b, std::fabs(start.WH), std::fabs(end.WH), "V"});
        }
    }
    EXPECT_EQ(section, h.size()) << "sections of side " << K << " not on its polygon";
    return pieces;
}

double Distance(Point a, Point b) { return std::hypot(double(b[0]) - a[0], double(b[1]) - a[1]); }

// The point of the path a length along it (the lengths up to its points given).
Point PointAt(const Points& path, const std::vector<double>& along, double length)
{
    for (std::size_t s = 1; s < path.size(); ++s) {
        if (length <= along[s] + 1e-9) {
            const double t = along[s] > along[s - 1] ? (length - along[s - 1]) / (along[s] - along[s - 1]) : 0;
            return {float(path[s - 1][0] + (path[s][0] - path[s - 1][0]) * t),
                    float(path[s - 1][1] + (path[s][1] - path[s - 1][1]) * t)};
        }
    }
    return path.back();
}

// Walks the pieces along the wetted path: each starts where the last ended, ends further on
// the path, and runs straight along it; together they end where the path ends.
void ExpectCoveredOnce(const Points& path, const std::vector<Piece>& pieces)
{
    // The path's length up to each of its points.
    std::vector<double> along{0};
    for (std::size_t i = 1; i < path.size(); ++i)
        along.push_back(along.back() + Distance(path[i - 1], path[i]));
    double at = 0;
    for (std::size_t n = 0; n < pieces.size(); ++n) {
        const Piece& p = pieces[n];
        SCOPED_TRACE(Text(p));
        // The first place of the piece's end on the path beyond its start.
        double end = -1;
        for (std::size_t s = 0; s + 1 < path.size() && end < 0; ++s) {
            const double there = along[s] + Distance(path[s], p.b);
            if (OnSegment(path[s], path[s + 1], p.b) && there > at + 1e-4)
                end = there;
        }
        ASSERT_TRUE(Near(p.a, PointAt(path, along, at))) << "a gap or an overlap before the piece";
        ASSERT_GE(end, 0) << "the piece ends off the outline, or before it starts";
        // Every point of the path the piece passes lies on it.
        for (std::size_t i = 0; i < path.size(); ++i) {
            if (along[i] > at + 1e-4 && along[i] < end - 1e-4) {
                ASSERT_TRUE(Collinear(p.a, p.b, path[i])) << "the piece leaves the outline";
            }
        }
        at = end;
        if (n + 1 < pieces.size()) {
            EXPECT_EQ(p.pb, pieces[n + 1].pa) << "another figure on the other side of the vertex";
        }
    }
    EXPECT_NEAR(at, along.back(), 1e-4) << "the outline is not covered to its end";
}

struct GeneratedCase {
    SideShape left, right;
    bool heelsMeet;
};

TEST(WettedOutline, EveryPieceUnderWaterStandsInTheTablesOnce)
{
    const SideShape shapes[] = {
        {Middle::Plain, 1, End::Corner, 1, false, true},
        {Middle::Plain, 1, End::Heel, 1, false, true},
        {Middle::Plain, 1, End::Heel, 3, false, false},
        {Middle::Plain, 1, End::NearlyLevelHeel, 1, false, true},
        {Middle::Toe, 1, End::Corner, 1, false, true},
        {Middle::Toe, 2, End::Heel, 2, false, true},
        {Middle::Toe, 3, End::Corner, 1, true, false},
        {Middle::StepIn, 2, End::SlopingHeel, 1, false, false},
        {Middle::StepIn, 1, End::Heel, 1, true, true},
        {Middle::Slope, 1, End::Heel, 2, true, true},
        {Middle::NearlyLevelToe, 1, End::Corner, 1, false, true},
        {Middle::Plain, 1, End::Corner, 1, true, true},
    };
    std::vector<GeneratedCase> cases;
    for (const SideShape& l : shapes)
        for (const SideShape& r : shapes)
            cases.push_back({l, r, false});
    // Heels from both sides meeting in one point of the base.
    for (const SideShape& s : shapes)
        if (s.end == End::Heel)
            cases.push_back({s, s, true});

    const std::vector<std::array<float, 2>> layers{{0, 0}, {3, 1e-4f}, {12, 2e-5f}};
    std::mt19937 random(59);
    TempProject p;
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const GeneratedCase& c = cases[n];
        const auto pick = [&](std::initializer_list<float> values) {
            return *(values.begin() + std::uniform_int_distribution<int>(0, int(values.size()) - 1)(random));
        };
        const float width = c.heelsMeet ? 4 : 10;
        const float cornerL = pick({6, 7.5f, 9}), cornerR = c.heelsMeet ? cornerL : pick({6, 7.5f, 9});
        const float heelL = c.heelsMeet ? width / 2 : pick({1, 2}), heelR = c.heelsMeet ? width / 2 : pick({1, 2});
        // The left flow line starts on the ground below its level, the right one at its level.
        const float levelR = pick({0, 0.5f});
        const Side left = MakeSide(c.left, 0, cornerL, heelL, random);
        const Side right = MakeSide(c.right, levelR, cornerR, heelR, random);
        const Record r{-1, levelR, layers, layers, left.flow, Mirrored(right.flow, width), left.outline,
                       Mirrored(right.outline, width)};
        std::ostringstream name;
        name << "case " << n << ": left";
        for (const auto& q : r.outlineL)
            name << " (" << q[0] << "; " << q[1] << ")";
        name << ", right";
        for (const auto& q : r.outlineR)
            name << " (" << q[0] << "; " << q[1] << ")";
        SCOPED_TRACE(name.str());

        {
            Transaction store(p.cnnX());   // one commit rather than one for each row
            if (n == 0)
                StoreRecord(p, ID, r);
            else
                StoreInput(p, ID, r);
            store.Commit();
        }
        ASSERT_TRUE(CalculatedWithoutABox(p));
        const std::vector<Row> a2 = ResultRows(p, "A2"), a3 = ResultRows(p, "A3");
        const std::array<float, 4> A1 = BaseComponents(p);

        // The path: down the left outline, along the base, up the right outline.
        Points path = Wetted(r.outlineL, r.ZGWLS);
        Points up = Wetted(r.outlineR, r.ZGWRS);
        std::reverse(up.begin(), up.end());
        const bool base = !Near(path.back(), up.front());
        path.insert(path.end(), up.begin() + (base ? 0 : 1), up.end());

        std::vector<Piece> pieces = SidePieces(a2, a3, 1);
        if (base) {
            pieces.push_back({r.outlineL.back(), r.outlineR.back(), std::fabs(A1[1]), std::fabs(A1[3]), "Sohlfläche"});
            if (r.outlineL.back()[1] == r.outlineR.back()[1]) {
                EXPECT_TRUE(A1[0] == 0 && A1[2] == 0) << "a level base with a horizontal component";
            }
        } else {
            EXPECT_EQ(A1, (std::array<float, 4>{0, 0, 0, 0}));
        }
        std::vector<Piece> rightPieces = SidePieces(a2, a3, 2);
        std::reverse(rightPieces.begin(), rightPieces.end());
        for (Piece& q : rightPieces) {
            std::swap(q.a, q.b);
            std::swap(q.pa, q.pb);
        }
        pieces.insert(pieces.end(), rightPieces.begin(), rightPieces.end());
        ExpectCoveredOnce(path, pieces);
        if (HasFailure())
            return;
    }
}

}
