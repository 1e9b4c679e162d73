// The pressure scale the result page writes for new results: the first of its series at
// which every figure of the section lies whole in the diagram's frame.
#include "ResultFixture.h"
#include "calc/Records.h"
#include "platform/Format.h"
#include <array>

namespace {

const float Series[] = {5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 2500, 5000};

// A box 10 m wide standing 4 m deep in a river bed, with the water 6 m and 4 m above the
// bed on its two sides.
Record BoxInTheRiver()
{
    const std::vector<std::array<float, 2>> layers{{0, 0}, {6, 1e-4f}, {15, 1e-5f}};
    return {-6, -4, layers, layers, {{0, 0}, {0, 4}}, {{10, 0}, {10, 4}}, {{0, -8}, {0, 4}}, {{10, -8}, {10, 4}}};
}

// The frame of the drawn section in the area's millimetres, from its layout row.
struct Frame {
    double RL, RO, XMIN, YMIN, MX, MY, right, bottom;
    QPointF at(double x, double z) const { return {RL + (x - XMIN) / MX, RO + (z - YMIN) / MY}; }
    bool holds(QPointF p) const
    {
        return p.x() >= RL - 1e-4 && p.x() <= right + 1e-4 && p.y() >= RO - 1e-4 && p.y() <= bottom + 1e-4;
    }
};

// One figure as drawn: reference end, the two tips, reference end, in its line style.
struct Figure {
    std::vector<QPointF> points;
    int style;
    int32_t colour;
};

// The figures of a section whose faces are vertical and whose base is level, at the
// scale MSP: hydrostatic (dashed black) and actual (light blue) on both faces and the base.
std::vector<Figure> Figures(const mdiSEITE1& page, const Frame& f, double MSP)
{
    std::vector<Figure> out;
    const auto add = [&](QPointF a, QPointF t1, QPointF t2, QPointF b, bool actual) {
        out.push_back({{a, a + t1 / MSP, b + t2 / MSP, b}, actual ? 0 : 1, actual ? Palette(9) : 0});
    };
    const struct { const VerticalSections& V; double ZGW, x, outward; } sides[] = {
        {page.L.V, page.S.ZGWLS, page.XBLMIN - 0.5, -1}, {page.R.V, page.S.ZGWRS, page.XBRMAX + 0.5, 1}};
    for (const auto& s : sides) {
        for (int k = 0; k < s.V.MAX; ++k) {
            const QPointF a = f.at(s.x, s.V.Z[k]), b = f.at(s.x, s.V.Z[k + 1]);
            add(a, {s.outward * std::abs(s.V.Z[k] - s.ZGW) * 10, 0}, {s.outward * std::abs(s.V.Z[k + 1] - s.ZGW) * 10, 0},
                b, false);
            add(a, {s.V.WHU[k], -s.V.WVU[k]}, {s.V.WHO[k + 1], -s.V.WVO[k + 1]}, b, true);
        }
    }
    const double zl = page.L.V.Z.back(), zr = page.R.V.Z.back();
    const double level = f.at(0, std::max(zl, zr)).y() + 5;
    const QPointF a(f.at(page.L.V.X.back(), 0).x(), level), b(f.at(page.R.V.X.back(), 0).x(), level);
    add(a, {0, std::abs(zl - page.S.ZGWLS) * 10}, {0, std::abs(zr - page.S.ZGWRS) * 10}, b, false);
    add(a, {page.L.WH, -page.L.WV}, {page.R.WH, -page.R.WV}, b, true);
    return out;
}

bool AllWhole(const std::vector<Figure>& figures, const Frame& f)
{
    return std::all_of(figures.begin(), figures.end(),
                       [&](const Figure& g) { return f.holds(g.points[1]) && f.holds(g.points[2]); });
}

class PressureScale : public ResultPages {
protected:
    float row(const char* column) { return CSng(layout(11, column)); }
    Frame frame()
    {
        const double RL = row("RL"), RO = row("RO"), MX = row("MX"), MY = row("MY");
        const double XMIN = row("XMIN"), YMIN = row("YMIN");
        return {RL, RO, XMIN, YMIN, MX, MY, std::min(124.0 - row("RR"), RL + (row("XMAX") - XMIN) / MX),
                std::min(115.0 - row("RU"), RO + (row("YMAX") - YMIN) / MY)};
    }
    void calculated(const Record& r)
    {
        StoreRecord(project, 1, r);
        clsBERECHNEN calculation(project.ctx());
        ASSERT_TRUE(calculation.BERECHNUNG());
    }
};

} // namespace

// The thin wall's and the box's figures leave the frame at 5 kN/m² per mm; the worked
// record's fit at 5 and keep it.
TEST_F(PressureScale, NewResultsTakeTheFirstScaleAtWhichEveryFigureIsWhole)
{
    const LocaleScope english(English());
    const struct {
        const char* name;
        std::function<void()> record;
        float scale;
    } cases[] = {
        {"thin wall", [&] { calculated(Records::ThinWall()); }, 10},
        {"box in the river", [&] { calculated(BoxInTheRiver()); }, 10},
        {"worked record", [&] { workedRecord(); }, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"E1", "E2", "E3", "E4", "E5", "A1", "A2", "A3", "G0"})
            project.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        c.record();
        RecordedPage* page = load();
        ASSERT_TRUE(page->complete());
        const float MSP = row("MSP");
        EXPECT_EQ(MSP, c.scale);
        const Frame f = frame();
        // Every figure drawn whole, none cut at the frame.
        const auto lines = page->lines(11);
        const std::vector<Figure> figures = Figures(*page, f, MSP);
        EXPECT_TRUE(AllWhole(figures, f));
        for (const Figure& g : figures)
            EXPECT_TRUE(drawn(lines, g.points, g.style, g.colour));
        // The scale before it in the series would have cut a figure.
        const auto at = std::find(std::begin(Series), std::end(Series), MSP);
        ASSERT_NE(at, std::end(Series));
        if (at != std::begin(Series)) {
            EXPECT_FALSE(AllWhole(Figures(*page, f, *(at - 1)), f));
        }
        // The legend's bar stands for the scale used.
        TextOn(page->texts(18), Format(Variant(MSP * 10), QStringLiteral("#0.00")) + QStringLiteral(" kN/m²"));
        EXPECT_TRUE(project.dialogs().shown.empty());
        delete page->parentWidget();
    }
}
