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

// The outline's segments (a single point counts as one), so that those a point may lie
// on are found by depth without trying every segment: a long flow line along a long
// outline would otherwise cost the product of their lengths.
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
        // Of the segments beginning no deeper than z (and the tolerance), those reaching
        // down to z.
        const double reach = OnOutlineTolerance;
        const std::size_t end =
            std::size_t(std::upper_bound(tops_.begin(), tops_.end(), z + reach) - tops_.begin());
        const float above = std::nextafter(static_cast<float>(z - reach), -std::numeric_limits<float>::infinity());
        for (std::size_t pos = bottoms_.firstAbove(0, end, above); pos != MaxTree::none;
             pos = bottoms_.firstAbove(pos + 1, end, above)) {
            const auto [a, b] = ends(order_[pos]);
            if (DistanceFromSegment(x, z, s_.XB[a], s_.ZB[a], s_.XB[b], s_.ZB[b]) <= reach)
                return true;
        }
        return false;
    }

private:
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

std::optional<std::size_t> OffTheOutline(const SideInput& s)
{
    const OutlineSegments outline(s);
    std::size_t i = 0;
    while (i < s.ZST.size() && !outline.holds(s.XST[i], s.ZST[i]))
        ++i;
    for (++i; i < s.ZST.size(); ++i) {
        if (!outline.holds(s.XST[i], s.ZST[i]))
            return i;
    }
    return std::nullopt;
}

std::size_t FirstOnTheOutline(const SideInput& s)
{
    const OutlineSegments outline(s);
    std::size_t i = 0;
    while (i < s.ZST.size() && !outline.holds(s.XST[i], s.ZST[i]))
        ++i;
    return i;
}
