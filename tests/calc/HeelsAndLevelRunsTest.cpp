// Level pieces of the outline: heels running to the base corner, toe tops and steps, each
// of one piece or of several typed with joints. Every piece under water stands in the
// tables with its figures: hand figures of layers in series, head lost in proportion to
// length over permeability, pressure = 10 x (depth below the left level - head lost).
#include "TablePieces.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Points = std::vector<std::array<float, 2>>;

// A figure as four decimals show it.
double Figure(float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; }

// A horizontal section: its ends and the vertical components there.
struct Section {
    int K;
    float x1, z1;
    double WV1;
    float x2, z2;
    double WV2;
};

// The polygon's vertices of side K, as the vertical-section table lists them.
Points Vertices(const std::vector<Row>& a2, int K)
{
    Points v;
    for (const Row& r : a2)
        if (r.K == K && r.key2 == 0)
            v.push_back({r.X, r.Z});
    return v;
}

// Levels -1 / 1 and one layer from 0 to 20 m (k = 5E-05) on both sides; the left flow line
// from the ground, the right one from its level, each along its outline.
Record OneLayer(Points outlineL, Points flowL, Points outlineR, Points flowR)
{
    const Points layer{{0, 0}, {20, 5e-5f}};
    return {-1, 1, layer, layer, std::move(flowL), std::move(flowR), std::move(outlineL), std::move(outlineR)};
}

// Levels 0 / 1 (or as given), layers 0 / 3 (k = 1E-04) / 12 m (k = 2E-05) on both sides.
Record TwoLayers(Points outlineL, Points flowL, Points outlineR, Points flowR, float levelL = 0, float levelR = 1)
{
    const Points layers{{0, 0}, {3, 1e-4f}, {12, 2e-5f}};
    return {levelL, levelR, layers, layers, std::move(flowL), std::move(flowR), std::move(outlineL), std::move(outlineR)};
}

// The figures at side K's vertices, as the tables give them piece by piece.
std::vector<double> Figures(const std::vector<Row>& a2, const std::vector<Row>& a3, int K)
{
    const std::vector<Piece> pieces = SidePieces(a2, a3, K);
    std::vector<double> figures;
    if (!pieces.empty())
        figures.push_back(Figure(float(pieces.front().pa)));
    for (const Piece& p : pieces)
        figures.push_back(Figure(float(p.pb)));
    return figures;
}

TEST(LevelPieces, EveryHeelAndLevelRunStandsInTheTablesWithTheHandFigures)
{
    const struct {
        const char* name;
        Record record;
        Points verticesL, verticesR;
        std::vector<Section> sections;
        std::array<double, 4> A1;
        std::vector<double> figuresL = {}, figuresR = {};   // at the vertices, where given
    } cases[] = {
        // Sum of L/k 260 000 s (13 m): 5 m lost down to (0; 5), 7 to where the heels meet,
        // 9 at (4; 5). The base between the corners has no length and carries nothing.
        {"heels from both sides meeting in one point",
         OneLayer({{0, -1}, {0, 5}, {2, 5}}, {{0, 0}, {0, 5}, {2, 5}}, {{4, -1}, {4, 5}, {2, 5}},
                  {{4, 1}, {4, 5}, {2, 5}}),
         {{0, -1}, {0, 0}, {0, 5}, {2, 5}}, {{4, 1}, {4, 5}, {2, 5}},
         {{1, 0, 5, -52.3077, 2, 5, -49.2308}, {2, 4, 5, -46.1538, 2, 5, -49.2308}}, {0, 0, 0, 0}},
        // Sum of L/k 280 000 s (14 m): 5 m down to the foot of the face, 6.5 to the corner.
        {"a level heel on the left",
         OneLayer({{0, -1}, {0, 5}, {1.5f, 5}}, {{0, 0}, {0, 5}, {1.5f, 5}}, {{5, -1}, {5, 5}}, {{5, 1}, {5, 5}}),
         {{0, -1}, {0, 0}, {0, 5}, {1.5f, 5}}, {{5, 1}, {5, 5}},
         {{1, 0, 5, -52.8571, 1.5f, 5, -50.7143}}, {0, -50.7143, 0, -45.7143}},
        // The same 14 m with a heel of two pieces, its joint a point of the flow line too.
        {"a left heel of two pieces",
         OneLayer({{0, -1}, {0, 5}, {1, 5}, {2, 5}}, {{0, 0}, {0, 5}, {1, 5}, {2, 5}}, {{5, -1}, {5, 5}},
                  {{5, 1}, {5, 5}}),
         {{0, -1}, {0, 0}, {0, 5}, {2, 5}}, {{5, 1}, {5, 5}},
         {{1, 0, 5, -52.8571, 2, 5, -50}}, {0, -50, 0, -45.7143}},
        // The mirror: 5 m to the left corner, 8 to the right one, 10 to the foot of the right face.
        {"a right heel of two pieces",
         OneLayer({{0, -1}, {0, 5}}, {{0, 0}, {0, 5}}, {{5, -1}, {5, 5}, {4, 5}, {3, 5}}, {{5, 1}, {5, 5}, {3, 5}}),
         {{0, -1}, {0, 0}, {0, 5}}, {{5, 1}, {5, 5}, {3, 5}},
         {{2, 5, 5, -45.7143, 3, 5, -48.5714}}, {0, -52.8571, 0, -48.5714}},
        // A toe top typed as two pieces, lying on the boundary at 3 m: counted in the layer
        // below. Sum of L/k 700 000 s: 30 000 down to (0; 3), 130 000 to (-2; 3), 280 000 to
        // the corner (-2; 6), 530 000 to the right corner (3; 6).
        {"a left toe top of two pieces",
         TwoLayers({{0, -1}, {0, 3}, {-1, 3}, {-2, 3}, {-2, 6}}, {{0, 0}, {0, 3}, {-2, 3}, {-2, 6}},
                   {{3, -1}, {3, 6}}, {{3, 1}, {3, 6}}),
         {{0, 0}, {0, 3}, {-2, 3}, {-2, 6}}, {{3, 1}, {3, 3}, {3, 6}},
         {{1, 0, 3, 29.5714, -2, 3, 28.1429}}, {0, -56, 0, -52.4286}},
        // The mirror on the right, the joint a point of the flow line: 180 000 s down the left
        // face, 430 000 to the right corner, 580 000 up to (5; 3), 680 000 to (3; 3).
        {"a right toe top of two pieces",
         TwoLayers({{0, -1}, {0, 6}}, {{0, 0}, {0, 6}}, {{3, -1}, {3, 3}, {4, 3}, {5, 3}, {5, 6}},
                   {{3, 1}, {3, 3}, {4, 3}, {5, 3}, {5, 6}}),
         {{0, 0}, {0, 3}, {0, 6}}, {{3, 1}, {3, 3}, {5, 3}, {5, 6}},
         {{2, 3, 3, 20.2857, 5, 3, 21.7143}}, {0, -57.4286, 0, -53.8571}},
        // A toe whose top rises from the face's foot (0; 4) to its tip (-2; 3.5), the left line
        // starting at the tip; levels -1 / 1. Sum of L/k 695 000 s. The face takes the head
        // lost where the line first reaches each depth: none above 3.5 m, 2 500 s of 695 000 at
        // the foot; the rising top is a section of its own, the toe's face one of the faces.
        {"a toe whose top rises to its tip, the line starting there",
         TwoLayers({{0, -1}, {0, 4}, {-2, 3.5f}, {-2, 6}}, {{-2, 3.5f}, {-2, 6}}, {{6, -1}, {6, 6}},
                   {{6, 1}, {6, 6}}, -1, 1),
         {{0, -1}, {0, 3.5f}, {0, 4}, {-2, 3.5f}, {-2, 6}}, {{6, 1}, {6, 3}, {6, 6}},
         {{1, 0, 4, 49.2806, -2, 3.5f, 45}}, {0, -66.4029, 0, -54.8921},
         {0, 45, 49.2806, 45, 66.4029}, {0, 20.5755, 54.8921}},
        // The line runs through the soil over that tip to the toe's face: sum of L/k 771 194 s;
        // the foot of the face (0; 4) takes the head lost where the line first reaches 4 m, on
        // its piece from (-3; 3) to (-2; 4.5), not the hydrostatic 50.
        {"a line in front passing over a rising toe's tip",
         TwoLayers({{0, -1}, {0, 4}, {-2, 3.5f}, {-2, 6}}, {{-1, 0}, {-3, 3}, {-2, 4.5f}, {-2, 6}},
                   {{6, -1}, {6, 6}}, {{6, 1}, {6, 6}}, -1, 1),
         {{0, -1}, {0, 0}, {0, 3}, {0, 4}, {-2, 3.5f}, {-2, 4.5f}, {-2, 6}}, {{6, 1}, {6, 3}, {6, 6}},
         {{1, 0, 4, 47.5065, -2, 3.5f, 43.2857}}, {0, -64.7823, 0, -54.4087},
         {0, 10, 39.0649, 47.5065, 43.2857, 51.7273, 64.7823}, {0, 20.5187, 54.4087}},
        // The same top typed in two pieces: the nodes the line passes in front lie out of the
        // order of depth, and the line's piece is still walked once (the same 771 194 s).
        {"a line in front over a rising toe top of two pieces",
         TwoLayers({{0, -1}, {0, 4}, {-1, 3.75f}, {-2, 3.5f}, {-2, 6}}, {{-1, 0}, {-3, 3}, {-2, 4.5f}, {-2, 6}},
                   {{6, -1}, {6, 6}}, {{6, 1}, {6, 6}}, -1, 1),
         {{0, -1}, {0, 0}, {0, 3}, {0, 4}, {-1, 3.75f}, {-2, 3.5f}, {-2, 4.5f}, {-2, 6}}, {{6, 1}, {6, 3}, {6, 6}},
         {{1, 0, 4, 47.5065, -1, 3.75f, 45.3961}, {1, -1, 3.75f, 45.3961, -2, 3.5f, 43.2857}},
         {0, -64.7823, 0, -54.4087}, {0, 10, 39.0649, 47.5065, 45.3961, 43.2857, 51.7273, 64.7823},
         {0, 20.5187, 54.4087}},
        // The mirror on the right: sum of L/k 726 536 s; the right face's foot (6; 4) takes its
        // own side's head, not the left side's hydrostatic 50.
        {"a right line in front passing over a rising toe's tip",
         TwoLayers({{0, -1}, {0, 5}}, {{0, 0}, {0, 5}}, {{6, -1}, {6, 4}, {8, 3.5f}, {8, 6}},
                   {{7, 1}, {9, 3}, {8, 4.5f}, {8, 6}}, -1, 1),
         {{0, -1}, {0, 0}, {0, 3}, {0, 5}}, {{6, 1}, {6, 3}, {6, 4}, {8, 3.5f}, {8, 4.5f}, {8, 6}},
         {{2, 6, 4, 32.4328, 8, 3.5f, 26.6057}}, {-7.0527, -56.4214, -6.9156, -55.3245},
         {0, 10, 39.1742, 56.4214}, {0, 20.7786, 32.4328, 26.6057, 38.2599, 55.3245}},
        // A toe whose top falls to its tip at 2.3 m, a right line in front landing on its face:
        // levels -1 / 1.5, layers 0 / 4 (k = 1E-04) / 30 m (k = 2E-05), sum of L/k 526 742 s. The
        // foot of the face (4; 2) keeps the 6.1645 of a level top: its depth is first reached
        // where it was.
        {"a toe whose top falls to its tip, a right line in front",
         {-1, 1.5f, {{0, 0}, {4, 1e-4f}, {30, 2e-5f}}, {{0, 0}, {4, 1e-4f}, {30, 2e-5f}}, {{0, 0}, {0, 5.6f}},
          {{7, 1.5f}, {8.2f, 1.8f}, {6.4f, 2.1f}, {5.5f, 3.9f}, {5.5f, 5.6f}}, {{0, -1.5f}, {0, 5.6f}},
          {{4, -0.5f}, {4, 2}, {5.5f, 2.3f}, {5.5f, 5.6f}}},
         {{0, -1}, {0, 0}, {0, 4}, {0, 5.6f}}, {{4, 1.5f}, {4, 2}, {5.5f, 2.3f}, {5.5f, 3.9f}, {5.5f, 4}, {5.5f, 5.6f}},
         {{2, 4, 2, 6.1645, 5.5f, 2.3f, 9.5593}}, {0, -60.3046, 0, -47.2527},
         {0, 10, 48.1015, 60.3046}, {0, 6.1645, 9.5593, 26.4083, 27.4558, 47.2527}},
        // The right water stands at the depth of the right heel, along which the line runs to
        // the level: sum of L/k 430 000 s; the heel's uplift from 0 at the face's foot to 13.95
        // at the corner is a section of its own.
        {"a heel at its side's water level",
         TwoLayers({{0, -1}, {0, 5}}, {{0, 0}, {0, 5}}, {{6, -1}, {6, 5}, {5, 5}, {4, 5}}, {{6, 5}, {5, 5}, {4, 5}},
                   -1, 5),
         {{0, -1}, {0, 0}, {0, 3}, {0, 5}}, {{6, 5}, {4, 5}}, {{2, 6, 5, 0, 4, 5, -13.9535}},
         {0, -41.8605, 0, -13.9535}, {0, 10, 35.8140, 41.8605}, {0, 13.9535}},
        // A right line landing in the middle of a toe top (4; 3): sum of L/k 674 721 s; the top
        // keeps the landing's figure from the face's foot to it, and falls from there.
        {"a line landing in the middle of a level run",
         TwoLayers({{0, -1}, {0, 6}}, {{0, 0}, {0, 6}}, {{3, -1}, {3, 3}, {5, 3}, {5, 6}},
                   {{8, 1}, {4, 3}, {5, 3}, {5, 6}}),
         {{0, 0}, {0, 3}, {0, 6}}, {{3, 1}, {3, 3}, {4, 3}, {5, 3}, {5, 6}},
         {{2, 3, 3, 20.6628, 4, 3, 20.6628}, {2, 4, 3, 20.6628, 5, 3, 21.4039}}, {0, -57.3322, 0, -53.6270},
         {0, 29.5554, 57.3322}, {0, 20.6628, 20.6628, 21.4039, 53.6270}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject p;
        ASSERT_TRUE(StoredAndCalculated(p, c.record));
        const std::vector<Row> a2 = ResultRows(p, "A2"), a3 = ResultRows(p, "A3");
        EXPECT_EQ(Vertices(a2, 1), c.verticesL);
        EXPECT_EQ(Vertices(a2, 2), c.verticesR);
        // A vertical face has no vertical component: the rows of a segment's ends follow one
        // another (OU 1 at its start, OU 0 at its end).
        for (std::size_t i = 0; i + 1 < a2.size(); ++i) {
            const Row &start = a2[i], &end = a2[i + 1];
            if (start.key2 == 1 && end.key2 == 0 && start.K == end.K && start.X == end.X) {
                EXPECT_EQ(start.WV, 0.0f) << start;
                EXPECT_EQ(end.WV, 0.0f) << end;
            }
        }
        EXPECT_EQ(a3.size(), 2 * c.sections.size());
        if (a3.size() != 2 * c.sections.size())
            continue;
        for (std::size_t i = 0; i < c.sections.size(); ++i) {
            const Section& s = c.sections[i];
            const Row& start = a3[2 * i];
            const Row& end = a3[2 * i + 1];
            EXPECT_EQ((std::array<float, 4>{float(start.K), start.X, start.Z, end.X}),
                      (std::array<float, 4>{float(s.K), s.x1, s.z1, s.x2}));
            EXPECT_EQ(end.Z, s.z2);
            EXPECT_EQ(Figure(start.WV), s.WV1);
            EXPECT_EQ(Figure(end.WV), s.WV2);
            if (s.z1 == s.z2) {
                EXPECT_EQ(Figure(start.WH), 0.0);
                EXPECT_EQ(Figure(end.WH), 0.0);
            }
        }
        if (!c.figuresL.empty()) {
            EXPECT_EQ(Figures(a2, a3, 1), c.figuresL);
            EXPECT_EQ(Figures(a2, a3, 2), c.figuresR);
        }
        const std::array<float, 4> A1 = BaseComponents(p);
        std::array<double, 4> figures{};
        for (std::size_t i = 0; i < 4; ++i)
            figures[i] = Figure(A1[i]);
        EXPECT_EQ(figures, c.A1);
    }
}

// A point of a flow line typed twice in a row is one vertex of the tables.
TEST(LevelPieces, AFlowPointTypedTwiceStandsInTheTablesOnce)
{
    Record left = Records::ThinWall();
    left.flowL = {{0, 0}, {0, 2}, {0, 2}, {0, 8}};
    Record right = Records::ThinWall();
    right.flowR = {{0.5f, 0}, {0.5f, 2}, {0.5f, 2}, {0.5f, 8}, {0.5f, 8}};
    Record heel = Records::Heel();
    heel.flowL = {{0, 0}, {0, 4}, {0, 4}, {2, 4}};
    for (const Record& twice : {left, right, heel}) {
        Record once = twice;
        for (Points* flow : {&once.flowL, &once.flowR})
            flow->erase(std::unique(flow->begin(), flow->end()), flow->end());
        std::vector<std::vector<Row>> tables;
        for (const Record& r : {twice, once}) {
            TempProject p;
            ASSERT_TRUE(StoredAndCalculated(p, r));
            const std::array<float, 4> A1 = BaseComponents(p);
            tables.push_back(ResultRows(p, "A2"));
            tables.push_back(ResultRows(p, "A3"));
            tables.push_back({{0, 0, 0, A1[0], A1[1], A1[2], A1[3]}});
        }
        EXPECT_EQ(tables[0], tables[3]);
        EXPECT_EQ(tables[1], tables[4]);
        EXPECT_EQ(tables[2], tables[5]);
    }
}

}
