#pragma once
// The pieces the result tables hold ("Vertikale Schnitte", "Horizontale Schnitte",
// "Sohlfläche"), each with its ends and the pressure figure at them, and a walk of them
// along the wetted outline: every piece of it once, each piece along it, one figure on both
// sides of every vertex.
#include "Calculation.h"
#include <array>
#include <string>
#include <vector>

using TablePoint = std::array<float, 2>;   // (x, z)

struct Piece {
    TablePoint a, b;
    double pa, pb;     // the pressure at a and at b
    const char* table;
};
std::string Text(const Piece& p);

bool Near(TablePoint a, TablePoint b);

// The pieces of side K's tables in polygon order, each figure the pressure the components
// give (signed: a figure below 0 stays one). A vertical piece must have no vertical
// component, a level one no horizontal (checked here).
std::vector<Piece> SidePieces(const std::vector<Row>& a2, const std::vector<Row>& a3, int K);

// The pieces of both sides and the base from the tables: down the left side, along the base
// from corner to corner (none where the corners meet), up the right side.
std::vector<Piece> PathPieces(const std::vector<Row>& a2, const std::vector<Row>& a3, const std::array<float, 4>& A1,
                              TablePoint cornerL, TablePoint cornerR);

// Walks the pieces along the wetted path: each starts where the last ended, ends further on
// the path, and runs straight along it; together they end where the path ends; the figures
// of two pieces meet. A piece of no length (a figure that changes at one point) is passed
// over; the points where that happens are returned.
std::vector<TablePoint> ExpectCoveredOnce(const std::vector<TablePoint>& path, const std::vector<Piece>& pieces);
