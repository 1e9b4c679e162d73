#include "InputOrder.h"
#include "MaxTree.h"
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

// The outline's segments (a single point counts as one), so that those a point or a
// piece may lie along are found by depth without trying every segment: a long flow line
// along a long outline would otherwise cost the product of their lengths.
class OutlineSegments {
public:
    explicit OutlineSegments(const SideInput& s) : s_(s), tops_(s.ZB.size() > 1 ? s.ZB.size() - 1 : 1)
    {
        for (std::size_t b = 0; b < tops_.size(); ++b)
            order_.push_back(b);
        std::sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) { return top(a) < top(b); });
        for (std::size_t pos = 0; pos < order_.size(); ++pos) {
            tops_[pos] = top(order_[pos]);
            bottoms_.set(pos, bottom(order_[pos]));
        }
    }

    bool holds(float x, float z) const
    {
        return anyNear(z, z, [&](std::size_t a, std::size_t b) {
            return DistanceFromSegment(x, z, s_.XB[a], s_.ZB[a], s_.XB[b], s_.ZB[b]) <= OnOutlineTolerance;
        });
    }

    // Whether every point of the piece (x1, z1)-(x2, z2) lies within the tolerance of the
    // outline: the spans of the piece near each segment leave no gap.
    bool runsAlong(float x1, float z1, float x2, float z2) const
    {
        if (x1 == x2 && z1 == z2)
            return holds(x1, z1);
        const double dx = double(x2) - x1, dz = double(z2) - z1;
        std::vector<Span> near;
        anyNear(std::min(z1, z2), std::max(z1, z2), [&](std::size_t a, std::size_t b) {
            Span s = WithinReachOfSegment(x1, z1, dx, dz, s_.XB[a], s_.ZB[a], s_.XB[b], s_.ZB[b], OnOutlineTolerance);
            s.lo = std::max(s.lo, 0.0);
            s.hi = std::min(s.hi, 1.0);
            if (!s.empty())
                near.push_back(s);
            return false;
        });
        std::sort(near.begin(), near.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
        // The spans' ends carry rounding: a gap must be wider than a billionth of the piece.
        constexpr double rounding = 1e-9;
        double covered = 0;
        for (const Span& s : near) {
            if (s.lo > covered + rounding)
                return false;
            covered = std::max(covered, s.hi);
        }
        return covered >= 1 - rounding;
    }

private:
    // Calls near(a, b) for the outline's segments a-b reaching into the depths from top
    // to bottom (and the tolerance), until it returns true; true if it did.
    template <class Near>
    bool anyNear(float top, float bottom, Near near) const
    {
        // Of the segments beginning no deeper than the bottom, those reaching down to the top.
        const double reach = OnOutlineTolerance;
        const std::size_t end =
            std::size_t(std::upper_bound(tops_.begin(), tops_.end(), bottom + reach) - tops_.begin());
        const float above = std::nextafter(static_cast<float>(top - reach), -std::numeric_limits<float>::infinity());
        for (std::size_t pos = bottoms_.firstAbove(0, end, above); pos != MaxTree::none;
             pos = bottoms_.firstAbove(pos + 1, end, above)) {
            const auto [a, b] = ends(order_[pos]);
            if (near(a, b))
                return true;
        }
        return false;
    }
    std::pair<std::size_t, std::size_t> ends(std::size_t segment) const
    {
        return s_.ZB.size() > 1 ? std::pair{segment, segment + 1} : std::pair{segment, segment};
    }
    float top(std::size_t segment) const
    {
        const auto [a, b] = ends(segment);
        return std::min(s_.ZB[a], s_.ZB[b]);
    }
    float bottom(std::size_t segment) const
    {
        const auto [a, b] = ends(segment);
        return std::max(s_.ZB[a], s_.ZB[b]);
    }

    const SideInput& s_;
    std::vector<float> tops_;          // each segment's upper depth, ascending
    std::vector<std::size_t> order_;   // segments by their upper depth
    MaxTree bottoms_{tops_.size()};    // each segment's lower depth, in that order
};

}

std::optional<OutlineLeft> OffTheOutline(const SideInput& s)
{
    const OutlineSegments outline(s);
    std::size_t i = 0;
    while (i < s.ZST.size() && !outline.holds(s.XST[i], s.ZST[i]))
        ++i;
    for (++i; i < s.ZST.size(); ++i) {
        if (!outline.holds(s.XST[i], s.ZST[i]))
            return OutlineLeft{i, false};
        if (!outline.runsAlong(s.XST[i - 1], s.ZST[i - 1], s.XST[i], s.ZST[i]))
            return OutlineLeft{i, true};
    }
    return std::nullopt;
}
