#include "InputOrder.h"
#include "Geometry.h"
#include "OutlineWalk.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

std::optional<std::size_t> DeeperThanBaseCorner(const SideInput& s)
{
    const auto deepest = std::max_element(s.ZB.begin(), s.ZB.end());
    if (*deepest > s.ZB.back())
        return std::size_t(deepest - s.ZB.begin());
    return std::nullopt;
}

std::optional<FlowLineSlip> FlowLineSlipOf(const SideInput& s, float level)
{
    // Water standing below the base has no flow line down to the corner at all: say so
    // first, not that the line should start lower.
    if (level > s.ZB.back())
        return FlowLineSlip{FlowLineRule::WaterReachesTheBase, 0};
    // The first point whose depth is less than the one before it.
    const auto rise = std::adjacent_find(s.ZST.begin(), s.ZST.end(), std::greater<float>());
    if (rise != s.ZST.end())
        return FlowLineSlip{FlowLineRule::Descends, std::size_t(rise - s.ZST.begin()) + 1};
    if (s.ZST.front() < level)
        return FlowLineSlip{FlowLineRule::StartsInWater, 0};
    if (s.ZST.back() != s.ZB.back() || s.XST.back() != s.XB.back())
        return FlowLineSlip{FlowLineRule::EndsAtBaseCorner, s.ZST.size() - 1};
    return std::nullopt;
}

std::size_t FootOfTheFace(const SideInput& s)
{
    std::size_t foot = s.ZB.size() - 1;
    while (foot > 0 && s.ZB[foot - 1] == s.ZB.back())
        --foot;
    return foot;
}

std::optional<std::size_t> HeelPastTheOtherFace(const SideInput& s, const SideInput& other, int16_t K)
{
    const std::size_t foot = FootOfTheFace(s);
    const float corner = s.XB.back(), otherFoot = other.XB[FootOfTheFace(other)];
    if (s.XB[foot] != corner && (K == LeftSide ? corner > otherFoot : corner < otherFoot))
        return foot;
    return std::nullopt;
}

namespace {

// Distance of (x, z) from the segment (x1, z1)-(x2, z2), in double precision.
double DistanceFromSegment(double x, double z, double x1, double z1, double x2, double z2)
{
    const double dx = x2 - x1, dz = z2 - z1;
    const double squared = dx * dx + dz * dz;
    const double t = squared > 0 ? std::clamp(((x - x1) * dx + (z - z1) * dz) / squared, 0.0, 1.0) : 0.0;
    return std::hypot(x - (x1 + t * dx), z - (z1 + t * dz));
}

// A stretch of the parameter t of a piece p + t d; empty when lo > hi.
struct Span {
    double lo = std::numeric_limits<double>::infinity(), hi = -std::numeric_limits<double>::infinity();
    bool empty() const { return lo > hi; }
};

// Narrows the span to the t at which v0 + t v1 lies in [lo, hi].
void Clip(Span& s, double v0, double v1, double lo, double hi)
{
    if (v1 == 0) {
        if (v0 < lo || v0 > hi)
            s = Span{};
        return;
    }
    const double t1 = (lo - v0) / v1, t2 = (hi - v0) / v1;
    s.lo = std::max(s.lo, std::min(t1, t2));
    s.hi = std::min(s.hi, std::max(t1, t2));
}

// The t at which p + t d (d not zero) lies within reach of (cx, cz).
Span WithinReachOfPoint(double px, double pz, double dx, double dz, double cx, double cz, double reach)
{
    const double ex = px - cx, ez = pz - cz;
    const double a = dx * dx + dz * dz, b = dx * ex + dz * ez, c = ex * ex + ez * ez - reach * reach;
    const double discriminant = b * b - a * c;
    if (discriminant < 0)
        return {};
    const double root = std::sqrt(discriminant);
    return {(-b - root) / a, (-b + root) / a};
}

// The t at which p + t d (d not zero) lies within reach of the segment (x1, z1)-(x2, z2).
// Those points form a convex figure, the band along the segment with a disc at each end,
// so they are one span: from the first of the three to the last.
Span WithinReachOfSegment(double px, double pz, double dx, double dz, double x1, double z1, double x2, double z2,
                          double reach)
{
    Span s = WithinReachOfPoint(px, pz, dx, dz, x1, z1, reach);
    const double length = std::hypot(x2 - x1, z2 - z1);
    if (length == 0)
        return s;
    const double ux = (x2 - x1) / length, uz = (z2 - z1) / length;
    const double rx = px - x1, rz = pz - z1;
    Span band{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    Clip(band, rx * ux + rz * uz, dx * ux + dz * uz, 0, length);       // along the segment
    Clip(band, rz * ux - rx * uz, dz * ux - dx * uz, -reach, reach);   // across it
    for (const Span& part : {band, WithinReachOfPoint(px, pz, dx, dz, x2, z2, reach)}) {
        if (!part.empty())
            s = s.empty() ? part : Span{std::min(s.lo, part.lo), std::max(s.hi, part.hi)};
    }
    return s;
}

// The outline's segments (a single point counts as one) in a tree of boxes, halved
// along their longer side, so that those near a point or a piece are found without trying
// every segment: a long flow line along a long outline would otherwise cost the product
// of their lengths, down a face as along a level base.
class OutlineSegments {
public:
    OutlineSegments(const SideInput& s, std::size_t& tests) : s_(s), tests_(tests)
    {
        const std::size_t n = s.ZB.size() > 1 ? s.ZB.size() - 1 : 1;
        for (std::size_t b = 0; b < n; ++b)
            order_.push_back(b);
        boxes_.resize(4 * n);
        Build(1, 0, n);
    }

    bool Holds(float x, float z) const
    {
        return AnyNear(Box{x, x, z, z}, [&](std::size_t a, std::size_t b) {
            return DistanceFromSegment(x, z, s_.XB[a], s_.ZB[a], s_.XB[b], s_.ZB[b]) <= OnOutlineTolerance;
        });
    }

    // Whether every point of the piece (x1, z1)-(x2, z2) lies within the tolerance of the
    // outline: the spans of the piece near it leave no gap.
    bool RunsAlong(float x1, float z1, float x2, float z2) const
    {
        if (x1 == x2 && z1 == z2)
            return Holds(x1, z1);
        return GapsFromTheOutline(x1, z1, x2, z2).empty();
    }

    // Whether a part of the piece (x1, z1)-(x2, z2) lies behind the outline, beyond the
    // tolerance: in the structure, which lies on the side away from the soil (towards
    // greater x on the left side, smaller x on the right). Off the outline the piece
    // cannot change sides, so one point of each gap tells.
    bool EntersTheStructure(float x1, float z1, float x2, float z2, bool left) const
    {
        for (const Span& gap : GapsFromTheOutline(x1, z1, x2, z2)) {
            const double t = (gap.lo + gap.hi) / 2;
            if (Behind(x1 + t * (double(x2) - x1), z1 + t * (double(z2) - z1), left))
                return true;
        }
        return false;
    }

private:
    // The stretches of the piece's parameter t in [0, 1] farther than the tolerance from
    // every segment: what the spans of the piece near each segment leave uncovered.
    std::vector<Span> GapsFromTheOutline(float x1, float z1, float x2, float z2) const
    {
        const double dx = double(x2) - x1, dz = double(z2) - z1;
        std::vector<Span> near;
        AnyNear(Box{std::min(x1, x2), std::max(x1, x2), std::min(z1, z2), std::max(z1, z2)},
                [&](std::size_t a, std::size_t b) {
                    Span s = WithinReachOfSegment(x1, z1, dx, dz, s_.XB[a], s_.ZB[a], s_.XB[b], s_.ZB[b],
                                                  OnOutlineTolerance);
                    s.lo = std::max(s.lo, 0.0);
                    s.hi = std::min(s.hi, 1.0);
                    if (!s.empty())
                        near.push_back(s);
                    return false;
                });
        std::sort(near.begin(), near.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
        // The spans' ends carry rounding: a gap must be wider than a billionth of the piece.
        constexpr double rounding = 1e-9;
        std::vector<Span> gaps;
        double covered = 0;
        for (const Span& s : near) {
            if (s.lo > covered + rounding)
                gaps.push_back({covered, s.lo});
            covered = std::max(covered, s.hi);
        }
        if (covered < 1 - rounding)
            gaps.push_back({covered, 1});
        return gaps;
    }

    // Whether (x, z) lies behind the outline: a level ray from it into the soil crosses the
    // outline an odd number of times. The outline, closed far on the structure's side, bounds
    // the structure; each segment counts from its upper end to just above its lower one, so
    // that a ray through a node crosses once and level segments not at all.
    bool Behind(double x, double z, bool left) const
    {
        constexpr double far = std::numeric_limits<double>::infinity();
        bool odd = false;
        AnyNear(Box{left ? -far : x, left ? x : far, z, z}, [&](std::size_t a, std::size_t b) {
            const double za = s_.ZB[a], zb = s_.ZB[b];
            if ((za <= z) == (zb <= z))
                return false;
            const double crossing = s_.XB[a] + (z - za) / (zb - za) * (double(s_.XB[b]) - s_.XB[a]);
            if (left ? crossing < x : crossing > x)
                odd = !odd;
            return false;
        });
        return odd;
    }

    struct Box {
        double left, right, top, bottom;
    };

    Box BoxOf(std::size_t segment) const
    {
        const auto [a, b] = Ends(segment);
        return {std::min(s_.XB[a], s_.XB[b]), std::max(s_.XB[a], s_.XB[b]), std::min(s_.ZB[a], s_.ZB[b]),
                std::max(s_.ZB[a], s_.ZB[b])};
    }

    // The box of the segments order_[lo, hi) at node, and below it the boxes of its halves.
    void Build(std::size_t node, std::size_t lo, std::size_t hi)
    {
        Box box = BoxOf(order_[lo]);
        for (std::size_t pos = lo + 1; pos < hi; ++pos) {
            const Box more = BoxOf(order_[pos]);
            box = {std::min(box.left, more.left), std::max(box.right, more.right), std::min(box.top, more.top),
                   std::max(box.bottom, more.bottom)};
        }
        boxes_[node] = box;
        if (hi - lo == 1)
            return;
        const bool wide = box.right - box.left > box.bottom - box.top;
        const auto centre = [&](std::size_t segment) {
            const Box b = BoxOf(segment);
            return wide ? b.left + b.right : b.top + b.bottom;
        };
        const std::size_t mid = (lo + hi) / 2;
        std::nth_element(order_.begin() + std::ptrdiff_t(lo), order_.begin() + std::ptrdiff_t(mid),
                         order_.begin() + std::ptrdiff_t(hi),
                         [&](std::size_t a, std::size_t b) { return centre(a) < centre(b); });
        Build(2 * node, lo, mid);
        Build(2 * node + 1, mid, hi);
    }

    // Calls near(a, b) for the outline's segments a-b whose boxes come within the tolerance
    // of the box asked for, until it returns true; true if it did.
    template <class Near>
    bool AnyNear(const Box& asked, Near near) const
    {
        const double reach = OnOutlineTolerance;
        const Box within{asked.left - reach, asked.right + reach, asked.top - reach, asked.bottom + reach};
        return AnyNear(within, near, 1, 0, order_.size());
    }
    template <class Near>
    bool AnyNear(const Box& within, Near& near, std::size_t node, std::size_t lo, std::size_t hi) const
    {
        const Box& box = boxes_[node];
        if (box.left > within.right || box.right < within.left || box.top > within.bottom || box.bottom < within.top)
            return false;
        if (hi - lo == 1) {
            const auto [a, b] = Ends(order_[lo]);
            ++tests_;
            return near(a, b);
        }
        const std::size_t mid = (lo + hi) / 2;
        return AnyNear(within, near, 2 * node, lo, mid) || AnyNear(within, near, 2 * node + 1, mid, hi);
    }

    std::pair<std::size_t, std::size_t> Ends(std::size_t segment) const
    {
        return s_.ZB.size() > 1 ? std::pair{segment, segment + 1} : std::pair{segment, segment};
    }

    const SideInput& s_;
    std::size_t& tests_;               // segments tested against a point, a piece or a ray
    std::vector<std::size_t> order_;   // the segments, each node's in one stretch
    std::vector<Box> boxes_;           // node k's halves are nodes 2k and 2k + 1
};

}

namespace {

std::size_t FirstHeld(const OutlineSegments& outline, const SideInput& s)
{
    std::size_t i = 0;
    while (i < s.ZST.size() && !outline.Holds(s.XST[i], s.ZST[i]))
        ++i;
    return i;
}

}

std::optional<OutlineLeft> OffTheOutline(const SideInput& s, int16_t K, std::size_t& segmentTests)
{
    const OutlineSegments outline(s, segmentTests);
    const std::size_t first = FirstHeld(outline, s);
    // In front of the face the line runs through the soil, wherever it goes there.
    for (std::size_t i = 1; i <= first && i < s.ZST.size(); ++i) {
        if (outline.EntersTheStructure(s.XST[i - 1], s.ZST[i - 1], s.XST[i], s.ZST[i], K == LeftSide))
            return OutlineLeft{i, OutlineLeft::IntoTheStructure};
    }
    // From there on it follows the outline the way it is typed, point by point.
    std::optional<OutlinePos> at;
    if (first < s.ZST.size())
        at = NextOnTheOutline(s, {}, s.XST[first], s.ZST[first]);
    for (std::size_t i = first + 1; i < s.ZST.size(); ++i) {
        if (!outline.Holds(s.XST[i], s.ZST[i]))
            return OutlineLeft{i, OutlineLeft::OffThePoint};
        at = NextOnTheOutline(s, *at, s.XST[i], s.ZST[i]);
        if (!at)
            return OutlineLeft{i, OutlineLeft::Back};
        if (!outline.RunsAlong(s.XST[i - 1], s.ZST[i - 1], s.XST[i], s.ZST[i]))
            return OutlineLeft{i, OutlineLeft::OffThePiece};
    }
    return std::nullopt;
}

std::optional<std::size_t> RisesAboveTheLevel(const SideInput& s, float level)
{
    const OutlinePos reach = FirstReach(s, level);
    for (std::size_t k = reach.segment + 1; k < s.ZB.size(); ++k) {
        if (s.ZB[k] < level)
            return k;
    }
    return std::nullopt;
}

std::optional<OutlineLeft> OffTheOutline(const SideInput& s, int16_t K)
{
    std::size_t segmentTests = 0;
    return OffTheOutline(s, K, segmentTests);
}

std::size_t FirstOnTheOutline(const SideInput& s)
{
    std::size_t segmentTests = 0;
    return FirstHeld(OutlineSegments(s, segmentTests), s);
}
