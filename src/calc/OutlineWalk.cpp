/*
 * Finds places on a side's outline by walking its nodes XB, ZB from first to last: where a depth
 * is first reached, where a flow-line point lies at or after a given place, and which listed
 * depths one stretch of a segment crosses. A place is a segment and a share t, with the last node
 * as segment LastNode at t 0. Each walk step adds to DepthSearchSteps.
 */
#include "OutlineWalk.h"
#include "Geometry.h"
#include "InputOrder.h"
#include "SearchWork.h"
#include <algorithm>
#include <cmath>

namespace {

std::size_t LastNode(const SideInput& s)
{
    return s.ZB.size() - 1;
}

double Distance(double x1, double z1, double x2, double z2)
{
    return std::hypot(x2 - x1, z2 - z1);
}

}

std::pair<double, double> PointAt(const SideInput& s, OutlinePos p)
{
    const std::size_t a = p.segment;
    if (p.t == 0 || a >= LastNode(s))
        return {s.XB[a], s.ZB[a]};
    const double t = p.t;
    return {s.XB[a] + t * (double(s.XB[a + 1]) - s.XB[a]), s.ZB[a] + t * (double(s.ZB[a + 1]) - s.ZB[a])};
}

OutlinePos FirstReach(const SideInput& s, float z)
{
    // An outline whose top already lies at z or deeper reaches it at its first node.
    if (!(s.ZB[0] < z))
        return {0, 0};
    // Example: ZB 0, 2, 6 and z = 4: node 1 lies above, node 2 below, so the reach is segment 1 at
    // t = (4 − 2) / (6 − 2) = 0.5.
    for (std::size_t a = 0; a < LastNode(s); ++a) {
        ++DepthSearchSteps;
        const float z1 = s.ZB[a + 1];
        if (z1 == z)
            return {a + 1, 0};
        // Every node before lies above z: the first that does not ends the segment reaching it.
        if (z1 > z)
            return {a, (double(z) - s.ZB[a]) / (double(z1) - s.ZB[a])};
    }
    return {LastNode(s), 0};
}

float XAtReach(const SideInput& s, OutlinePos p, float z)
{
    const std::size_t a = p.segment;
    if (p.t == 0 || a >= LastNode(s))
        return s.XB[a];
    return XAtDepth(s.XB[a], s.ZB[a], s.XB[a + 1], s.ZB[a + 1], z);
}

std::optional<OutlinePos> NextOnTheOutline(const SideInput& s, OutlinePos from, float x, float z)
{
    const auto nearNode = [&](std::size_t k) { return Distance(s.XB[k], s.ZB[k], x, z) <= OnOutlineTolerance; };
    for (std::size_t a = from.segment; a < LastNode(s); ++a) {
        ++DepthSearchSteps;
        // Only the first segment starts at from.t, so no place before from is returned.
        const double lo = a == from.segment ? from.t : 0;
        const double dx = double(s.XB[a + 1]) - s.XB[a], dz = double(s.ZB[a + 1]) - s.ZB[a];
        const double squared = dx * dx + dz * dz;
        const double along = squared > 0 ? ((x - double(s.XB[a])) * dx + (z - double(s.ZB[a])) * dz) / squared : 0;
        const double t = std::clamp(along, lo, 1.0);
        const auto [px, pz] = PointAt(s, {a, t});
        if (Distance(px, pz, x, z) > OnOutlineTolerance)
            continue;
        // A point near the end node snaps to it, tried before the start node, so on a very short
        // segment the later node wins.
        if (nearNode(a + 1))
            return OutlinePos{a + 1, 0};
        if (lo == 0 && nearNode(a))
            return OutlinePos{a, 0};
        return OutlinePos{a, t};
    }
    // No segment starts at the last node, so a point there is matched against the node alone.
    if (from.segment == LastNode(s) && nearNode(LastNode(s)))
        return OutlinePos{LastNode(s), 0};
    return std::nullopt;
}

std::vector<std::pair<float, float>> CrossingsBetween(const SideInput& s, std::size_t segment, double t1, double t2,
                                                      const std::vector<float>& depths)
{
    std::vector<std::pair<float, float>> crossed;
    // A level segment, or a place at the last node, crosses no depth strictly between its ends.
    if (segment >= LastNode(s) || s.ZB[segment] == s.ZB[segment + 1])
        return crossed;
    const double z1 = PointAt(s, {segment, t1}).second, z2 = PointAt(s, {segment, t2}).second;
    const double upper = std::min(z1, z2), lower = std::max(z1, z2);
    auto first = std::upper_bound(depths.begin(), depths.end(), upper,
                                  [](double v, float d) { return v < double(d); });
    const auto last = std::lower_bound(first, depths.end(), lower, [](float d, double v) { return double(d) < v; });
    DepthSearchSteps += std::size_t(std::log2(double(depths.size()) + 1)) + std::size_t(last - first);
    const float x0 = s.XB[segment], za = s.ZB[segment], x1 = s.XB[segment + 1], zb = s.ZB[segment + 1];
    for (; first != last; ++first)
        crossed.push_back({XAtDepth(x0, za, x1, zb, *first), *first});
    // The depths come ascending; a stretch walked upward lists them reversed.
    if (z2 < z1)
        std::reverse(crossed.begin(), crossed.end());
    return crossed;
}
