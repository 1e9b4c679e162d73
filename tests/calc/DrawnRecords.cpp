#include "DrawnRecords.h"
#include "platform/runtime/Variant.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace {

double Cross(double ax, double az, double bx, double bz, double cx, double cz)
{
    return (bx - ax) * (cz - az) - (bz - az) * (cx - ax);
}

// Whether the segments a-b and c-d meet (ends included).
bool Meet(Point a, Point b, Point c, Point d)
{
    const auto side = [](Point p, Point q, Point r) {
        const double v = Cross(p[0], p[1], q[0], q[1], r[0], r[1]);
        return v > 1e-12 ? 1 : v < -1e-12 ? -1 : 0;
    };
    const auto within = [](Point p, Point q, Point r) {
        return std::min(p[0], q[0]) - 1e-9 <= r[0] && r[0] <= std::max(p[0], q[0]) + 1e-9
            && std::min(p[1], q[1]) - 1e-9 <= r[1] && r[1] <= std::max(p[1], q[1]) + 1e-9;
    };
    const int d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    if (d1 != d2 && d3 != d4 && d1 * d2 <= 0 && d3 * d4 <= 0 && (d1 != 0 || d2 != 0 || d3 != 0 || d4 != 0))
        return true;
    return (d1 == 0 && within(c, d, a)) || (d2 == 0 && within(c, d, b)) || (d3 == 0 && within(a, b, c))
        || (d4 == 0 && within(a, b, d));
}

// Distance of (x, z) from the segment a-b, and the share of the way along it of its nearest point.
std::pair<double, double> FromSegment(double x, double z, Point a, Point b)
{
    const double dx = double(b[0]) - a[0], dz = double(b[1]) - a[1], squared = dx * dx + dz * dz;
    const double t = squared > 0 ? std::clamp(((x - a[0]) * dx + (z - a[1]) * dz) / squared, 0.0, 1.0) : 0.0;
    return {std::hypot(x - (a[0] + t * dx), z - (a[1] + t * dz)), t};
}

// The place of (x, z) on a polyline as its length from the start; none (negative) off it.
double Along(const Points& line, double x, double z, double reach = 1e-4)
{
    double length = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const auto [d, t] = FromSegment(x, z, line[i], line[i + 1]);
        const double piece = std::hypot(double(line[i + 1][0]) - line[i][0], double(line[i + 1][1]) - line[i][1]);
        if (d <= reach)
            return length + t * piece;
        length += piece;
    }
    if (line.size() == 1 && std::hypot(x - line[0][0], z - line[0][1]) <= reach)
        return 0;
    return -1;
}

// Where the outline first reaches depth z going down: its first point where it starts there
// or below; the segment and the point.
std::pair<std::size_t, Point> FirstReach(const Points& outline, float z)
{
    if (!(outline[0][1] < z))
        return {0, outline[0]};
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        const Point a = outline[i], b = outline[i + 1];
        if (b[1] >= z) {
            const double t = (double(z) - a[1]) / (double(b[1]) - a[1]);
            return {i, b[1] == z ? b : Point{float(a[0] + t * (double(b[0]) - a[0])), z}};
        }
    }
    return {outline.size() - 1, outline.back()};
}

std::string Number(float v)
{
    return CStr(Variant(v)).toStdString();
}

} // namespace

// ---- The draw.

struct RecordDraw::Side {
    Points outline, flow;
    std::size_t tail = 0;      // the outline never rises after this node
    std::size_t landing = 0;   // the flow line's first point on the outline
    bool heel = false;
};

RecordDraw::Side RecordDraw::Outline()
{
    Side s;
    float x = 0, z = PickOf({-2.0f, -1.5f, -1.0f, -0.5f, 0.0f});
    float faceTop = z;    // where the stretch down to the last node began
    bool upright = true;  // and whether it ran straight down
    s.outline.push_back({x, z});
    // To (tx, tz) in pieces with joints between.
    const auto run = [&](float tx, float tz, int pieces) {
        const float fx = x, fz = z;
        for (int i = 1; i <= pieces; ++i) {
            const double t = double(i) / pieces;
            s.outline.push_back(i == pieces ? Point{tx, tz} : Point{float(fx + (tx - fx) * t), float(fz + (tz - fz) * t)});
        }
        x = tx;
        z = tz;
    };
    const auto down = [&](float d, float dx, int pieces) {
        faceTop = z;
        upright = dx == 0;
        run(x + dx, z + d, pieces);
    };
    for (int feature = Pick(0, 3); feature > 0; --feature) {
        switch (Pick(0, 3)) {
        case 0:   // a face
            down(PickOf({0.5f, 1.0f, 1.5f, 2.0f}), 0, Pick(1, 2));
            break;
        case 1:   // a batter
            down(PickOf({0.5f, 1.0f, 2.0f}), PickOf({-1.0f, -0.5f, 0.5f, 1.0f}), 1);
            break;
        case 2: {   // a toe, its top rising, level or falling towards its tip
            float rise = PickOf({0.0f, 0.0f, 0.25f, 0.5f, -0.25f, -0.5f});
            if (rise > 0 && (z - rise <= faceTop || !upright))
                rise = 0;   // the tip stays below the face the top starts from, and clear of it
            run(x - PickOf({0.5f, 1.0f, 1.5f, 2.0f}), z - rise, Pick(1, 3));
            down(PickOf({0.5f, 1.0f, 1.5f}) + std::max(rise, 0.0f), 0, 1);
            break;
        }
        default:   // a step in
            run(x + PickOf({0.5f, 1.0f}), z + PickOf({0.0f, 0.0f, 0.25f}), Pick(1, 2));
            down(PickOf({0.5f, 1.0f, 2.0f}), 0, 1);
            break;
        }
    }
    down(PickOf({1.0f, 2.0f, 3.0f}), 0, 1);
    if (Chance(35)) {   // a heel: level, a millimetre off, or sloping down to the corner
        run(x + PickOf({0.5f, 1.0f, 1.5f}), z + PickOf({0.0f, 0.0f, 0.0f, 0.001f, 0.5f}), Pick(1, 3));
        s.heel = true;
    }
    for (std::size_t i = 1; i < s.outline.size(); ++i)
        if (s.outline[i][1] < s.outline[i - 1][1])
            s.tail = i;
    return s;
}

std::vector<std::array<float, 2>> RecordDraw::Layers(float bottom, const Points& nodes)
{
    // The ground above the base: a path all above it would lose no head and have no
    // resistance to divide by.
    std::vector<float> z{std::min(PickOf({-1.0f, -0.5f, 0.0f}), bottom - 0.5f)};
    for (int n = Pick(0, 3); n > 0; --n) {
        const float depth = Chance(50) || bottom <= z[0] ? nodes[std::size_t(Pick(0, int(nodes.size()) - 1))][1]
                                                          : 0.5f * float(Pick(int(2 * z[0]), int(2 * bottom)));
        if (depth > z[0] && depth < bottom)
            z.push_back(depth);
    }
    z.push_back(bottom + PickOf({0.5f, 1.0f, 3.0f}));
    std::sort(z.begin(), z.end());
    z.erase(std::unique(z.begin(), z.end()), z.end());
    std::vector<std::array<float, 2>> layers{{z[0], 0}};
    for (std::size_t i = 1; i < z.size(); ++i)
        layers.push_back({z[i], PickOf({1e-4f, 5e-5f, 2e-5f, 1e-5f})});
    return layers;
}

float RecordDraw::Level(const Side& side, const std::vector<float>& layers)
{
    const Points& o = side.outline;
    const float top = o[0][1], corner = o.back()[1];
    std::vector<float> candidates{top - 0.5f, top};
    for (const Point& p : o)
        candidates.push_back(p[1]);
    for (const float z : layers)
        if (z >= top && z <= corner)
            candidates.push_back(z);
    for (float z = top; z <= corner; z += 0.5f)
        candidates.push_back(z);
    float level = candidates[std::size_t(Pick(0, int(candidates.size()) - 1))];
    // Mostly near the top, as water usually stands.
    if (Chance(50))
        level = std::min(level, top + 1);
    return level;
}

void RecordDraw::FlowLine(Side& side, float level, DrawnRecord& drawn)
{
    const Points& o = side.outline;
    // Where the line lands: a node of the tail or a place inside one of its segments, in the water.
    struct Landing {
        Point p;
        std::size_t next;   // the first node after it
    };
    std::vector<Landing> landings;
    for (std::size_t i = side.tail; i < o.size(); ++i) {
        if (o[i][1] >= level)
            landings.push_back({o[i], i + 1});
        if (i + 1 == o.size())
            break;
        const Point a = o[i], b = o[i + 1];
        if (a[1] == b[1]) {
            if (a[1] >= level)
                landings.push_back({{float((double(a[0]) + b[0]) / 2), a[1]}, i + 1});
            continue;
        }
        for (float z = std::ceil(a[1] * 4) / 4; z < b[1]; z += 0.25f) {
            if (z > a[1] && z >= level) {
                const double t = (double(z) - a[1]) / (double(b[1]) - a[1]);
                landings.push_back({{float(a[0] + t * (double(b[0]) - a[0])), z}, i + 1});
            }
        }
    }
    const Landing landing = landings[std::size_t(Pick(0, int(landings.size()) - 1))];
    const float xmin = std::min_element(o.begin(), o.end(), [](Point a, Point b) { return a[0] < b[0]; })->at(0);
    // Pieces through the soil in front, to the landing: none may meet the outline before it,
    // nor the structure's top, which runs inwards from the outline's first point.
    Points closed = o;
    closed.insert(closed.begin(), {o[0][0] + 100, o[0][1]});
    const auto clear = [&](const Points& front) {
        for (std::size_t i = 0; i + 1 < front.size(); ++i) {
            Point b = front[i + 1];
            if (i + 2 == front.size())   // short of the landing itself
                b = {float(b[0] - (b[0] - front[i][0]) * 1e-3), float(b[1] - (b[1] - front[i][1]) * 1e-3)};
            for (std::size_t j = 0; j + 1 < closed.size(); ++j)
                if (Meet(front[i], b, closed[j], closed[j + 1])
                    || FromSegment(closed[j + 1][0], closed[j + 1][1], front[i], b).first < 0.01)
                    return false;
        }
        return true;
    };
    Points line{landing.p};
    const int mode = Pick(0, 99);
    if (mode < 35) {
        for (int attempt = 0; attempt < 6; ++attempt) {
            Points front;
            // Depths on a grid of quarter metres from the water down to the landing.
            const auto deeper = [&](float from) {
                const int lo = int(std::ceil(from * 4)), hi = int(std::floor(landing.p[1] * 4));
                return lo <= hi ? std::clamp(0.25f * float(Pick(lo, hi)), from, landing.p[1]) : from;
            };
            float z = Chance(30) ? level : deeper(level);
            front.push_back({xmin - PickOf({0.5f, 1.0f, 2.0f}), z});
            for (int k = Pick(0, 2); k > 0; --k) {
                z = deeper(z);
                front.push_back({xmin - PickOf({0.25f, 0.5f, 1.5f}), z});
            }
            front.push_back(landing.p);
            if (clear(front)) {
                line = front;
                drawn.kind += attempt == 0 && front.size() == 2 && front[0][1] == front[1][1] ? " level piece in front"
                                                                                               : " line in front";
                break;
            }
        }
    }
    // Along the outline to the base corner: joints of straight runs now and then left out,
    // a point inside a segment now and then put in.
    for (std::size_t j = landing.next; j < o.size(); ++j) {
        const Point a = line.back(), b = o[j];
        const bool joint = j + 1 < o.size()
                           && std::fabs(Cross(o[j - 1][0], o[j - 1][1], b[0], b[1], o[j + 1][0], o[j + 1][1])) < 1e-9;
        if (Chance(15))
            line.push_back({float((double(a[0]) + b[0]) / 2), float((double(a[1]) + b[1]) / 2)});
        if (joint && Chance(50))
            continue;
        line.push_back(b);
    }
    if (Chance(5)) {   // a point typed twice
        const std::ptrdiff_t i = Pick(0, int(line.size()) - 1);
        line.insert(line.begin() + i, line[std::size_t(i)]);
    }
    side.flow = line;
    side.landing = std::size_t(std::find(line.begin(), line.end(), landing.p) - line.begin());
}

DrawnRecord RecordDraw::Next()
{
    DrawnRecord drawn;
    Side sides[2] = {Outline(), Outline()};
    const bool meeting = sides[0].heel && Chance(25);
    if (meeting) {
        sides[1] = sides[0];
        drawn.kind += " heels meeting";
    }
    Points nodes = sides[0].outline;
    nodes.insert(nodes.end(), sides[1].outline.begin(), sides[1].outline.end());
    const float bottom = std::max(sides[0].outline.back()[1], sides[1].outline.back()[1]);
    const auto layersL = Layers(bottom, nodes);
    const auto layersR = Chance(85) ? layersL : Layers(bottom, nodes);
    std::vector<float> depths;
    for (const auto& l : layersL)
        depths.push_back(l[0]);
    float levels[2];
    for (int k = 0; k < 2; ++k) {
        levels[k] = Level(sides[k], depths);
        if (meeting && k == 1)
            sides[1].flow.clear();
        FlowLine(sides[k], levels[k], drawn);
    }
    // The right side mirrored, a gap between the sides (none where the heels meet).
    const auto right = [](const Points& o) { return std::max_element(o.begin(), o.end(), [](Point a, Point b) { return a[0] < b[0]; })->at(0); };
    const float width = meeting ? 2 * sides[0].outline.back()[0]
                                : right(sides[0].outline) + right(sides[1].outline) + PickOf({0.5f, 1.0f, 2.0f, 4.0f});
    for (Points* list : {&sides[1].outline, &sides[1].flow})
        for (Point& p : *list)
            p[0] = width - p[0];
    // A path of no length has no gradient to divide by: drawn again.
    const Point corner = sides[0].flow.back();
    const auto atTheCorner = [&](const Points& line) {
        return std::all_of(line.begin(), line.end(), [&](Point p) { return p == corner; });
    };
    if (atTheCorner(sides[0].flow) && atTheCorner(sides[1].flow))
        return Next();
    drawn.record = {levels[0], levels[1], layersL, layersR, sides[0].flow, sides[1].flow, sides[0].outline,
                    sides[1].outline};
    Record& r = drawn.record;

    // Now and then a slip that the calculation must refuse, naming the rows.
    bool cutoff = false;
    if (Chance(12)) {
        const int K = Pick(0, 1);
        Points& line = K == 0 ? r.flowL : r.flowR;
        Points& outline = K == 0 ? r.outlineL : r.outlineR;
        drawn.expected = Expected::RefusedNamingRows;
        switch (Pick(0, 4)) {
        case 0:   // starting above the water
            line.insert(line.begin(), {line.front()[0], (K == 0 ? r.ZGWLS : r.ZGWRS) - 0.5f});
            drawn.kind += " line starting above the water";
            break;
        case 1:   // not ending at the corner
            while (line.size() > 1 && line.back() == outline.back())
                line.pop_back();
            if (line.back() != outline.back()) {
                drawn.kind += " line short of the corner";
            } else {
                line.back()[0] += 0.5f;
                drawn.kind += " line beside the corner";
            }
            break;
        case 2:   // a point off the outline, inside the structure
            line.back()[0] += K == 0 ? 0.3f : -0.3f;
            line.back()[1] -= 0.3f;
            line.push_back(outline.back());
            drawn.kind += " point off the outline";
            break;
        case 3:   // running back along a level piece, where the line has one
            for (std::size_t i = sides[K].landing + 1; i < line.size() && !cutoff; ++i) {
                if (line[i][1] == line[i - 1][1] && line[i][0] != line[i - 1][0]) {
                    const Point back{float((double(line[i][0]) + line[i - 1][0]) / 2), line[i][1]};
                    line.insert(line.begin() + std::ptrdiff_t(i) + 1, back);
                    drawn.kind += " line running back";
                    cutoff = true;
                }
            }
            if (cutoff) {
                cutoff = false;
                break;
            }
            [[fallthrough]];
        default:   // a cutoff below the base
            outline.push_back({outline.back()[0], outline.back()[1] - 0.5f});
            drawn.kind += " cutoff below the base";
            cutoff = true;
            break;
        }
    }
    // Refusals the drawing came upon: a structure rising out of the water below its level, a
    // base across a layer depth (which the checks find before a slip of a flow line).
    for (int K = 0; K < 2 && drawn.expected == Expected::Computed; ++K) {
        const Points& o = K == 0 ? r.outlineL : r.outlineR;
        const float level = K == 0 ? r.ZGWLS : r.ZGWRS;
        const std::size_t reached = FirstReach(o, level).first;
        for (std::size_t i = reached + 1; i < o.size(); ++i)
            if (o[i][1] < level) {
                drawn.expected = Expected::RefusedNamingRows;
                drawn.kind += " structure rising out of the water";
                break;
            }
    }
    const float zL = r.outlineL.back()[1], zR = r.outlineR.back()[1];
    const auto holds = [&](const std::vector<std::array<float, 2>>& layers) {
        for (std::size_t j = 0; j + 1 < layers.size(); ++j)
            if (layers[j][0] <= std::min(zL, zR) && std::max(zL, zR) <= layers[j + 1][0])
                return true;
        return false;
    };
    if (!cutoff && !(zL == zR && r.outlineL.back()[0] == r.outlineR.back()[0]) && !holds(r.layersL)
        && !holds(r.layersR)) {
        drawn.expected = Expected::Refused;
        drawn.kind += " base across a layer depth";
    }
    return drawn;
}

std::string Typed(const Record& r)
{
    std::ostringstream s;
    const auto points = [&](const char* list, const Points& p) {
        s << "\n  " << list << ":";
        for (const Point& q : p)
            s << " (" << Number(q[0]) << "; " << Number(q[1]) << ")";
    };
    const auto layers = [&](const char* list, const std::vector<std::array<float, 2>>& l) {
        s << "\n  " << list << ":";
        for (const auto& q : l)
            s << " " << Number(q[0]) << " (" << Number(q[1]) << ")";
    };
    s << "\n  Tremolspiegel links " << Number(r.ZGWLS) << ", rechts " << Number(r.ZGWRS);
    layers("Schichten links, z (kf)", r.layersL);
    layers("Schichten rechts, z (kf)", r.layersR);
    points("Stromlinie links, (x; z)", r.flowL);
    points("Stromlinie rechts, (x; z)", r.flowR);
    points("Bauwerk links, (x; z)", r.outlineL);
    points("Bauwerk rechts, (x; z)", r.outlineR);
    return s.str();
}

// ---- The hand model.

namespace {

// The permeability of a piece that lies in one section or on a boundary: of the section
// holding its middle (at depth mid); a level piece on a boundary in the layer below, or on the
// last boundary in the layer above; above the first boundary the top section's; below the
// last none.
double Permeability(const std::vector<std::array<float, 2>>& layers, double mid, bool level)
{
    const std::size_t n = layers.size();
    for (std::size_t j = 0; j < n && level; ++j)
        if (mid == layers[j][0])
            return layers[std::min(j + 1, n - 1)][1];
    if (mid < layers[0][0])
        return layers[0][1];
    for (std::size_t j = 1; j < n; ++j)
        if (mid < layers[j][0])
            return layers[j][1];
    return 0;
}

// The sum of length over permeability of the piece a-b, split at the layer depths.
double Resistance(const std::vector<std::array<float, 2>>& layers, double ax, double az, double bx, double bz)
{
    std::vector<double> cuts{0, 1};
    for (const auto& l : layers) {
        const double z = l[0];
        if (std::min(az, bz) < z && z < std::max(az, bz))
            cuts.push_back((z - az) / (bz - az));
    }
    std::sort(cuts.begin(), cuts.end());
    double sum = 0;
    const double length = std::hypot(bx - ax, bz - az);
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        const double mid = az + (cuts[i - 1] + cuts[i]) / 2 * (bz - az);
        const double k = Permeability(layers, mid, az == bz);
        if (k > 0)
            sum += (cuts[i] - cuts[i - 1]) * length / k;
    }
    return sum;
}

Points WithoutRepeats(Points line)
{
    line.erase(std::unique(line.begin(), line.end()), line.end());
    return line;
}

} // namespace

HandModel::HandModel(const Record& r) : levelL_(r.ZGWLS), headDifference_(double(r.ZGWRS) - r.ZGWLS)
{
    const std::pair<const Points*, const Points*> lists[2] = {{&r.outlineL, &r.flowL}, {&r.outlineR, &r.flowR}};
    for (int K = 0; K < 2; ++K) {
        SideModel& s = side_[K];
        s.outline = *lists[K].first;
        s.line = WithoutRepeats(*lists[K].second);
        s.layers = K == 0 ? r.layersL : r.layersR;
        s.level = K == 0 ? r.ZGWLS : r.ZGWRS;
        s.landing = 0;
        while (s.landing < s.line.size() && Along(s.outline, s.line[s.landing][0], s.line[s.landing][1], 0.0071) < 0)
            ++s.landing;
    }
    // Down the left line, along the link between the corners, up the right line.
    SideModel &L = side_[0], &R = side_[1];
    double sum = 0;
    for (std::size_t i = 0; i < L.line.size(); ++i) {
        if (i > 0)
            sum += Resistance(L.layers, L.line[i - 1][0], L.line[i - 1][1], L.line[i][0], L.line[i][1]);
        L.path.push_back({L.line[i][0], L.line[i][1], sum});
    }
    const Point a = L.line.back(), b = R.line.back();
    if (a != b) {
        // The link lies in the first section, of the left layers and else of the right ones,
        // that holds both its ends.
        double k = 0;
        for (const auto* layers : {&L.layers, &R.layers}) {
            for (std::size_t j = 1; j < layers->size() && k == 0; ++j)
                if ((*layers)[j - 1][0] <= std::min(a[1], b[1]) && std::max(a[1], b[1]) <= (*layers)[j][0])
                    k = (*layers)[j][1];
            if (k != 0)
                break;
        }
        if (k > 0)
            sum += std::hypot(double(b[0]) - a[0], double(b[1]) - a[1]) / k;
    }
    R.path.resize(R.line.size());
    for (std::size_t i = R.line.size(); i-- > 0;) {
        if (i + 1 < R.line.size())
            sum += Resistance(R.layers, R.line[i + 1][0], R.line[i + 1][1], R.line[i][0], R.line[i][1]);
        R.path[i] = {R.line[i][0], R.line[i][1], sum};
    }
    total_ = sum;
}

double HandModel::Figure(double z, double resistance) const
{
    const double lost = total_ > 0 ? headDifference_ * resistance / total_ : 0;
    return 10 * (z - levelL_ - lost);
}

double HandModel::OnThePath(const SideModel& s, double x, double z) const
{
    // From the landing on, the line runs along the outline: the piece holding the point.
    for (std::size_t i = s.landing; i < s.path.size(); ++i) {
        const PathPoint& p = s.path[i];
        if (std::hypot(x - p.x, z - p.z) <= 1e-4)
            return p.resistance;
        if (i + 1 < s.path.size()) {
            const PathPoint& q = s.path[i + 1];
            const auto [d, t] = FromSegment(x, z, {float(p.x), float(p.z)}, {float(q.x), float(q.z)});
            if (d <= 1e-4 && t > 0 && t < 1) {
                const double part = Resistance(s.layers, p.x, p.z, x, z);
                return p.resistance + (q.resistance > p.resistance ? part : -part);
            }
        }
    }
    return std::numeric_limits<double>::quiet_NaN();
}

double HandModel::AlongThePath(int K, double x, double z) const
{
    return Figure(z, OnThePath(side_[K - 1], x, z));
}

double HandModel::FirstReached(int K, double x, double z) const
{
    (void)x;
    const SideModel& s = side_[K - 1];
    const std::vector<PathPoint>& p = s.path;
    if (z <= p[0].z)
        return Figure(z, p[0].resistance);
    for (std::size_t i = 1; i < p.size(); ++i) {
        if (p[i].z >= z) {
            const double part = Resistance(s.layers, p[i - 1].x, p[i - 1].z,
                                           p[i - 1].x + (p[i].x - p[i - 1].x) * (z - p[i - 1].z) / (p[i].z - p[i - 1].z), z);
            return Figure(z, p[i - 1].resistance + (p[i].resistance > p[i - 1].resistance ? part : -part));
        }
    }
    return Figure(z, p.back().resistance);
}

Point HandModel::Landing(int K) const
{
    const SideModel& s = side_[K - 1];
    return s.line[std::min(s.landing, s.line.size() - 1)];
}

int HandModel::AgainstTheLanding(int K, double x, double z) const
{
    const SideModel& s = side_[K - 1];
    const Point f = Landing(K);
    const double here = ::Along(s.outline, x, z), landing = ::Along(s.outline, f[0], f[1], 0.0071);
    return here < landing - 1e-6 ? -1 : here > landing + 1e-6 ? 1 : 0;
}

Points HandModel::Wetted(int K) const
{
    const SideModel& s = side_[K - 1];
    const auto [segment, start] = FirstReach(s.outline, s.level);
    Points w{start};
    for (std::size_t i = segment + 1; i < s.outline.size(); ++i)
        if (s.outline[i] != w.back())
            w.push_back(s.outline[i]);
    // The outline at the level's depth before it goes below carries no pressure: from the
    // last node of it on, or from where the line lands on it.
    std::size_t first = 0;
    while (first + 1 < w.size() && w[first][1] == s.level && w[first + 1][1] == s.level)
        ++first;
    const Point f = Landing(K);
    const double landing = ::Along(w, f[0], f[1], 0.0071);
    if (landing >= 0 && landing < ::Along(w, w[first][0], w[first][1]) - 1e-9) {
        std::size_t next = 0;
        while (::Along(w, w[next][0], w[next][1]) <= landing + 1e-9)
            ++next;
        Points from{f};
        from.insert(from.end(), w.begin() + std::ptrdiff_t(next), w.end());
        return from;
    }
    w.erase(w.begin(), w.begin() + std::ptrdiff_t(first));
    return w;
}
