#pragma once
// The input-graphic page's six tables: the heads of the layer tables and of the point
// tables (structure outline, flow line), their bodies from a side's lists, one row per
// point in running-number order, and the two layouts.
#include "pages/common/TableLayout.h"
#include "pages/common/VariantMatrix.h"
#include <vector>

// "z" "k" over "[m]" "[m/s]".
VariantMatrix LayerHead();
// "z" "x" over "[m]" "[m]".
VariantMatrix PointHead();
// A column of a side's list as read: its values, and where the stored value is empty.
struct ListValues {
    const std::vector<float>& values;
    const std::vector<bool>& empty;
};
// The bodies show an empty stored value as an empty cell, never as 0.
// Depth and the permeability above it; the first row, the ground surface, has the text
// "GOK" in place of its permeability.
VariantMatrix LayerBody(const ListValues& Z, const ListValues& KF);
// Depth and x of each point.
VariantMatrix PointBody(const ListValues& Z, const ListValues& X);

// Layers: from 5 mm in, z 13 mm with two decimals and k 20 mm as "0.00E+00", both
// right-aligned with a line between them, rows 3.5 mm high.
const TableLayout& LayerTableLayout();
// Structure outline and flow line: z and x, 13 mm each, two decimals.
const TableLayout& PointTableLayout();
