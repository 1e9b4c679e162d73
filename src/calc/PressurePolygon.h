#pragma once
// The pressure polygon of each side: the structure's outline from where the water meets it
// down to the base corner, in the order the outline is typed, with a vertex at every node,
// every point of the flow line on it and every depth where the head lost changes its rate;
// and the actual water pressure at each vertex.
#include "CalcInput.h"
#include "SeepagePath.h"
#include <cstddef>
#include <cstdint>
#include <vector>

// Where a vertex takes the head lost from. Above the flow line's first point on the outline
// (before it, along the outline) the face meets water that has lost the head lost where the
// typed line first reaches the vertex's depth. From that point on the vertex lies on the
// line: at its point `point`, or inside its piece from `point` to `point + 1`.
struct VertexSource {
    bool onTheLine = false;
    bool atThePoint = false;
    std::size_t point = 0;
    bool operator==(const VertexSource&) const = default;
};

// One side's polygon (X, Z), each vertex with its source.
struct SidePolygon {
    std::vector<float> X, Z;
    std::vector<VertexSource> source;
};

// Builds one side's polygon from the side's input and its groundwater level ZGW: from where
// the water first meets the outline (its first point when the water stands above it) along
// the outline to the base corner. A level run (a toe top, a step, a heel, typed in one piece
// or several) is one piece from its first node to its last, unless the flow line lands
// inside it; the outline at the level's depth before it goes below that depth carries no
// pressure and has no piece. A runtime error inside carries the label
// "Neuberechnen/KVXPOLYGON".
SidePolygon KVXPOLYGON(const SideInput& s, float ZGW);

struct PressurePolygons {
    std::vector<float> XPL, ZPL, PL;          // left polygon and pressures
    std::vector<float> XPR, ZPR, PR;          // right polygon and pressures
    std::vector<VertexSource> SL, SR;         // where each vertex takes the head lost from
};

// Both polygons of a record's input (pressures not yet set).
PressurePolygons BuildPolygons(const CalcInput& in);

// Pressure (kN/m²) of a vertex at depth z with head loss h, the head measured from
// the left level and rounded to 5 decimals, halves to even.
float VertexPressure(float z, float ZGWLS, float h);

// The pressure at every vertex of both polygons, each with the head lost its source gives.
void ComputePressures(PressurePolygons& poly, const SeepagePath& path, float ZGWLS);

// A base corner and the water pressure there.
struct CornerPressure {
    float x = 0, z = 0, p = 0;
};

// The base corner of side K and its pressure: the polygon's last vertex, which is the
// outline's last point.
CornerPressure BaseCorner(int16_t K, const PressurePolygons& poly);
