#include "PressurePolygon.h"
#include "DepthOrder.h"
#include "Geometry.h"
#include "SingleMath.h"
#include "platform/runtime/Variant.h"
#include <cassert>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using Vec = std::vector<float>;

}

void PolygonPoints::add(float x, float z)
{
    X.push_back(x);
    Z.push_back(z);
    CheckListSize(Z.size());
}

PolygonPoints AlongFlowLine(float XGW, float ZGW, const Vec& XS, const Vec& ZS, const Vec& XST, const Vec& ZST,
                            const Vec& XB, const Vec& ZB)
{
    PolygonPoints P;
    if (ZGW < ZST[0]) {
        P.add(XGW, ZGW);
        // Structure nodes between the level and the flow line's first point.
        for (std::size_t j = 0; j < ZB.size() && ZST[0] > ZB[j]; ++j) {
            if (ZB[j] > ZGW)
                P.add(XB[j], ZB[j]);
        }
    }
    // Of the layers, only those at a flow-line point's depth and those down to the next
    // point can move the point or add one.
    const DepthOrder layers(ZS, XS);
    for (std::size_t k = 0; k + 1 < ZST.size(); ++k) {
        P.add(XST[k], ZST[k]);
        if (P.Z.back() == ZGW && P.X.back() != XGW)
            P.X.back() = XGW;
        ForEachAtOrBetween(layers, ZST[k], ZST[k + 1], [&](std::size_t m) {
            if (ZS[m] == P.Z.back() && XS[m] != P.X.back())
                P.X.back() = XS[m];
            if (!(ZST[k] < ZS[m] && ZS[m] < ZST[k + 1]))
                return false;
            P.add(XS[m], ZS[m]);
            return true;
        });
    }
    P.add(XST.back(), ZST.back());
    return P;
}

PolygonPoints WithStructureNodes(const PolygonPoints& P, const Vec& XB, const Vec& ZB)
{
    const std::size_t NS = ZB.size() - 1;
    // Of the nodes, only those at a point's depth and those down to the next point can
    // move the last point or add one.
    const DepthOrder nodes(ZB, XB);
    PolygonPoints Q;
    for (std::size_t p = 0; p + 1 < P.size(); ++p) {
        if (ZB[0] == P.Z[p] && XB[0] != P.X[p])
            Q.add(XB[0], ZB[0]);
        Q.add(P.X[p], P.Z[p]);
        ForEachAtOrBetween(nodes, P.Z[p], P.Z[p + 1], [&](std::size_t s) {
            if (ZB[s] == Q.Z.back() && XB[s] != Q.X.back())
                Q.X.back() = XB[s];
            if (!(P.Z[p] < ZB[s] && ZB[s] < P.Z[p + 1]) && !(P.Z[p] == ZB[s] && P.X[p] != XB[s]))
                return false;
            Q.add(XB[s], ZB[s]);
            return true;
        });
        if (ZB[NS] == P.Z[p] && XB[NS] != P.X[p])
            Q.add(XB[NS], ZB[NS]);
    }
    const std::size_t NP = P.size() - 1;
    for (std::size_t s = 0; s <= NS; ++s) {
        if (P.Z[NP] == ZB[s] && P.X[NP] != XB[s])
            Q.add(XB[s], ZB[s]);
    }
    Q.add(P.X[NP], P.Z[NP]);
    // A polygon piece at the depth of horizontal outline segments takes the x values of
    // the last of them.
    Vec level(ZB.size(), std::numeric_limits<float>::quiet_NaN());
    for (std::size_t s = 1; s <= NS; ++s)
        if (ZB[s] == ZB[s - 1])
            level[s] = ZB[s];
    const DepthOrder levels(level, XB);
    for (std::size_t n = 1; n < Q.size(); ++n) {
        if (Q.Z[n] != Q.Z[n - 1])
            continue;
        const auto [first, last] = levels.at(Q.Z[n]);
        if (first == last)
            continue;
        const std::size_t s = levels.index(last - 1);
        Q.X[n] = XB[s];
        Q.X[n - 1] = XB[s - 1];
    }
    return Q;
}

namespace {

// A run of points at the depth of a level run of the outline, several level segments in a
// row (a toe top or a heel typed with a joint), spans the whole outline run: pass 2 gave
// the run the x values of the last segment alone, which moved the face's foot onto the
// joint. The inner points, which pass 3 drops, take the run's start as there.
void SpanLevelRuns(PolygonPoints& Q, const Vec& XB, const Vec& ZB)
{
    const std::size_t NS = ZB.size() - 1;
    // Each level segment's run start: the node where the level run holding it begins.
    Vec level(ZB.size(), std::numeric_limits<float>::quiet_NaN());
    std::vector<std::size_t> runStart(ZB.size(), 0);
    for (std::size_t s = 1; s <= NS; ++s) {
        if (ZB[s] != ZB[s - 1])
            continue;
        level[s] = ZB[s];
        runStart[s] = s >= 2 && level[s - 1] == ZB[s] ? runStart[s - 1] : s - 1;
    }
    const DepthOrder levels(level, XB);
    for (std::size_t a = 0, b = 0; a < Q.size(); a = b + 1) {
        b = a;
        while (b + 1 < Q.size() && Q.Z[b + 1] == Q.Z[a])
            ++b;
        const auto [first, last] = levels.at(Q.Z[a]);
        if (b == a || first == last)
            continue;
        const std::size_t s = levels.index(last - 1);
        for (std::size_t n = a; n < b; ++n)
            Q.X[n] = XB[runStart[s]];
    }
}

// The outline ends in a heel (a level run to the base corner) and the polygon comes down
// the face and runs along it to the corner. A polygon all at one depth has no face.
bool EndsAlongAHeel(const PolygonPoints& Q, const Vec& XB, const Vec& ZB)
{
    const std::size_t NQ = Q.size() - 1, NS = ZB.size() - 1;
    return NQ > 0 && NS > 0 && ZB[NS - 1] == ZB[NS] && Q.Z[NQ - 1] == Q.Z[NQ] && Q.Z[NQ] == ZB[NS]
        && Q.X[NQ] == XB[NS] && Q.Z[0] != Q.Z[NQ];
}

// Pass 3: drops the inner points of horizontal runs, and a horizontal run's outer end
// at the start and at the end of the polygon. A heel keeps its corner: its uplift stands
// in the tables as a horizontal section, as that of a heel a little off level does.
void WithoutInnerRunPoints(const PolygonPoints& Q, const Vec& XB, const Vec& ZB, Vec& PX, Vec& PZ)
{
    PX.clear();
    PZ.clear();
    const std::size_t NQ = Q.size() - 1;
    auto take = [&](std::size_t p) {
        PX.push_back(Q.X[p]);
        PZ.push_back(Q.Z[p]);
    };
    if (NQ == 0) {
        take(0);
        return;
    }
    if (Q.Z[0] != Q.Z[1])
        take(0);
    for (std::size_t p = 1; p < NQ; ++p) {
        if (!(Q.Z[p - 1] == Q.Z[p] && Q.Z[p] == Q.Z[p + 1]))
            take(p);
    }
    if (Q.Z[NQ - 1] != Q.Z[NQ] || EndsAlongAHeel(Q, XB, ZB))
        take(NQ);
    if (PZ.empty()) {
        PX = {0.0f};
        PZ = {0.0f};
    }
}

// The entry a vertex takes where the path has a level piece at the vertex's depth that
// the polygon has fewer vertices for: an entry or exit piece running level to the
// structure's face, of which the polygon keeps only the end on the face. Each vertex
// then takes the entry of the piece's point nearest to it, where the path passes it, and
// after the last vertex at that depth the pointer leaves the piece behind. None where
// the polygon has a vertex for every entry at the depth. step is +1 walking the table
// down the left flow line, -1 walking it up the right one; end is that walk's last entry.
struct LevelPieceEntry {
    int entry, next;
};
std::optional<LevelPieceEntry> OnALevelPiece(const Vec& X, const Vec& Z, int p, const SeepagePath& t, int m,
                                             int step, int end)
{
    int r = m;
    while (r != end && t.ZDHV[r + step] == Z[p])
        r += step;
    const int NP = static_cast<int>(Z.size()) - 1;
    int q = p;
    while (q < NP && Z[q + 1] == Z[p])
        ++q;
    if (q - p >= (r - m) * step)
        return std::nullopt;
    const auto apart = [&](int c) { return std::abs(static_cast<double>(X[p]) - t.XDHV[c]); };
    int nearest = m;
    for (int c = m; c != r; c += step)
        if (apart(c + step) < apart(nearest))
            nearest = c + step;
    return LevelPieceEntry{nearest, q == p ? r + step : nearest + step};
}

// Left side: the pointer walks the table from the top of the left flow line down.
void LeftPressures(const Vec& X, const Vec& Z, Vec& P, const SeepagePath& t, float ZGWLS)
{
    const int NP = static_cast<int>(Z.size()) - 1;
    P.assign(Z.size(), 0.0f);
    int m = 0;
    for (int p = 0; p <= NP; ++p) {
        float h = 0;
        if (Z[p] < t.ZDHV[0] || m > t.NDHL) {
            h = 0;
        } else if (Z[p] == t.ZDHV[m]) {
            if (const auto piece = OnALevelPiece(X, Z, p, t, m, +1, t.NDHL)) {
                h = t.DHV[piece->entry];
                m = piece->next;
            } else {
                h = t.DHV[m];
                bool advance = true;
                if (p < NP && m < t.NDHL)
                    advance = Z[p + 1] == t.ZDHV[m + 1] || Z[p + 1] != t.ZDHV[m];
                else if (p < NP)
                    advance = Z[p + 1] != t.ZDHV[m];
                if (advance)
                    ++m;
            }
        } else {
            // A vertex the subdivided flow line has no point for (a structure node
            // ending a vertical stretch): interpolate between the entries around it.
            h = HeadLossBetween(t, m - 1, m, Z[p]);
        }
        P[p] = VertexPressure(Z[p], ZGWLS, h);
    }
}

// Right side: the pointer walks the table from the top of the right flow line back.
void RightPressures(const Vec& X, const Vec& Z, Vec& P, const SeepagePath& t, float ZGWLS)
{
    const int NP = static_cast<int>(Z.size()) - 1;
    const int last = static_cast<int>(t.ZDHV.size()) - 1;
    P.assign(Z.size(), 0.0f);
    int m = last;
    for (int p = 0; p <= NP; ++p) {
        float h = 0;
        if (Z[p] < t.ZDHV[last]) {
            // Above the right flow line the water stands at the right level: the whole
            // head is lost there.
            h = t.DHV[last];
        } else if (m < t.NDHR) {
            h = 0;
        } else if (Z[p] == t.ZDHV[m]) {
            if (const auto piece = OnALevelPiece(X, Z, p, t, m, -1, t.NDHR)) {
                h = t.DHV[piece->entry];
                m = piece->next;
            } else {
                h = t.DHV[m];
                bool move = true;
                if (p < NP && m > t.NDHR)
                    move = Z[p + 1] == t.ZDHV[m - 1] || Z[p + 1] != t.ZDHV[m];
                else if (p < NP)
                    move = Z[p + 1] != t.ZDHV[m];
                if (move)
                    --m;
            }
        } else {
            h = HeadLossBetween(t, m + 1, m, Z[p]);
        }
        P[p] = VertexPressure(Z[p], ZGWLS, h);
    }
}

}

void KVXPOLYGON(float XGW, float ZGW, Vec& PX, Vec& PZ, const Vec& XS, const Vec& ZS,
                const Vec& XST, const Vec& ZST, const Vec& XB, const Vec& ZB)
{
    try {
        const PolygonPoints P = AlongFlowLine(XGW, ZGW, XS, ZS, XST, ZST, XB, ZB);
        PolygonPoints Q = WithStructureNodes(P, XB, ZB);
        SpanLevelRuns(Q, XB, ZB);
        WithoutInnerRunPoints(Q, XB, ZB, PX, PZ);
    } catch (const VbError& e) {
        throw RoutineError(e, QStringLiteral("Neuberechnen/KVXPOLYGON"));
    }
}

namespace {

// A point typed twice in a row is one vertex: its rows would stand twice in the tables. (A
// start in front moved onto the face may meet the next point there: both stay, the one
// before the loss on the way in and the one after it.)
void WithoutRepeatedPoints(Vec& X, Vec& Z)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < Z.size(); ++i) {
        if (kept > 0 && X[i] == X[kept - 1] && Z[i] == Z[kept - 1])
            continue;
        X[kept] = X[i];
        Z[kept] = Z[i];
        ++kept;
    }
    X.resize(kept);
    Z.resize(kept);
}

// The flow line a side's polygon follows: one running to the face through points in front
// of it runs there in one piece, and its start stands on the face at its depth, as one at a
// level or a layer depth does; one starting at the base corner's depth keeps its start.
FlowLineToTheFace FaceFlowLine(const SideInput& s)
{
    FlowLineToTheFace face = TheFacesFlowLine(s);
    WithoutRepeatedPoints(face.XST, face.ZST);
    if (face.startInFront && face.ZST[0] < s.ZB.back()) {
        Vec x;
        INTERPOLIEREN({face.ZST[0]}, x, s.ZB, s.XB);
        face.XST[0] = x[0];
    }
    return face;
}

}

PressurePolygons BuildPolygons(const CalcInput& in)
{
    PressurePolygons r;
    FlowLineToTheFace L, R;
    try {
        Vec q;
        INTERPOLIEREN({in.ZGWLS}, q, in.L.ZB, in.L.XB);
        r.XGWL = q[0];
        INTERPOLIEREN({in.ZGWRS}, q, in.R.ZB, in.R.XB);
        r.XGWR = q[0];
        INTERPOLIEREN(in.L.ZS, r.XBSL, in.L.ZB, in.L.XB);
        INTERPOLIEREN(in.R.ZS, r.XBSR, in.R.ZB, in.R.XB);
        L = FaceFlowLine(in.L);
        R = FaceFlowLine(in.R);
    } catch (const VbError& e) {
        throw RoutineError(e, QStringLiteral("Neuberechnen/KVXPOLYGON"));
    }
    KVXPOLYGON(r.XGWL, in.ZGWLS, r.XPL, r.ZPL, r.XBSL, in.L.ZS, L.XST, L.ZST, in.L.XB, in.L.ZB);
    KVXPOLYGON(r.XGWR, in.ZGWRS, r.XPR, r.ZPR, r.XBSR, in.R.ZS, R.XST, R.ZST, in.R.XB, in.R.ZB);
    return r;
}

float VertexPressure(float z, float ZGWLS, float h)
{
    const float head = CheckedSng((static_cast<double>(z) - ZGWLS) - h);
    const float rounded = CheckedSng(Round(head, 5));
    return CheckedSng(static_cast<double>(rounded) * 10);
}

void ComputePressures(PressurePolygons& poly, const SeepagePath& path, float ZGWLS)
{
    LeftPressures(poly.XPL, poly.ZPL, poly.PL, path, ZGWLS);
    RightPressures(poly.XPR, poly.ZPR, poly.PR, path, ZGWLS);
}

CornerPressure BaseCorner(int16_t K, const PressurePolygons& poly, const SeepagePath& path, const CalcInput& in)
{
    const bool left = K == LeftSide;
    const SideInput& s = left ? in.L : in.R;
    const Vec& X = left ? poly.XPL : poly.XPR;
    const Vec& Z = left ? poly.ZPL : poly.ZPR;
    const Vec& P = left ? poly.PL : poly.PR;
    // The polygon ends at the base corner's depth: at the corner, or where a level piece
    // into it starts (one typed within the tolerance beside the face), unless the whole
    // side lies at one depth and the polygon is a single point.
    assert(Z.size() == 1 || Z.back() == s.ZB.back());
    if (X.back() == s.XB.back() && Z.back() == s.ZB.back())
        return {X.back(), Z.back(), P.back()};
    const float h = path.DHV[left ? path.NDHL : path.NDHR];
    return {s.XB.back(), s.ZB.back(), VertexPressure(s.ZB.back(), in.ZGWLS, h)};
}
