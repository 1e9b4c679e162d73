#pragma once
// A record's calculation between reading its input and writing its results: the checks, the
// head lost along the flow path, the pressure polygons and what the tables hold.
#include "InputChecks.h"
#include "PressurePolygon.h"
#include "SectionRows.h"
#include <variant>
#include <vector>

struct RecordResults {
    PressurePolygons polygons;
    BaseCorners base;
    std::vector<SectionRow> rows;   // the left side's, then the right side's
};

// The results of a record's input, or the box that refuses it. A runtime error of the
// arithmetic is thrown (with its routine's label where the routine has a box of its own).
std::variant<Refusal, RecordResults> CalculateRecord(const CalcInput& in, const SideRows& left,
                                                     const SideRows& right);
