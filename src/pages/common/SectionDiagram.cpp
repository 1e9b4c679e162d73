/*
 * Sets up and draws the section diagram on a clsGRAFIK. The axis tables are built once and shared
 * by both axes; SectionAxisSettings applies them, FitSection scales the diagram to the section's
 * point sets, and DrawSection draws the water lines, layer boundaries, structure outline and flow
 * lines. Each drawing call runs as its own step of the guard g, so the calls must follow the order
 * the page uses: settings, fitting, then drawing.
 */
#include "SectionDiagram.h"
#include "calc/SingleMath.h"
#include "draw/clsGRAFIK.h"
#include "platform/runtime/Colors.h"
#include "platform/database/Context.h"
#include "platform/dialogs/ErrorGuard.h"

namespace {

// The bounds become MIN: 9 values from -100 to -20 in steps of 10, 40 from -19 to 20 in steps of
// 1, and 16 from 25 to 100 in steps of 5, 65 in all.
AxisTables makeTables()
{
    std::vector<float> bounds;
    for (int x = -100; x <= -20; x += 10)
        bounds.push_back(float(x));
    for (int x = -19; x <= 20; ++x)
        bounds.push_back(float(x));
    for (int x = 25; x <= 100; x += 5)
        bounds.push_back(float(x));
    // Range, tick intervals, label count.
    static const int rows[42][3] = {
        {1, 1, 1},    {2, 2, 2},    {3, 3, 3},    {4, 4, 4},    {5, 5, 5},    {6, 3, 3},    {8, 4, 2},
        {9, 3, 3},    {10, 5, 1},   {11, 11, 1},  {12, 6, 3},   {13, 13, 1},  {14, 7, 1},   {15, 5, 5},
        {16, 8, 4},   {17, 17, 1},  {18, 9, 3},   {19, 19, 1},  {20, 4, 2},   {21, 7, 1},   {22, 11, 1},
        {23, 23, 1},  {24, 12, 3},  {25, 5, 1},   {26, 13, 1},  {27, 9, 3},   {28, 14, 2},  {30, 6, 3},
        {35, 7, 1},   {40, 8, 2},   {45, 9, 3},   {50, 10, 2},  {60, 12, 3},  {70, 10, 2},  {75, 3, 3},
        {80, 16, 2},  {90, 9, 3},   {100, 10, 2}, {125, 5, 1},  {150, 6, 2},  {175, 7, 1},  {200, 10, 2}};
    // Each of the 42 rows gives one entry of DIFF, IT and ZL; GIT is 1 for every row, so the row
    // {8, 4, 2} gives DIFF 8, IT 4, GIT 1, ZL 2.
    std::vector<float> diff, it, git, zl;
    for (const auto& r : rows) {
        diff.push_back(float(r[0]));
        it.push_back(float(r[1]));
        git.push_back(1.0f);
        zl.push_back(float(r[2]));
    }
    return {bounds, diff, it, git, zl};
}

// Turns a palette index into the long colour value that the line settings take.
int32_t colour(int index)
{
    return LongFromColor(QBColor(index));
}

// Draws the polyline through X and Y as a single guarded step.
void line(Guard& g, clsGRAFIK& d, SingleArray X, SingleArray Y)
{
    g.step([&] { d.POLYGON(X, Y); });
}

// One side's water line, level triangle, hatching and layer boundaries, from the
// diagram's edge at x0; the triangle stands 0.5 m and the hatching hatchIn m inside it.
void side(Guard& g, clsGRAFIK& d, float ZGW, float XGW, const SectionSide& s, float x0, float inward, float hatchIn,
          float MX)
{
    g.step([&] { d.LINIENEINSTELLUNGEN(0, 0.0f, colour(9)); });
    line(g, d, {x0, XGW}, {ZGW, ZGW});
    // The inward sign puts the triangle 0.5 m inside the edge: at XMIN + 0.5 on the left side and
    // at XMAX - 0.5 on the right side, with a size of 2 * MX.
    g.step([&] { d.KOTENDREIECK(float(double(x0) + inward * 0.5), ZGW, float(2.0 * MX), 0.0f, 1, 0); });
    g.step([&] { d.LINIENEINSTELLUNGEN(0, 0.0f, 0); });
    // The hatching sits at the first layer boundary's depth.
    g.step([&] { d.GELAENDESCHRAFFUR(float(double(x0) + inward * hatchIn), Element(s.ZS, 0), 2.0f, 2, 0.0f, 2); });
    // Each layer boundary runs level at its depth, from the diagram's edge to the x where it meets
    // the outline.
    for (std::size_t i = 0; i < s.ZS.size(); ++i)
        line(g, d, {x0, Element(s.XS, std::ptrdiff_t(i))}, {s.ZS[i], s.ZS[i]});
}

// The flow line moved one millimetre of drawing sideways, away from the outline it
// may lie on.
SingleArray shifted(const std::vector<float>& x, float by)
{
    // The sum is taken in double and rounded back to float: x {2.0, 3.5} shifted by -0.5 gives
    // {1.5, 3.0}.
    std::vector<float> v(x.size());
    for (std::size_t j = 0; j < x.size(); ++j)
        v[j] = float(double(x[j]) + by);
    return SingleArray(v);
}

} // namespace

const AxisTables& SectionAxisTables()
{
    // Built on the first call only; every later call and both axes share these tables.
    static const AxisTables tables = makeTables();
    return tables;
}

// Both axes get the same tables and number format, and BONEU is passed to each axis's box minimum
// and maximum.
void SectionAxisSettings(Guard& g, clsGRAFIK& d, bool BONEU)
{
    const AxisTables& t = SectionAxisTables();
    g.step([&] { d.EBOXMIN(BONEU); });
    g.step([&] { d.EBOXMAX(BONEU); });
    g.step([&] { d.EAXEX(1); });
    g.step([&] { d.ESKTX(0); });
    g.step([&] {
        d.ELXMIN(t.MIN);
        d.ELXDIFF(t.DIFF);
        d.ELXIT(t.IT);
        d.ELXGIT(t.GIT);
        d.ELXZL(t.ZL);
    });
    g.step([&] { d.ESKZX(QStringLiteral("#0.0")); });
    g.step([&] { d.ETEXTX(QStringLiteral("x [m]")); });
    g.step([&] { d.EBOYMIN(BONEU); });
    g.step([&] { d.EBOYMAX(BONEU); });
    g.step([&] { d.EAXEY(1); });
    g.step([&] { d.ESKTY(0); });
    g.step([&] {
        d.ELYMIN(t.MIN);
        d.ELYDIFF(t.DIFF);
        d.ELYIT(t.IT);
        d.ELYGIT(t.GIT);
        d.ELYZL(t.ZL);
    });
    g.step([&] { d.ETEXTY(QStringLiteral("z [m]")); });
    g.step([&] { d.ESKZY(QStringLiteral("#0.0")); });
    g.step([&] { d.EPTYP(0); });
}

void FitSection(Guard& g, clsGRAFIK& d, const SectionInput& s)
{
    // Six point sets: layer boundaries, flow lines and outlines, for the left side and then the
    // right side.
    const std::pair<const std::vector<float>*, const std::vector<float>*> data[] = {
        {&s.L.XS, &s.L.ZS}, {&s.R.XS, &s.R.ZS}, {&s.L.XST, &s.L.ZST},
        {&s.R.XST, &s.R.ZST}, {&s.L.XB, &s.L.ZB}, {&s.R.XB, &s.R.ZB}};
    int16_t NR = 1;
    for (const auto& [x, z] : data) {
        // The first set is fitted with 1 and every later set with 2.
        g.step([&] { d.SKALEN(NR, *x, *z); });
        NR = 2;
    }
}

void DrawSection(Guard& g, clsGRAFIK& d, const SectionInput& s, float MX, float XMIN, float XMAX, const Context& ctx)
{
    // The left side draws from XMIN inward, with hatching 0.5 m in; the right side draws from XMAX
    // outward-negative, with hatching 1.5 m in.
    side(g, d, s.ZGWLS, s.XGWLS, s.L, XMIN, 1.0f, 0.5f, MX);
    side(g, d, s.ZGWRS, s.XGWRS, s.R, XMAX, -1.0f, 1.5f, MX);
    g.step([&] { ctx.progress(81); });
    g.step([&] { d.LINIENEINSTELLUNGEN(0, 0.4f, 0); });
    line(g, d, SingleArray(s.L.XB), SingleArray(s.L.ZB));
    line(g, d, SingleArray(s.R.XB), SingleArray(s.R.ZB));
    // Joins the first points of the two outlines.
    g.step([&] { d.POLYGON({Element(s.L.XB, 0), Element(s.R.XB, 0)}, {Element(s.L.ZB, 0), Element(s.R.ZB, 0)}); });
    // Joins the last points of the two outlines, which are the base corners.
    g.step([&] { d.POLYGON({Last(s.L.XB), Last(s.R.XB)}, {Last(s.L.ZB), Last(s.R.ZB)}); });
    g.step([&] { d.LINIENEINSTELLUNGEN(1, 0.0f, colour(2)); });
    // The left flow line moves by -MX and the right one by +MX, each away from its own side.
    g.step([&] { d.POLYGON(shifted(s.L.XST, -MX), SingleArray(s.L.ZST)); });
    g.step([&] { d.POLYGON(shifted(s.R.XST, MX), SingleArray(s.R.ZST)); });
    // Joins the ends of the two flow lines, each raised by MX.
    g.step([&] {
        d.POLYGON({Last(s.L.XST), Last(s.R.XST)},
                  {float(double(Last(s.L.ZST)) + MX), float(double(Last(s.R.ZST)) + MX)});
    });
}
