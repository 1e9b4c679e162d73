#pragma once
// Input whose values are each plausible but which the calculation cannot follow. The
// pressure lookup walks each flow line from its top down to the structure's base corner,
// where the link to the other side starts, and counts the water pressure from the side's
// level: a list typed from the base up, or a flow line that misses the water or the
// corner, would give plausible-looking but wrong pressures.
#include "CalcInput.h"
#include <cstddef>
#include <cstdint>
#include <optional>

// The deepest point of the outline when it lies below the outline's last point (the base
// corner): an outline typed from the base up, or one with a cutoff below its base. None
// for an outline that descends to its base corner.
std::optional<std::size_t> DeeperThanBaseCorner(const SideInput& s);

enum class FlowLineRule {
    WaterReachesTheBase,  // the side's level lies at the base corner's depth or above it
    Descends,             // no point lies above the one before (horizontal pieces stay allowed)
    StartsInWater,        // the first point lies at the side's level or below it
    EndsAtBaseCorner,     // the last point is the outline's last point, as stored
};
struct FlowLineSlip {
    FlowLineRule rule;
    std::size_t point;   // list position of the point that breaks it
};

// The first rule, in the order above, that the side's flow line breaks.
std::optional<FlowLineSlip> FlowLineSlipOf(const SideInput& s, float level);

// The foot of the outline's face: the first point of the level run that ends it (a heel from
// the foot to the base corner), the base corner where none does.
std::size_t FootOfTheFace(const SideInput& s);

// The foot of side K's face when the side's heel reaches past the foot of the other side's
// face, so that the base would run from the right corner to the left one. None otherwise.
std::optional<std::size_t> HeelPastTheOtherFace(const SideInput& s, const SideInput& other, int16_t K);

// How far a point may lie from the outline and still count as on it: the input tables
// keep centimetres, so a point typed on a sloping face lies within half a centimetre of
// the exact one in x and in z.
inline constexpr double OnOutlineTolerance = 0.0071;

// Where a flow line leaves the soil in front of the structure or the structure's outline: a
// piece before its first point on the outline that runs into the structure, a point after
// it off the outline or behind the one before it along the outline, or a piece between two
// points on it that cuts across (through the structure, or past a corner it skips).
struct OutlineLeft {
    enum How { IntoTheStructure, OffThePoint, Back, OffThePiece };
    std::size_t point;            // the point off the outline, or the piece's lower end
    How how;
};

// Where the flow line of side K first leaves the soil in front of the face or, after its
// first point on the structure's outline, the outline. The pressures are those of the water
// along the structure: up to where the line meets the outline it runs through the soil (an
// entry or exit piece, or a line towards the face), and from there each of its pieces runs
// along the outline, within the tolerance, onwards the way the outline is typed, down to the
// base corner. None for a line that does. segmentTests grows by the outline segments the
// search tested.
std::optional<OutlineLeft> OffTheOutline(const SideInput& s, int16_t K, std::size_t& segmentTests);
std::optional<OutlineLeft> OffTheOutline(const SideInput& s, int16_t K);

// The first node of the outline above the level after the water has reached the outline
// going down from its top: the end of a piece that rises out of the water again. None where
// the outline, once under water, stays there.
std::optional<std::size_t> RisesAboveTheLevel(const SideInput& s, float level);

// The position of the flow line's first point on the structure's outline (within the
// tolerance above); the number of its points when none lies on it.
std::size_t FirstOnTheOutline(const SideInput& s);
