// Polylines: the drawing types, the segment mask, the colour table, the point marks,
// numbers, labels and arrow heads, and the failures of a call.
#include "DrawFixture.h"
#include "platform/runtime/Colors.h"

namespace {

using Seg = std::pair<QPointF, QPointF>;

// Three points and a base point at element -1 (world = page).
const SingleArray kX(std::vector<float>{5, 10, 20, 40}, -1);
const SingleArray kY(std::vector<float>{100, 50, 30, 40}, -1);
// A base point (5, 100) and one drawn point (10, 50), for the one-point cases.
const SingleArray kX1(std::vector<float>{5, 10}, -1);
const SingleArray kY1(std::vector<float>{100, 50}, -1);

// One drawing type's expectation: the segments in the order they are recorded, the number of Point
// records, and whether the call shows one error box.
struct TypeCase {
    int16_t type;
    bool onePoint;
    std::vector<Seg> segments;
    int dots = 0;
    bool fails = false;
};

class PolygonType : public DrawTest, public ::testing::WithParamInterface<TypeCase> {};

// Lists every recorded line as (x1,y1)-(x2,y2), so a failed expectation shows what was drawn.
std::string describe(const std::vector<Recorded>& l)
{
    std::string s;
    for (const Recorded& r : l)
        s += "(" + std::to_string(r.p1.x()) + "," + std::to_string(r.p1.y()) + ")-(" +
             std::to_string(r.p2.x()) + "," + std::to_string(r.p2.y()) + ") ";
    return s;
}

} // namespace

TEST_P(PolygonType, LinesInOrder)
{
    const TypeCase& c = GetParam();
    auto g = pageDiagram();
    g->EPTYP(c.type);
    surface.setForeColor(255);
    // Queues OK as the answer to the error box that the failing types show.
    project.dialogs().msgAnswers = {MsgResult::OK};
    if (c.onePoint)
        g->POLYGON(kX1, kY1);
    else
        g->POLYGON(kX, kY);
    const auto l = lines();
    ASSERT_EQ(l.size(), c.segments.size()) << "type " << c.type << ": " << describe(l);
    for (std::size_t i = 0; i < l.size(); ++i) {
        EXPECT_TRUE(sameSegment(l[i], c.segments[i].first, c.segments[i].second))
            << "type " << c.type << " line " << i << ": " << describe(l);
        EXPECT_EQ(l[i].colour, 255);
    }
    EXPECT_EQ(surface.of(Recorded::Point).size(), std::size_t(c.dots));
    ASSERT_EQ(boxes().size(), c.fails ? 1u : 0u);
    if (c.fails) {
        EXPECT_EQ(boxes()[0].title, "Polygon");
        EXPECT_TRUE(boxes()[0].text.startsWith("VB-Fehler: 9\n"));
        EXPECT_EQ(boxes()[0].buttons, MsgButtons::OKCancel);
        EXPECT_EQ(boxes()[0].icon, MsgIcon::Exclamation);
    }
    EXPECT_EQ(surface.ForeColor(), 255);
}

// Type 0 joins the drawn points and ignores the base point, and type 3 only dots them. Types 4 and
// 5 step from the base point (5, 100), vertical-first and horizontal-first, and close back to its
// y or x. Type 6 goes straight to the first point. Type 1 expects vertical edges halfway between
// neighbouring x values (15, 30) and half a gap past the last point (50). Types 2 and 7 expect the
// same turned, with y edges 60, 40, 35 and 45. Types 9 and -1 draw nothing. With one point, types
// 1, 2, 7 and 8 fail with error 9.
INSTANTIATE_TEST_SUITE_P(Polygon, PolygonType, ::testing::Values(
    TypeCase{0, false, {{{10, 50}, {20, 30}}, {{20, 30}, {40, 40}}}},
    TypeCase{1, false, {{{5, 100}, {5, 50}}, {{5, 50}, {15, 50}},
                        {{20, 30}, {15, 30}}, {{20, 30}, {30, 30}}, {{15, 50}, {15, 30}},
                        {{30, 30}, {30, 40}}, {{30, 40}, {50, 40}}, {{50, 40}, {50, 100}}}},
    TypeCase{2, false, {{{5, 60}, {10, 60}}, {{10, 60}, {10, 40}},
                        {{20, 30}, {20, 40}}, {{20, 30}, {20, 35}}, {{10, 40}, {20, 40}},
                        {{20, 35}, {40, 35}}, {{40, 35}, {40, 45}}, {{40, 45}, {5, 45}}}},
    TypeCase{7, false, {{{5, 60}, {10, 60}}, {{10, 60}, {10, 40}},
                        {{20, 30}, {20, 40}}, {{20, 30}, {20, 35}}, {{10, 40}, {20, 40}},
                        {{20, 35}, {40, 35}}, {{40, 35}, {40, 45}}, {{40, 45}, {5, 45}}}},
    TypeCase{3, false, {}, 3},
    TypeCase{4, false, {{{5, 100}, {5, 50}}, {{5, 50}, {10, 50}}, {{10, 50}, {10, 30}}, {{10, 30}, {20, 30}},
                        {{20, 30}, {20, 40}}, {{20, 40}, {40, 40}}, {{40, 40}, {40, 100}}}},
    TypeCase{5, false, {{{5, 100}, {10, 100}}, {{10, 100}, {10, 50}}, {{10, 50}, {20, 50}}, {{20, 50}, {20, 30}},
                        {{20, 30}, {40, 30}}, {{40, 30}, {40, 40}}, {{40, 40}, {5, 40}}}},
    TypeCase{6, false, {{{5, 100}, {10, 50}}, {{10, 50}, {10, 30}}, {{10, 30}, {20, 30}},
                        {{20, 30}, {20, 40}}, {{20, 40}, {40, 40}}}},
    TypeCase{8, false, {{{5, 50}, {10, 50}}, {{10, 50}, {10, 40}}, {{10, 40}, {20, 40}},
                        {{20, 40}, {20, 30}}, {{20, 30}, {20, 35}}, {{20, 35}, {40, 35}},
                        {{40, 35}, {40, 40}}, {{40, 40}, {5, 40}}}},
    TypeCase{9, false, {}},
    TypeCase{-1, false, {}},
    TypeCase{0, true, {}},
    TypeCase{3, true, {}, 1},
    TypeCase{4, true, {{{5, 100}, {5, 50}}, {{5, 50}, {10, 50}}, {{10, 50}, {10, 100}}}},
    TypeCase{5, true, {{{5, 100}, {10, 100}}, {{10, 100}, {10, 50}}, {{10, 50}, {5, 50}}}},
    TypeCase{6, true, {{{5, 100}, {10, 50}}}},
    TypeCase{1, true, {}, 0, true},
    TypeCase{2, true, {}, 0, true},
    TypeCase{7, true, {}, 0, true},
    TypeCase{8, true, {}, 0, true}));

TEST_F(DrawTest, PolygonBasePointAndClipping)
{
    // Margins 10 mm all round: the inner box is (10, 10)-(114, 105).
    auto g = pageDiagram(10, 10, 10, 10);
    g->EPTYP(4);
    g->POLYGON({5}, {40});   // base point: the world window's minimum corner
    // Type 4 with one point goes up from the corner to y 50, across to x 15, and back down to the
    // corner's y.
    ASSERT_EQ(lines().size(), 3u);
    EXPECT_TRUE(sameSegment(lines()[0], {10, 10}, {10, 50}));
    EXPECT_TRUE(sameSegment(lines()[2], {15, 50}, {15, 10}));
    // With offsets the corner stays the corner of the box.
    g->EXMOD(2);
    g->EYMOD(3);
    g->SKALEN(0);
    surface.records.clear();
    g->POLYGON({7}, {43});   // page (17, 53)
    ASSERT_EQ(lines().size(), 3u);
    EXPECT_TRUE(sameSegment(lines()[0], {10, 10}, {10, 53}));
    EXPECT_TRUE(sameSegment(lines()[2], {17, 53}, {17, 10}));
    // The offsets go back to 0 and SKALEN(0) runs again, so the clipping cases use the plain
    // mapping: world x + 10 and world y + 10.
    g->EXMOD(0);
    g->EYMOD(0);
    g->SKALEN(0);
    surface.records.clear();
    g->EPTYP(0);
    g->POLYGON({-20, 50}, {40, 40});   // cut at the inner box's left edge
    ASSERT_EQ(lines().size(), 1u);
    // World (-20, 40) and (50, 40) lie at page (-10, 50) and (60, 50); only the part with x ≥ 10
    // is kept.
    EXPECT_TRUE(sameSegment(lines()[0], {10, 50}, {60, 50}));
    surface.records.clear();
    g->EPTYP(3);
    g->POLYGON({0, 10, 50}, {10, 40, 120});   // on the edge, inside, outside
    const auto dots = surface.of(Recorded::Point);
    // World (0, 10) lands on the box edge at page (10, 20), and (50, 120) lands outside at (60,
    // 130). Only (10, 40), at page (20, 50), gets a dot, so a point on the edge gets no mark.
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_TRUE(near(dots[0].p1, {20, 50}));
}

TEST_F(DrawTest, PolygonSegmentMask)
{
    auto g = pageDiagram();
    const SingleArray x{10, 20, 30, 40}, y{10, 20, 10, 20};
    struct Case { std::vector<Variant> mask; std::vector<int> drawn; bool fails; };
    // Mask entry i decides segment i, from point i to point i + 1. Only a numeric value of 1 draws
    // it, whatever its number type.
    const std::vector<Case> cases = {
        {{int16_t(1), int16_t(0), int16_t(1)}, {0, 2}, false},
        {{1.0f, 1.0, int32_t(1)}, {0, 1, 2}, false},
        {{true, true, true}, {}, false},                  // Boolean True is -1, not 1
        {{Variant(), Variant(), Variant()}, {}, false},   // Empty does not count
        {{int16_t(1), int16_t(1)}, {0, 1}, true},         // too short at the third segment
    };
    for (const Case& c : cases) {
        surface.records.clear();
        // Cleared for each case, so boxes() counts only this call's error box.
        project.dialogs().shown.clear();
        project.dialogs().msgAnswers = {MsgResult::OK};
        // Argument order, as the other tests use it: mark selection, mark shape, numbering, label,
        // label place, arrow heads, colour-table flag, and then the mask.
        g->POLYGON(x, y, 0, 0, 0, QString(), 0, 0, false, c.mask);
        const auto l = lines();
        ASSERT_EQ(l.size(), c.drawn.size());
        for (std::size_t i = 0; i < l.size(); ++i) {
            const int k = c.drawn[i];
            EXPECT_TRUE(sameSegment(l[i], {x(k), y(k)}, {x(k + 1), y(k + 1)}));
        }
        ASSERT_EQ(boxes().size(), c.fails ? 1u : 0u);
        if (c.fails) {
            EXPECT_EQ(boxes()[0].title, "Polygon");
        }
    }
}

TEST_F(DrawTest, PolygonColourTable)
{
    auto g = pageDiagram();
    const int32_t caller = LongFromColor(QColor(10, 20, 30));
    // Pen styles 0 to 7 pick these colour numbers for QBColor. Style 8 lies past the table and
    // keeps the caller's colour.
    const int palette[] = {1, 2, 3, 4, 5, 10, 9, 0};
    for (int16_t pstyp = 0; pstyp <= 8; ++pstyp) {
        surface.records.clear();
        surface.setForeColor(caller);
        g->POLYGON({10, 20}, {10, 20}, 0, pstyp, 0, QString(), 0, 0, true);
        ASSERT_EQ(lines().size(), 1u);
        const int32_t expected = pstyp <= 7 ? LongFromColor(QBColor(palette[pstyp])) : caller;
        EXPECT_EQ(lines()[0].colour, expected) << pstyp;
        EXPECT_EQ(surface.ForeColor(), caller);
    }
    // Dark red for everything the call draws: lines, marks, numbers, label, heads.
    // The caller's pen and font come back afterwards.
    surface.records.clear();
    const FontSpec callerFont{QStringLiteral("Liberation Serif"), 12.0f, true};
    surface.setFont(callerFont);
    surface.setDrawWidth(3);
    // Two points, each marked (-2) with a filled circle (3), the last one numbered (1), label "L"
    // at place 1, heads at both ends (3), and style 3, which is palette entry 4.
    g->POLYGON({10, 30}, {10, 30}, -2, 3, 1, QStringLiteral("L"), 1, 3, true);
    const int32_t red = LongFromColor(QColor(128, 0, 0));
    // At least one segment, two marks, one number, one label and two three-line heads.
    EXPECT_GE(surface.records.size(), 1u + 2u + 1u + 1u + 6u);
    for (const Recorded& r : surface.records)
        EXPECT_EQ(r.colour, red) << r.kind;
    EXPECT_EQ(surface.ForeColor(), caller);
    EXPECT_EQ(surface.Font(), callerFont);
    EXPECT_EQ(surface.DrawWidth(), 3.0f);
    // Without FARBEN the table is not consulted.
    surface.records.clear();
    // Style 3 again, but the colour-table flag is omitted, so the caller's colour is used.
    g->POLYGON({10, 20}, {10, 20}, 0, 3);
    EXPECT_EQ(lines()[0].colour, caller);
}

TEST_F(DrawTest, PolygonMarkSelection)
{
    auto g = pageDiagram();
    // Type 9 draws no line of its own, so only marks, numbers, labels and heads are recorded.
    g->EPTYP(9);
    struct Case { int16_t psit; int n; std::vector<int> marked; };
    // 0 marks nothing, -1 the first point, 1 the last, 2 both ends (once on a single point), and
    // -2 or -7 every point. 3, 4 and 5 mark every second point from the first, and 10 on three
    // points marks all of them.
    const std::vector<Case> cases = {
        {5, 11, {0, 2, 4, 6, 8, 10}}, {3, 4, {0, 2}}, {10, 3, {0, 1, 2}}, {-1, 4, {0}},
        {1, 4, {3}}, {2, 4, {0, 3}}, {2, 1, {0}}, {-2, 4, {0, 1, 2, 3}}, {-7, 3, {0, 1, 2}},
        {0, 4, {}}, {4, 7, {0, 2, 4, 6}},
    };
    for (const Case& c : cases) {
        surface.records.clear();
        std::vector<float> x, y;
        for (int i = 0; i < c.n; ++i) {
            // Points lie 5 mm apart on y 50, so point i sits at page x 5 + 5i.
            x.push_back(float(5 + 5 * i));
            y.push_back(50);
        }
        g->POLYGON(x, y, c.psit, 4);   // open circles: one record per mark
        const auto marks = surface.of(Recorded::Circle);
        ASSERT_EQ(marks.size(), c.marked.size()) << c.psit << " on " << c.n;
        for (std::size_t i = 0; i < marks.size(); ++i)
            EXPECT_TRUE(near(marks[i].p1, {5.0 + 5 * c.marked[i], 50})) << c.psit << " on " << c.n;
    }
}

TEST_F(DrawTest, PolygonMarkShapes)
{
    auto g = pageDiagram(10, 10, 10, 10);
    g->EPTYP(9);
    struct Case { int16_t shape; Recorded::Kind kind; std::size_t count; };
    // Shape 0 is four lines, 1 a filled box, 2 a box, 3 and 4 one circle, 5 three lines, 6 six
    // lines, and 7 nothing. The total record count shows that each shape draws only its own kind.
    for (const Case& c : {Case{0, Recorded::Line, 4}, Case{1, Recorded::FilledBox, 1}, Case{2, Recorded::Box, 1},
                          Case{3, Recorded::Circle, 1}, Case{4, Recorded::Circle, 1}, Case{5, Recorded::Line, 3},
                          Case{6, Recorded::Line, 6}, Case{7, Recorded::Line, 0}}) {
        surface.records.clear();
        g->POLYGON({20}, {30}, -1, c.shape);   // page (30, 40)
        EXPECT_EQ(surface.records.size(), c.count) << c.shape;
        EXPECT_EQ(surface.of(c.kind).size(), c.count) << c.shape;
    }
    // The filled circle: solid fill in the line colour, then transparent and white.
    surface.records.clear();
    surface.setForeColor(255);
    g->POLYGON({20}, {30}, -1, 3);
    const auto dot = surface.of(Recorded::Circle);
    ASSERT_EQ(dot.size(), 1u);
    EXPECT_EQ(dot[0].fillStyle, 0);
    EXPECT_EQ(dot[0].fillColor, 255);
    EXPECT_NEAR(dot[0].radius, 0.7, 1e-9);
    EXPECT_EQ(surface.FillStyle(), 1);
    EXPECT_EQ(surface.FillColor(), 0xFFFFFF);
    // A cross on the inner box's corner is drawn whole (marks are not clipped); a
    // point outside gets no mark.
    surface.records.clear();
    // Mark selection 2 asks for both ends. World (0, 0) is the box corner (10, 10), and world
    // (120, 50) lands outside at (130, 60).
    g->POLYGON({0, 120}, {0, 50}, 2, 0);
    const auto cross = lines();
    ASSERT_EQ(cross.size(), 4u);
    EXPECT_TRUE(near(cross[0].p1, {10, 10}) || near(cross[0].p2, {10, 10}));
    // One arm runs from the centre to (9.25, 9.25), which is 0.75 along each axis outside the box.
    EXPECT_TRUE(near(cross[0].p1, {9.25, 9.25}) || near(cross[0].p2, {9.25, 9.25}));
}

TEST_F(DrawTest, PolygonPointNumbers)
{
    auto g = pageDiagram();
    g->EPTYP(9);
    const SingleArray x{10, 20, 30, 40, 50}, y{50, 50, 50, 50, 60};
    // Numbering 1 labels only the last point, with its zero-based index 4.
    g->POLYGON(x, y, 0, 0, 1);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].text, "4");
    EXPECT_TRUE(near(texts()[0].p1, {51, 59}));   // top left 1 mm right of and above the point
    surface.records.clear();
    // Numbering -3 labels all five points, 0 to 4 in order.
    g->POLYGON(x, y, 0, 0, -3);
    ASSERT_EQ(texts().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(texts()[std::size_t(i)].text, QString::number(i));
}

TEST_F(DrawTest, PolygonLabelPlaces)
{
    // Five points on a horizontal line, so every label is upright; "AB" is 1 mm wide
    // and 3.15 mm high on the recording surface.
    auto g = pageDiagram();
    g->EPTYP(9);
    const SingleArray x{10, 20, 30, 40, 50}, y{60, 60, 60, 60, 60};
    const double W = 1.0, H = 3.15;
    // arx 0, 1 or 2 puts the anchor at the text's left, centre or right; ary 0, 1 or 2 puts it at
    // the top, middle or bottom. The expected top left is the anchor minus (arx·W/2, ary·H/2).
    struct Case { int16_t place; double ax, ay; int arx, ary; };
    // Place 0 sits above the middle of the last segment (45). Place 1 sits above the last point, 2
    // below it, 3 2 mm to its right and 4 2 mm to its left. Places 5 to 9 repeat this at the first
    // segment and first point, and 11 to 14 are the corners beside the last point. For place 3:
    // (52, 60 - 3.15/2) = (52, 58.425).
    const std::vector<Case> cases = {
        {0, 45, 60, 1, 2}, {1, 50, 60, 1, 2}, {2, 50, 60, 1, 0}, {3, 52, 60, 0, 1}, {4, 48, 60, 2, 1},
        {5, 15, 60, 1, 2}, {6, 10, 60, 1, 2}, {7, 10, 60, 1, 0}, {8, 12, 60, 0, 1}, {9, 8, 60, 2, 1},
        {10, 35, 60, 1, 2}, {11, 48, 60, 2, 0}, {12, 48, 60, 2, 2}, {13, 52, 60, 0, 0}, {14, 52, 60, 0, 2},
    };
    for (const Case& c : cases) {
        surface.records.clear();
        g->POLYGON(x, y, 0, 0, 0, QStringLiteral("AB"), c.place);
        ASSERT_EQ(texts().size(), 1u) << c.place;
        EXPECT_TRUE(near(texts()[0].p1, {c.ax - c.arx * W / 2, c.ay - c.ary * H / 2}))
            << c.place << ": " << texts()[0].p1.x() << "," << texts()[0].p1.y();
    }
    surface.records.clear();
    g->POLYGON(x, y, 0, 0, 0, QStringLiteral("AB"), 15);
    EXPECT_TRUE(surface.records.empty());
    // Place 10 on four points: the segment from point 1 to point 2.
    g->POLYGON({10, 20, 30, 40}, {60, 60, 60, 60}, 0, 0, 0, QStringLiteral("AB"), 10);
    ASSERT_EQ(texts().size(), 1u);
    // Four points use the segment from point 1 to point 2, middle 25; five points use segment 2 to
    // 3, middle 35.
    EXPECT_NEAR(texts()[0].p1.x(), 25 - W / 2, 1e-3);
    // Segment anchors need two points; the point anchors do not.
    surface.records.clear();
    g->POLYGON({30}, {60}, 0, 0, 0, QStringLiteral("AB"), 0);
    EXPECT_TRUE(surface.records.empty());
    g->POLYGON({30}, {60}, 0, 0, 0, QStringLiteral("AB"), 1);
    ASSERT_EQ(texts().size(), 1u);
    // The text lands at (30 - 0.5, 60 - 3.15), centred above the single point.
    EXPECT_TRUE(near(texts()[0].p1, {30 - W / 2, 60 - H}));
}

TEST_F(DrawTest, PolygonLabelAngleAndExponent)
{
    auto g = pageDiagram();
    g->EPTYP(9);
    struct Case { float x1, y1, x2, y2; double angle; };
    // The turn follows the slope whatever the direction of travel. A vertical segment gives 90
    // either way, one rising to the right (page y falls as x grows) gives 45, and one falling
    // gives -45.
    for (const Case& c : {Case{40, 60, 40, 30, 90}, Case{40, 30, 40, 60, 90}, Case{30, 60, 60, 30, 45},
                          Case{60, 30, 30, 60, 45}, Case{30, 30, 60, 60, -45}}) {
        surface.records.clear();
        g->POLYGON({c.x1, c.x2}, {c.y1, c.y2}, 0, 0, 0, QStringLiteral("AB"), 0);
        const auto turned = surface.of(Recorded::RotatedText);
        ASSERT_EQ(turned.size(), 1u);
        EXPECT_DOUBLE_EQ(turned[0].angle, c.angle);
    }
    // A label variable in exponent notation comes back rewritten.
    QString label = QStringLiteral("2,5E+03");
    // The label goes in as a variable and comes back in the ExponentMarkup form, with {h,3}
    // covering "+03".
    g->POLYGON({30, 60}, {60, 60}, 0, 0, 0, label, 1);
    EXPECT_EQ(label, "2,5*10{h,3}+03");
}

TEST_F(DrawTest, PolygonArrowHeads)
{
    auto g = pageDiagram();
    g->EPTYP(9);
    const SingleArray x{10, 30, 50}, y{50, 50, 70};
    const QPointF P[] = {{10, 50}, {30, 50}, {50, 70}};
    struct Case { int16_t kind; std::vector<int> tips; };
    // Kind 1 puts a head at the last point, 2 at the first, 3 at both ends (last first), 4 at the
    // end of each segment and 5 at its start. Kind 6 puts heads at both ends of every segment,
    // segment by segment, and 7 draws nothing. Each head is three lines, the first touching the
    // tip.
    for (const Case& c : {Case{0, {}}, Case{1, {2}}, Case{2, {0}}, Case{3, {2, 0}}, Case{4, {1, 2}},
                          Case{5, {0, 1}}, Case{6, {1, 0, 2, 1}}, Case{7, {}}}) {
        surface.records.clear();
        g->POLYGON(x, y, 0, 0, 0, QString(), 0, c.kind);
        const auto l = lines();
        ASSERT_EQ(l.size(), 3 * c.tips.size()) << c.kind;
        for (std::size_t h = 0; h < c.tips.size(); ++h) {
            const QPointF tip = P[c.tips[h]];
            EXPECT_TRUE(near(l[3 * h].p1, tip) || near(l[3 * h].p2, tip)) << c.kind << " head " << h;
        }
    }
    // Both ends of a two-point line, pointing outward; nothing on one point.
    surface.records.clear();
    g->POLYGON({10, 30}, {50, 50}, 0, 0, 0, QString(), 0, 3);
    const auto l = lines();
    ASSERT_EQ(l.size(), 6u);
    // Each head's third line reaches back along the line from its tip: below x 30 for the head at
    // 30, above x 10 for the head at 10.
    EXPECT_LT(std::min(l[2].p1.x(), l[2].p2.x()), 30.0);   // barbs behind the tip at 30
    EXPECT_GT(std::max(l[5].p1.x(), l[5].p2.x()), 10.0);   // and behind the tip at 10
    surface.records.clear();
    g->POLYGON({10}, {50}, 0, 0, 0, QString(), 0, 3);
    EXPECT_TRUE(surface.records.empty());
}

TEST_F(DrawTest, PolygonLogarithmsOnACopy)
{
    activeRecord(1);
    row(1, 11, "OX, OY, RL, RR, RO, RU, XMIN, XMAX, YMIN, YMAX, MX, MY", "1, -1, 0, 0, 0, 0, -2, 2, 0, 100, 0.1, 1");
    auto g = diagram();
    loadLayout(*g);
    // With ESKTX(1), x is placed by its log10. 0.1, 1 and 10 give -1, 0 and 1; minus XMIN -2 and
    // divided by MX 0.1, they land at 10, 20 and 30 mm.
    g->ESKTX(1);
    const SingleArray x{0.1f, 1, 10}, y{50, 50, 60};
    // Two passes over the same array must give the same lines; with the check after the loop, this
    // shows the logarithms are taken on a copy.
    for (int pass = 0; pass < 2; ++pass) {
        surface.records.clear();
        g->POLYGON(x, y);
        const auto l = lines();
        ASSERT_EQ(l.size(), 2u);
        EXPECT_TRUE(sameSegment(l[0], {10, 50}, {20, 50}, 1e-3)) << pass;
        EXPECT_TRUE(sameSegment(l[1], {20, 50}, {30, 60}, 1e-3)) << pass;
    }
    EXPECT_FLOAT_EQ(x(0), 0.1f);   // the caller's points stay as they were
}

TEST_F(DrawTest, PolygonFailures)
{
    auto g = pageDiagram();
    surface.setForeColor(255);
    struct Case { const char* name; SingleArray x, y; int32_t number; };
    // A Y array one short, empty arrays and a lower bound of 1 fail with error 9. 32768 points,
    // one more than int16_t can hold, fail with 6.
    const std::vector<Case> cases = {
        {"Y too short", {10, 20, 30}, {10, 20}, 9},
        {"uninitialised", {}, {}, 9},
        {"lower bound above 0", SingleArray({10, 20}, 1), SingleArray({10, 20}, 1), 9},
        {"too many points", std::vector<float>(32768, 1.0f), std::vector<float>(32768, 1.0f), 6},
    };
    for (const Case& c : cases) {
        surface.records.clear();
        project.dialogs().shown.clear();
        // When the box is answered with Cancel, no line is drawn.
        project.dialogs().msgAnswers = {MsgResult::Cancel};
        g->POLYGON(c.x, c.y, 0, 3, 0, QString(), 0, 0, true);   // dark red until the failure
        ASSERT_EQ(boxes().size(), 1u) << c.name;
        EXPECT_EQ(boxes()[0].title, "Polygon");
        EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("VB-Fehler: %1\n").arg(c.number))) << c.name;
        EXPECT_TRUE(lines().empty()) << c.name;
        EXPECT_EQ(surface.ForeColor(), 255) << c.name;   // restored after Cancel too
    }
    // With OK the call goes on with the points before the one that failed; nothing
    // is drawn to a point that was never read.
    surface.records.clear();
    project.dialogs().msgAnswers = {MsgResult::OK};
    // Y is one short. With OK, the two good points give the segment (10,10)-(20,20), and arrow
    // kind 1 puts its head at (20,20), not at the unread third point.
    g->POLYGON({10, 20, 30}, {10, 20}, 0, 0, 0, QString(), 0, 1);
    ASSERT_EQ(lines().size(), 4u);
    EXPECT_TRUE(sameSegment(lines()[0], {10, 10}, {20, 20}));
    EXPECT_TRUE(near(lines()[1].p1, {20, 20}) || near(lines()[1].p2, {20, 20}));   // the head at the last good point
    EXPECT_EQ(surface.ForeColor(), 255);
}
