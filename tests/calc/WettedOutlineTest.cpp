// Over many generated outlines on both sides: the pieces of the three result tables
// ("Vertikale Schnitte", "Horizontale Schnitte", "Sohlfläche") cover the wetted outline of
// the structure once, each with the components its direction allows and the same figure
// on both sides of every vertex.
#include "TablePieces.h"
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

// ---- The wetted outline.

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

        StoreInOneCommit(p, r);
        ASSERT_TRUE(CalculatedWithoutABox(p));
        const std::vector<Row> a2 = ResultRows(p, "A2"), a3 = ResultRows(p, "A3");
        const std::array<float, 4> A1 = BaseComponents(p);

        // The path: down the left outline, along the base, up the right outline.
        Points path = Wetted(r.outlineL, r.ZGWLS);
        Points up = Wetted(r.outlineR, r.ZGWRS);
        std::reverse(up.begin(), up.end());
        path.insert(path.end(), up.begin() + (Near(path.back(), up.front()) ? 1 : 0), up.end());

        const std::vector<Piece> pieces = PathPieces(a2, a3, A1, r.outlineL.back(), r.outlineR.back());
        EXPECT_EQ(ExpectCoveredOnce(path, pieces), std::vector<TablePoint>{});
        if (HasFailure())
            return;
    }
}

}
