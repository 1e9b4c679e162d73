#pragma once
// Input whose values are each plausible but which the calculation cannot follow. The
// pressure lookup walks each flow line from its top down to the structure's base corner,
// where the link to the other side starts, and counts the water pressure from the side's
// level: a list typed from the base up, or a flow line that misses the water or the
// corner, would give plausible-looking but wrong pressures.
#include "CalcInput.h"
#include <cstddef>
#include <optional>

// The deepest point of the outline when it lies below the outline's last point (the base
// corner): an outline typed from the base up. None for an outline typed from the top down.
std::optional<std::size_t> DeeperThanBaseCorner(const SideInput& s);

enum class FlowLineRule {
    Descends,          // no point lies above the one before (horizontal pieces stay allowed)
    StartsInWater,     // the first point lies at the side's level or below it
    EndsAtBaseCorner,  // the last point is the outline's last point, as stored
};
struct FlowLineSlip {
    FlowLineRule rule;
    std::size_t point;   // list position of the point that breaks it
};

// The first rule, in the order above, that the side's flow line breaks.
std::optional<FlowLineSlip> FlowLineSlipOf(const SideInput& s, float level);
