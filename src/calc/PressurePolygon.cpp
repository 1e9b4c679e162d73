#include "PressurePolygon.h"
#include "Geometry.h"
#include "InputOrder.h"
#include "OutlineWalk.h"
#include "SingleMath.h"
#include "platform/runtime/Variant.h"
#include <algorithm>
#include <iterator>
#include <optional>

namespace {

using Vec = std::vector<float>;

// The polygon as it is walked, vertex by vertex. A vertex at the point of the last one
// with a source of the same kind adds nothing (a flow-line point at a node, a point typed
// twice); one on the line after one before it stays: the head lost on a level piece in
// front of the face is lost at the point where the line meets it.
class Walk {
public:
    explicit Walk(const SideInput& s) : s_(s) {}

    void Add(float x, float z, VertexSource source)
    {
        SidePolygon& p = polygon_;
        if (!p.Z.empty() && p.X.back() == x && p.Z.back() == z && p.source.back().onTheLine == source.onTheLine)
            return;
        p.X.push_back(x);
        p.Z.push_back(z);
        p.source.push_back(source);
        CheckListSize(p.Z.size());
    }
    void AddNode(std::size_t k, VertexSource source) { Add(s_.XB[k], s_.ZB[k], source); }

    // The flow line's first point on the outline. A vertex before it at its point keeps its
    // own figure only where the line runs level to it in front of the face: the head lost on
    // that piece is lost there. Elsewhere it has the landing's figure and goes.
    void Land(float x, float z, std::size_t first, bool levelInFront)
    {
        SidePolygon& p = polygon_;
        if (levelInFront)
            Add(x, z, {});
        else if (!p.Z.empty() && p.X.back() == x && p.Z.back() == z) {
            p.X.pop_back();
            p.Z.pop_back();
            p.source.pop_back();
        }
        Add(x, z, {true, true, first});
    }

    // Walks the outline from `from` to `to` (not at either): the depths of `kinks` each
    // segment passes, and the nodes between.
    void Along(OutlinePos from, OutlinePos to, const Vec& kinks, VertexSource source)
    {
        OutlinePos at = from;
        while (at < to) {
            const std::size_t segment = at.segment;
            const OutlinePos end = segment + 1 <= to.segment ? OutlinePos{segment + 1, 0} : to;
            const double t2 = end.segment == segment ? end.t : 1;
            for (const auto& [x, z] : CrossingsBetween(s_, segment, at.t, t2, kinks))
                Add(x, z, source);
            if (end < to)
                AddNode(end.segment, source);
            at = end;
        }
    }

    SidePolygon& Polygon() { return polygon_; }

private:
    const SideInput& s_;
    SidePolygon polygon_;
};

// A flow-line point's vertex: at a node, the node; inside a segment the point as typed, but
// one at a layer depth on a sloping segment stands on the outline there.
std::pair<float, float> FlowPoint(const SideInput& s, OutlinePos at, std::size_t k, const Vec& layers)
{
    const std::size_t a = at.segment;
    if (at.t == 0)
        return {s.XB[a], s.ZB[a]};
    const float x = s.XST[k], z = s.ZST[k];
    if (s.ZB[a] != s.ZB[a + 1] && std::binary_search(layers.begin(), layers.end(), z))
        return {XAtDepth(s.XB[a], s.ZB[a], s.XB[a + 1], s.ZB[a + 1], z), z};
    return {x, z};
}

// The level's depth before the outline goes below it carries no pressure, and a level run
// is one piece from its first node to its last: their inner vertices go. The flow line's
// first point on the outline stays where it lands inside a run; so does a vertex at the
// point of its neighbour, where the head lost in front of the face is lost.
void WithoutInnerRunVertices(SidePolygon& p, float ZGW)
{
    std::size_t first = 0;
    while (first + 1 < p.Z.size() && p.Z[first] == ZGW && p.Z[first + 1] == ZGW && !p.source[first].onTheLine)
        ++first;
    const auto line = std::find_if(p.source.begin(), p.source.end(), [](const VertexSource& v) { return v.onTheLine; });
    const std::size_t landing = std::size_t(line - p.source.begin());
    SidePolygon kept;
    for (std::size_t i = first; i < p.Z.size(); ++i) {
        const bool inner = i > first && i + 1 < p.Z.size() && p.Z[i - 1] == p.Z[i] && p.Z[i] == p.Z[i + 1]
                           && i != landing && p.X[i] != p.X[i - 1] && p.X[i] != p.X[i + 1];
        if (inner)
            continue;
        kept.X.push_back(p.X[i]);
        kept.Z.push_back(p.Z[i]);
        kept.source.push_back(p.source[i]);
    }
    p = std::move(kept);
}

SidePolygon SidePolygonOf(const SideInput& s, float ZGW)
{
    Walk walk(s);
    Vec layers = s.ZS;
    std::sort(layers.begin(), layers.end());
    // Where the water meets the outline, and where the flow line first does.
    const OutlinePos start = FirstReach(s, ZGW);
    if (start.t == 0)
        walk.AddNode(start.segment, {});
    else
        walk.Add(XAtReach(s, start, ZGW), ZGW, {});
    std::size_t first = FirstOnTheOutline(s);
    std::optional<OutlinePos> landing;
    if (first < s.ZST.size())
        landing = NextOnTheOutline(s, start, s.XST[first], s.ZST[first]);
    if (!landing) {
        // A line that meets the outline nowhere below the water is refused before; the base
        // corner then stands for it.
        first = s.ZST.size() - 1;
        landing = OutlinePos{s.ZB.size() - 1, 0};
    }
    // Above the landing the face takes the head lost where the line first reaches a depth:
    // it changes its rate at the line's start and at the layer depths below it.
    Vec kinks{s.ZST[0]};
    std::copy_if(layers.begin(), layers.end(), std::back_inserter(kinks), [&](float z) { return z > s.ZST[0]; });
    walk.Along(start, *landing, kinks, {});
    const auto [fx, fz] = FlowPoint(s, *landing, first, layers);
    // A line that runs level to the base corner in front brings no face above it.
    walk.Land(fx, fz, first, first > 0 && s.ZST[0] == s.ZST[first] && *landing < OutlinePos{s.ZB.size() - 1, 0});
    // From there on the line follows the outline down to the base corner.
    OutlinePos at = *landing;
    for (std::size_t k = first; k + 1 < s.ZST.size(); ++k) {
        const OutlinePos next = NextOnTheOutline(s, at, s.XST[k + 1], s.ZST[k + 1]).value_or(at);
        walk.Along(at, next, layers, {true, false, k});
        const auto [x, z] = FlowPoint(s, next, k + 1, layers);
        walk.Add(x, z, {true, true, k + 1});
        at = next;
    }
    SidePolygon p = std::move(walk.Polygon());
    WithoutInnerRunVertices(p, ZGW);
    return p;
}

}

SidePolygon KVXPOLYGON(const SideInput& s, float ZGW)
{
    try {
        return SidePolygonOf(s, ZGW);
    } catch (const VbError& e) {
        throw RoutineError(e, QStringLiteral("Neuberechnen/KVXPOLYGON"));
    }
}

PressurePolygons BuildPolygons(const CalcInput& in)
{
    PressurePolygons r;
    SidePolygon left = KVXPOLYGON(in.L, in.ZGWLS), right = KVXPOLYGON(in.R, in.ZGWRS);
    r.XPL = std::move(left.X);
    r.ZPL = std::move(left.Z);
    r.SL = std::move(left.source);
    r.XPR = std::move(right.X);
    r.ZPR = std::move(right.Z);
    r.SR = std::move(right.source);
    return r;
}

float VertexPressure(float z, float ZGWLS, float h)
{
    const float head = CheckedSng((static_cast<double>(z) - ZGWLS) - h);
    const float rounded = CheckedSng(Round(head, 5));
    return CheckedSng(static_cast<double>(rounded) * 10);
}

namespace {

void SidePressures(int16_t K, const Vec& X, const Vec& Z, const std::vector<VertexSource>& source, Vec& P,
                   const SeepagePath& path, float ZGWLS)
{
    P.assign(Z.size(), 0.0f);
    for (std::size_t v = 0; v < Z.size(); ++v) {
        const VertexSource& s = source[v];
        const float h = s.onTheLine ? LossAlongTheLine(path, K, s.point, s.atThePoint, X[v], Z[v])
                                    : LossWhereFirstReached(path, K, Z[v]);
        P[v] = VertexPressure(Z[v], ZGWLS, h);
    }
}

}

void ComputePressures(PressurePolygons& poly, const SeepagePath& path, float ZGWLS)
{
    SidePressures(LeftSide, poly.XPL, poly.ZPL, poly.SL, poly.PL, path, ZGWLS);
    SidePressures(RightSide, poly.XPR, poly.ZPR, poly.SR, poly.PR, path, ZGWLS);
}

CornerPressure BaseCorner(int16_t K, const PressurePolygons& poly)
{
    const bool left = K == LeftSide;
    const Vec& X = left ? poly.XPL : poly.XPR;
    const Vec& Z = left ? poly.ZPL : poly.ZPR;
    const Vec& P = left ? poly.PL : poly.PR;
    return {Last(X), Last(Z), Last(P)};
}
