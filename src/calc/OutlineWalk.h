#pragma once
// Places on a side's outline in the order it is typed, from the top down: where the water
// first meets it, where a flow-line point lies on it, and the depths a stretch of it passes.
// The pressure polygon follows the outline so, and the check of a flow line that follows
// the outline walks it the same way.
#include "CalcInput.h"
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

// A place on the outline: a share t of the way along the segment from node `segment` to
// node `segment + 1`. A node is the start of its segment (t = 0); the last node is the
// place past the last segment.
struct OutlinePos {
    std::size_t segment = 0;
    double t = 0;
    auto operator<=>(const OutlinePos&) const = default;
};

// The point at a place: a node exactly, a place inside a segment in double precision.
std::pair<double, double> PointAt(const SideInput& s, OutlinePos p);

// Where the outline first reaches depth z going down from its top: its first point where
// that lies at z or below (water above the structure's top meets it there).
OutlinePos FirstReach(const SideInput& s, float z);
// The x of the outline at depth z at a place where it reaches z: the node's own x, or the
// segment's x at z rounded to Single once (as the structure's x at a depth is everywhere).
float XAtReach(const SideInput& s, OutlinePos p, float z);

// The first place at or after `from` within the tolerance of (x, z); a point within the
// tolerance of a node is at that node. None where no part of the outline from `from` on
// holds it.
std::optional<OutlinePos> NextOnTheOutline(const SideInput& s, OutlinePos from, float x, float z);

// The depths of `depths` (ascending) that the segment of `at` passes strictly between the
// shares t1 and t2 of its way, in the order it passes them, each with its x (rounded to
// Single once).
std::vector<std::pair<float, float>> CrossingsBetween(const SideInput& s, std::size_t segment, double t1, double t2,
                                                      const std::vector<float>& depths);
