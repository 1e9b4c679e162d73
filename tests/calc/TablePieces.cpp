#include "TablePieces.h"
#include <algorithm>
#include <cmath>
#include <sstream>

std::string Text(const Piece& p)
{
    std::ostringstream s;
    s << p.table << " (" << p.a[0] << "; " << p.a[1] << ") " << p.pa << " - (" << p.b[0] << "; " << p.b[1] << ") "
      << p.pb;
    return s.str();
}

bool Near(TablePoint a, TablePoint b)
{
    return std::fabs(a[0] - b[0]) < 1e-4f && std::fabs(a[1] - b[1]) < 1e-4f;
}

namespace {

// c lies on the straight line through a and b (within the Singles' rounding).
bool Collinear(TablePoint a, TablePoint b, TablePoint c)
{
    const double cross = (double(b[0]) - a[0]) * (double(c[1]) - a[1]) - (double(b[1]) - a[1]) * (double(c[0]) - a[0]);
    return std::fabs(cross) < 1e-4;
}

// c lies on the segment from a to b.
bool OnSegment(TablePoint a, TablePoint b, TablePoint c)
{
    return Collinear(a, b, c) && std::min(a[0], b[0]) - 1e-4f <= c[0] && c[0] <= std::max(a[0], b[0]) + 1e-4f
        && std::min(a[1], b[1]) - 1e-4f <= c[1] && c[1] <= std::max(a[1], b[1]) + 1e-4f;
}

double Distance(TablePoint a, TablePoint b)
{
    return std::hypot(double(b[0]) - a[0], double(b[1]) - a[1]);
}

// The point of the path a length along it (the lengths up to its points given).
TablePoint PointAt(const std::vector<TablePoint>& path, const std::vector<double>& along, double length)
{
    for (std::size_t s = 1; s < path.size(); ++s) {
        if (length <= along[s] + 1e-9) {
            const double t = along[s] > along[s - 1] ? (length - along[s - 1]) / (along[s] - along[s - 1]) : 0;
            return {float(path[s - 1][0] + (path[s][0] - path[s - 1][0]) * t),
                    float(path[s - 1][1] + (path[s][1] - path[s - 1][1]) * t)};
        }
    }
    return path.back();
}

} // namespace

std::vector<Piece> SidePieces(const std::vector<Row>& a2, const std::vector<Row>& a3, int K)
{
    std::vector<Row> v, h;
    for (const Row& r : a2)
        if (r.K == K)
            v.push_back(r);
    for (const Row& r : a3)
        if (r.K == K)
            h.push_back(r);
    // The pressure points at the structure: on the right side every component is the left
    // one's negative.
    const double side = K == 1 ? 1 : -1;
    std::vector<Piece> pieces;
    std::size_t section = 0;
    // Rows ordered by vertex, then OU: the segment from vertex k runs from row 2k + 1 to 2k + 2.
    for (std::size_t i = 1; i + 1 < v.size(); i += 2) {
        const Row &start = v[i], &end = v[i + 1];
        const TablePoint a{start.X, start.Z}, b{end.X, end.Z};
        if (section + 1 < h.size() && Near({h[section].X, h[section].Z}, a)
            && Near({h[section + 1].X, h[section + 1].Z}, b)) {
            const Row &s = h[section], &e = h[section + 1];
            EXPECT_TRUE(start.WH == 0 && start.WV == 0 && end.WH == 0 && end.WV == 0) << "A2 rows of a section";
            // A level piece has no horizontal component (cot of the Single angle, ~1E-7 p).
            if (a[1] == b[1]) {
                EXPECT_TRUE(std::fabs(s.WH) < 5e-5f && std::fabs(e.WH) < 5e-5f) << s << e;
            }
            // Towards smaller x the water presses down on the left side: WV = p.
            const double sign = side * (b[0] < a[0] ? 1 : -1);
            pieces.push_back({a, b, sign * s.WV, sign * e.WV, "H"});
            section += 2;
        } else {
            // A vertical piece has no vertical component.
            if (a[0] == b[0]) {
                EXPECT_TRUE(start.WV == 0 && end.WV == 0) << start << end;
            }
            // Going down the water presses towards the structure: WH = -p on the left side.
            const double sign = side * (b[1] < a[1] ? 1 : -1);
            pieces.push_back({a, b, sign * start.WH, sign * end.WH, "V"});
        }
    }
    EXPECT_EQ(section, h.size()) << "sections of side " << K << " not on its polygon";
    return pieces;
}

std::vector<Piece> PathPieces(const std::vector<Row>& a2, const std::vector<Row>& a3, const std::array<float, 4>& A1,
                              TablePoint cornerL, TablePoint cornerR)
{
    std::vector<Piece> pieces = SidePieces(a2, a3, 1);
    if (!Near(cornerL, cornerR)) {
        pieces.push_back({cornerL, cornerR, -double(A1[1]), -double(A1[3]), "Sohlfläche"});
        if (cornerL[1] == cornerR[1]) {
            EXPECT_TRUE(A1[0] == 0 && A1[2] == 0) << "a level base with a horizontal component";
        }
    } else {
        EXPECT_EQ(A1, (std::array<float, 4>{0, 0, 0, 0}));
    }
    std::vector<Piece> right = SidePieces(a2, a3, 2);
    std::reverse(right.begin(), right.end());
    for (Piece& q : right) {
        std::swap(q.a, q.b);
        std::swap(q.pa, q.pb);
    }
    pieces.insert(pieces.end(), right.begin(), right.end());
    return pieces;
}

std::vector<TablePoint> ExpectCoveredOnce(const std::vector<TablePoint>& path, const std::vector<Piece>& pieces)
{
    std::vector<TablePoint> jumps;
    // The path's length up to each of its points.
    std::vector<double> along{0};
    for (std::size_t i = 1; i < path.size(); ++i)
        along.push_back(along.back() + Distance(path[i - 1], path[i]));
    double at = 0;
    for (std::size_t n = 0; n < pieces.size(); ++n) {
        const Piece& p = pieces[n];
        SCOPED_TRACE(Text(p));
        EXPECT_TRUE(Near(p.a, PointAt(path, along, at))) << "a gap or an overlap before the piece";
        if (n + 1 < pieces.size()) {
            EXPECT_NEAR(p.pb, pieces[n + 1].pa, 1e-9) << "another figure on the other side of the vertex";
        }
        if (Near(p.a, p.b)) {
            jumps.push_back(p.a);
            continue;
        }
        // The first place of the piece's end on the path beyond its start.
        double end = -1;
        for (std::size_t s = 0; s + 1 < path.size() && end < 0; ++s) {
            const double there = along[s] + Distance(path[s], p.b);
            if (OnSegment(path[s], path[s + 1], p.b) && there > at + 1e-4)
                end = there;
        }
        if (end < 0) {
            ADD_FAILURE() << "the piece ends off the outline, or before it starts";
            return jumps;
        }
        // Every point of the path the piece passes lies on it.
        for (std::size_t i = 0; i < path.size(); ++i) {
            if (along[i] > at + 1e-4 && along[i] < end - 1e-4) {
                EXPECT_TRUE(Collinear(p.a, p.b, path[i])) << "the piece leaves the outline";
            }
        }
        at = end;
    }
    EXPECT_NEAR(at, along.back(), 1e-4) << "the outline is not covered to its end";
    return jumps;
}
