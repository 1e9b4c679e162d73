/*
 * Builds the calculation-test records and moves them into the two forms the code reads: `ToInput`
 * copies a `Record` straight into a `CalcInput`, and `StoreRecord` and `StoreInput` write it as
 * rows of tables E1 to E5 and A1 through the project's connection. Every fixture in `Records` is
 * one aggregate initialisation in the member order of `Record`: left and right levels, then the
 * left and right layers, flow lines and outlines. Some fixtures copy another one and change a
 * single field, so a change to a base fixture also changes the fixtures built from it.
 */
#include "Records.h"

CalcInput ToInput(const Record& r)
{
    CalcInput in;
    in.ZGWLS = r.ZGWLS;
    in.ZGWRS = r.ZGWRS;
    // Each pair is split in vector order: the first value goes to ZS, XST or XB and the second to
    // KFS, ZST or ZB. An empty list leaves its two vectors empty.
    auto side = [](SideInput& s, const auto& layers, const auto& flow, const auto& outline) {
        for (const auto& l : layers) {
            s.ZS.push_back(l[0]);
            s.KFS.push_back(l[1]);
        }
        for (const auto& p : flow) {
            s.XST.push_back(p[0]);
            s.ZST.push_back(p[1]);
        }
        for (const auto& p : outline) {
            s.XB.push_back(p[0]);
            s.ZB.push_back(p[1]);
        }
    };
    // Left and right are filled by the same lambda, so the two sides can differ only in the data
    // they are given.
    side(in.L, r.layersL, r.flowL, r.outlineL);
    side(in.R, r.layersR, r.flowR, r.outlineR);
    return in;
}

// The E1 and A1 rows are inserted and never deleted first, so this is meant to be called once per
// id. Only the input rows are replaced, by `StoreInput`. The record's name is "Satz " followed by
// the id, for example "Satz 7", and its KOM column is left empty.
void StoreRecord(TempProject& p, int id, const Record& r, bool active)
{
    const Variant ID{int32_t(id)};
    p.cnnX()->Execute(QStringLiteral("INSERT INTO E1 (ID, KEN, KOM, AKT) VALUES (?, ?, '', ?)"),
                      {ID, Variant(QStringLiteral("Satz %1").arg(id)), Variant(active)});
    p.cnnX()->Execute(QStringLiteral("INSERT INTO A1 (ID, BONEU) VALUES (?, 1)"), {ID});
    StoreInput(p, id, r);
}

void StoreInput(TempProject& p, int id, const Record& r)
{
    const Variant ID{int32_t(id)};
    // Deleting the old rows first lets `StoreInput` be called again for the same id. The new rows
    // then replace the old ones instead of adding to them.
    for (const char* table : {"E2", "E3", "E4", "E5"})
        p.cnnX()->Execute(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(QLatin1String(table)), {ID});
    p.cnnX()->Execute(QStringLiteral("INSERT INTO E2 (ID, ZGWLS, ZGWRS) VALUES (?, ?, ?)"),
                      {ID, Variant(r.ZGWLS), Variant(r.ZGWRS)});
    // The SQL is built once per call and run for each pair. K marks the side (1 is left, 2 is
    // right), and the index column takes the pair's position from 0. For example, the third left
    // flow point is written to E4 with K = 1 and I2 = 2.
    auto rows = [&](const char* table, const char* index, const char* c1, const char* c2, int16_t K,
                    const std::vector<std::array<float, 2>>& values) {
        const QString sql = QStringLiteral("INSERT INTO %1 (ID, K, %2, %3, %4) VALUES (?, ?, ?, ?, ?)")
                                .arg(QLatin1String(table), QLatin1String(index), QLatin1String(c1), QLatin1String(c2));
        for (std::size_t i = 0; i < values.size(); ++i)
            p.cnnX()->Execute(sql, {ID, Variant(K), Variant(int32_t(i)), Variant(values[i][0]), Variant(values[i][1])});
    };
    rows("E3", "I1", "Z", "KF", 1, r.layersL);
    rows("E3", "I1", "Z", "KF", 2, r.layersR);
    rows("E4", "I2", "X", "Z", 1, r.flowL);
    rows("E4", "I2", "X", "Z", 2, r.flowR);
    rows("E5", "I3", "X", "Z", 1, r.outlineL);
    rows("E5", "I3", "X", "Z", 2, r.outlineR);
}

namespace Records {

namespace {
// These are shared layer tables of (depth, KF) pairs, used by several fixtures and on both sides.
const std::vector<std::array<float, 2>> ThreeBoundaries{{0, 0}, {3, 1e-4f}, {10, 1e-5f}};
const std::vector<std::array<float, 2>> Layers025{{0, 0}, {2, 1e-4f}, {5, 2e-5f}};
}

// The braces follow the member order of `Record`: ZGWLS 0 and ZGWRS 2, then layersL and layersR,
// flowL and flowR, and outlineL and outlineR.
Record HeadLossExample()
{
    return {0, 2, ThreeBoundaries, ThreeBoundaries, {{0, 0}, {0, 6}}, {{4, 2}, {4, 6}},
            {{0, -1}, {0, 6}}, {{4, -1}, {4, 6}}};
}

Record PolygonExample()
{
    return {-2, 0, ThreeBoundaries, ThreeBoundaries, {{0, 0}, {0, 6}}, {{4, 0}, {4, 6}},
            {{0, -3}, {0, 6}}, {{4, -3}, {4, 6}}};
}

Record SymmetricBox()
{
    return {0, 0, ThreeBoundaries, ThreeBoundaries, {{0, 0}, {0, 6}}, {{4, 0}, {4, 6}},
            {{0, -1}, {0, 6}}, {{4, -1}, {4, 6}}};
}

Record UnsymmetricConsistent()
{
    return {-0.5f, 3, {{0, 0}, {2, 0.0002f}, {5, 5e-05f}, {9, 1e-05f}},
            {{0, 0}, {1.5f, 0.0003f}, {4, 8e-05f}, {8, 1e-05f}, {12, 1e-06f}},
            {{0, -0.5f}, {0, 7}}, {{5, 3}, {5, 7}}, {{0, -2}, {0, 7}}, {{5, -2}, {5, 7}}};
}

Record LinkPermeabilityMismatch()
{
    return {-0.5f, 3, {{0, 0}, {2, 0.0002f}, {5, 5e-05f}, {9, 1e-05f}},
            {{0, 0}, {1.5f, 0.0003f}, {4, 8e-05f}, {7.5f, 2e-05f}, {12, 1e-06f}},
            {{0, -0.5f}, {0, 7}}, {{5, 3}, {5, 7}}, {{0, -2}, {0, 7}}, {{5, -2}, {5, 7}}};
}

Record LinkOnRightBoundary()
{
    return {-0.5f, 3, {{0, 0}, {2, 0.0002f}, {5, 5e-05f}},
            {{0, 0}, {1.5f, 0.0003f}, {4, 8e-05f}, {7, 2e-05f}, {12, 1e-06f}},
            {{0, -0.5f}, {0, 7}}, {{5, 3}, {5, 7}}, {{0, -2}, {0, 7}}, {{5, -2}, {5, 7}}};
}

Record StepAndSlope()
{
    return {0, 1.5f, {{0, 0}, {3, 0.0001f}, {8, 2e-05f}}, {{0, 0}, {3, 0.0001f}, {8, 2e-05f}},
            {{0, 0}, {0, 2}, {-1, 2}, {-1, 5}, {0, 6}}, {{6, 1.5f}, {6, 4}, {5, 5.5f}},
            {{0, -1}, {0, 2}, {-1, 2}, {-1, 5}, {0, 6}}, {{6, -1}, {6, 4}, {5, 5.5f}}};
}

Record StepOnBoundary()
{
    Record r = StepAndSlope();
    // This adds a left layer depth at 2, the depth of the horizontal left flow-line piece from (0,
    // 2) to (-1, 2) in `StepAndSlope`. That piece then lies exactly on a layer boundary.
    r.layersL = {{0, 0}, {2, 0.0002f}, {3, 0.0001f}, {8, 2e-05f}};
    return r;
}

Record NodesAndRightLevel()
{
    return {-1, 1, ThreeBoundaries, ThreeBoundaries, {{0, 0}, {0, 6}}, {{4, 2}, {4, 6}},
            {{0, -2}, {0, -0.5f}, {0, 2}, {0, 6}}, {{4, -2}, {4, 6}}};
}

Record RoundingHalfEven()
{
    return {0, 0, ThreeBoundaries, ThreeBoundaries, {{0, 1}, {0, 6}}, {{4, 0}, {4, 6}},
            {{0, -1}, {0, 0.015625f}, {0, 0.046875f}, {0, 6}}, {{4, -1}, {4, 6}}};
}

Record LevelsAtOutlineNodes()
{
    const std::vector<std::array<float, 2>> layers{{0, 0}, {4, 0.0001f}, {9, 1e-05f}};
    return {2, 6, layers, layers, {{-1.2f, 2}, {-1, 6}}, {{5, 6}},
            {{0, -1}, {0, 2}, {-1, 2}, {-1, 6}}, {{5, -1}, {5, 6}}};
}

Record MinimalAccepted()
{
    const std::vector<std::array<float, 2>> layers{{0, 0}, {10, 1e-05f}};
    // Each flow line and each outline has a single point at depth 6.
    return {0, 2, layers, layers, {{0, 6}}, {{4, 6}}, {{0, 6}}, {{4, 6}}};
}

Record BaseAt(float zLeft, float zRight)
{
    return {0, 0.5f, Layers025, Layers025, {{0, 0}, {0, zLeft}}, {{4, 0.5f}, {4, zRight}},
            {{0, -1}, {0, zLeft}}, {{4, -1}, {4, zRight}}};
}

Record VerticalBase()
{
    return {0, 0.5f, Layers025, Layers025, {{0, 0}, {2, 3}}, {{3.7f, 0.5f}, {2, 4}},
            {{0, -1}, {2, 3}}, {{4, -1}, {2, 4}}};
}

Record ReversedBase()
{
    return {0, 0.5f, Layers025, Layers025, {{4, 0}, {4, 3}}, {{0, 0.5f}, {0, 3}},
            {{4, -1}, {4, 3}}, {{0, -1}, {0, 3}}};
}

Record PointedBase()
{
    const std::vector<std::array<float, 2>> layers{{0, 0}, {2, 0.0001f}, {3, 2e-05f}};
    return {0, 1, layers, layers, {{0, 0}, {0, 2}, {2, 4}}, {{4, 1}, {4, 2}, {2, 4}},
            {{0, -1}, {0, 2}, {2, 4}}, {{4, -1}, {4, 2}, {2, 4}}};
}

Record LinkInImpermeableSection()
{
    const std::vector<std::array<float, 2>> layers{{0, 0}, {3, 0.0001f}, {10, 0}};
    return {0, 1, layers, layers, {{0, 0}, {0, 6}}, {{4, 1}, {4, 6}}, {{0, -1}, {0, 6}}, {{4, -1}, {4, 6}}};
}

Record FlowPointBelowDeepestLayer()
{
    // The left layers stop at depth 3, but the left flow line runs down to 6.
    return {0, 0, {{0, 0}, {3, 0.0001f}}, ThreeBoundaries, {{0, 0}, {0, 4}, {0, 6}}, {{4, 0}, {4, 6}},
            {{0, -1}, {0, 6}}, {{4, -1}, {4, 6}}};
}

Record ZeroPathLength()
{
    const std::vector<std::array<float, 2>> layers{{0, 0}, {10, 1e-05f}};
    // Both flow lines are the single point (0, 6), so the seepage path has no length.
    return {0, 1, layers, layers, {{0, 6}}, {{0, 6}}, {{-2, -1}, {0, 6}}, {{2, -1}, {0, 6}}};
}

Record ZeroPathLengthEqualLevels()
{
    Record r = ZeroPathLength();
    // Both levels become 0, so there is no head difference either.
    r.ZGWRS = r.ZGWLS;
    return r;
}

Record ThinWall()
{
    const std::vector<std::array<float, 2>> layers{{0, 0}, {4, 1e-4f}, {12, 2e-5f}};
    return {-3, 0, layers, layers, {{0, 0}, {0, 8}}, {{0.5f, 0}, {0.5f, 8}}, {{0, -4}, {0, 8}}, {{0.5f, -4}, {0.5f, 8}}};
}

Record TowardsTheFace()
{
    // The levels and layers stay those of `ThinWall`. Only the flow lines and outlines are
    // replaced.
    Record r = ThinWall();
    r.flowL = {{-3, 0}, {-1, 1}, {0, 2}, {0, 9}};
    r.flowR = {{3, 0}, {1.4f, 0.5f}, {0.4f, 2}, {0.4f, 9}};
    r.outlineL = {{0, -4}, {0, 9}};
    r.outlineR = {{0.4f, -4}, {0.4f, 9}};
    return r;
}

Record Heel()
{
    const std::vector<std::array<float, 2>> layers{{0, 0}, {10, 5e-5f}};
    return {-2, 0, layers, layers, {{0, 0}, {0, 4}, {2, 4}}, {{6, 0}, {6, 4}}, {{0, -1}, {0, 4}, {2, 4}},
            {{6, -1}, {6, 4}}};
}

}
