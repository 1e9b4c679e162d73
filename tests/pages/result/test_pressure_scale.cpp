// The pressure scale the result page writes for new results: the first of its series at
// which every figure of the section lies whole in the diagram's frame.
#include "ResultFixture.h"
#include "calc/Records.h"
#include "platform/runtime/Format.h"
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

// A wall of the thin wall's kind: faces x = left and left + width from z = -4 down to
// the base, the flow lines from the ground down along them; layers 0, 4 and bottom
// (KF 1E-04, 2E-05), on the right side `tighter` times less permeable.
Record Wall(float ZGWLS, float ZGWRS, float left, float width, float base, float bottom, float tighter = 1)
{
    const float right = left + width;
    return {ZGWLS,
            ZGWRS,
            {{0, 0}, {4, 1e-4f}, {bottom, 2e-5f}},
            {{0, 0}, {4, 1e-4f / tighter}, {bottom, 2e-5f / tighter}},
            {{left, 0}, {left, base}},
            {{right, 0}, {right, base}},
            {{left, -4}, {left, base}},
            {{right, -4}, {right, base}}};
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

// One figure as drawn: reference end, the two tips, reference end, in its line style;
// named by its kind and place ("actual right").
struct Figure {
    std::vector<QPointF> points;
    int style;
    int32_t colour;
    QString name;
};

// The figures of a section whose faces are vertical and whose base is level, at the
// scale MSP: hydrostatic (dashed black) and actual (light blue) on both faces and the base.
std::vector<Figure> Figures(const mdiSEITE1& page, const Frame& f, double MSP)
{
    std::vector<Figure> out;
    const auto add = [&](QPointF a, QPointF t1, QPointF t2, QPointF b, bool actual, const char* place) {
        out.push_back({{a, a + t1 / MSP, b + t2 / MSP, b},
                       actual ? 0 : 1,
                       actual ? Palette(9) : 0,
                       QLatin1String(actual ? "actual " : "hydrostatic ") + QLatin1String(place)});
    };
    const struct { const VerticalSections& V; double ZGW, x, outward; const char* place; } sides[] = {
        {page.L.V, page.S.ZGWLS, page.XBLMIN - 0.5, -1, "left"}, {page.R.V, page.S.ZGWRS, page.XBRMAX + 0.5, 1, "right"}};
    for (const auto& s : sides) {
        for (int k = 0; k < s.V.MAX; ++k) {
            const QPointF a = f.at(s.x, s.V.Z[k]), b = f.at(s.x, s.V.Z[k + 1]);
            add(a, {s.outward * std::abs(s.V.Z[k] - s.ZGW) * 10, 0}, {s.outward * std::abs(s.V.Z[k + 1] - s.ZGW) * 10, 0},
                b, false, s.place);
            add(a, {s.V.WHU[k], -s.V.WVU[k]}, {s.V.WHO[k + 1], -s.V.WVO[k + 1]}, b, true, s.place);
        }
    }
    const double zl = page.L.V.Z.back(), zr = page.R.V.Z.back();
    const double level = f.at(0, std::max(zl, zr)).y() + 5;
    const QPointF a(f.at(page.L.V.X.back(), 0).x(), level), b(f.at(page.R.V.X.back(), 0).x(), level);
    add(a, {0, std::abs(zl - page.S.ZGWLS) * 10}, {0, std::abs(zr - page.S.ZGWRS) * 10}, b, false, "base");
    add(a, {page.L.WH, -page.L.WV}, {page.R.WH, -page.R.WV}, b, true, "base");
    return out;
}

bool InFrame(const Figure& g, const Frame& f)
{
    return f.holds(g.points[0]) && f.holds(g.points[3]);
}

// The figures whose reference section lies outside the frame: no scale brings them in,
// and none counts for it.
QStringList Outside(const std::vector<Figure>& figures, const Frame& f)
{
    QStringList names;
    for (const Figure& g : figures)
        if (!InFrame(g, f))
            names << g.name;
    return names;
}

// The tips the frame cuts of the figures whose reference section lies in it, as
// "actual right, tip 2".
QStringList Cut(const std::vector<Figure>& figures, const Frame& f)
{
    QStringList tips;
    for (const Figure& g : figures)
        for (int tip : {1, 2})
            if (InFrame(g, f) && !f.holds(g.points[size_t(tip)]))
                tips << g.name + QStringLiteral(", tip %1").arg(tip);
    return tips;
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
// record's fit at 5 and keep it. In the further walls one kind of figure alone, or one
// tip alone, is cut at the scale before, so that each sets the scale on its own; a base
// whose figures stand below the frame counts for nothing.
TEST_F(PressureScale, NewResultsTakeTheFirstScaleAtWhichEveryFigureIsWhole)
{
    const LocaleScope english(English());
    const struct {
        const char* name;
        std::function<void()> record;
        float scale;
        QStringList cutBefore;   // the tips the scale before would cut
        QStringList outside;     // figures whose reference section lies outside the frame
    } cases[] = {
        {"thin wall",
         [&] { calculated(Records::ThinWall()); },
         10,
         {"hydrostatic left, tip 2", "actual right, tip 2", "hydrostatic base, tip 1"},
         {}},
        {"box in the river",
         [&] { calculated(BoxInTheRiver()); },
         10,
         {"hydrostatic left, tip 2", "actual left, tip 2", "hydrostatic right, tip 2", "actual right, tip 2"},
         {}},
        {"worked record", [&] { workedRecord(); }, 5, {}, {}},
        // The thin wall, base at 7, its right soil tighter: the head is lost mostly on
        // the right, whose face, with the least room, takes an actual 96.95 at the base
        // corner against a hydrostatic 70.00.
        {"downstream face", [&] { calculated(Wall(-3, 0, 0, 0.5f, 7, 12, 10)); }, 10, {"actual right, tip 2"}, {}},
        // The water high on the right, whose face has the least room: there the
        // hydrostatic 100.00 at the base corner stands above the actual 85.93.
        {"upstream face", [&] { calculated(Wall(0, -3, 0, 0.5f, 7, 11)); }, 10, {"hydrostatic right, tip 2"}, {}},
        // The thin wall 0.25 m to the right, where the faces have room: the base's
        // hydrostatic figure runs from 110.00 on the left down to 80.00 on the right.
        {"base, first tip", [&] { calculated(Wall(-3, 0, 0.25f, 0.5f, 8, 12)); }, 10, {"hydrostatic base, tip 1"}, {}},
        // A base 40 m wide over 2 m of soil: the section's scale puts the base's
        // reference 5 mm below it outside the frame, and the left face sets the scale.
        {"wide base",
         [&] { calculated(Wall(-3, 0, 0, 40, 8, 10)); },
         20,
         {"hydrostatic left, tip 2", "actual left, tip 2"},
         {"hydrostatic base", "actual base"}},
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
        // Every figure on a reference section in the frame drawn whole, none cut at it.
        const auto lines = page->lines(11);
        const std::vector<Figure> figures = Figures(*page, f, MSP);
        EXPECT_EQ(Outside(figures, f), c.outside);
        EXPECT_EQ(Cut(figures, f), QStringList());
        for (const Figure& g : figures) {
            if (InFrame(g, f)) {
                EXPECT_TRUE(drawn(lines, g.points, g.style, g.colour)) << g.name.toStdString();
            }
        }
        // The scale before it in the series would have cut these tips.
        const auto at = std::find(std::begin(Series), std::end(Series), MSP);
        ASSERT_NE(at, std::end(Series));
        if (at != std::begin(Series)) {
            EXPECT_EQ(Cut(Figures(*page, f, *(at - 1)), f), c.cutBefore);
        }
        // The legend's bar stands for the scale used.
        TextOn(page->texts(18), Format(Variant(MSP * 10), QStringLiteral("#0.00")) + QStringLiteral(" kN/m²"));
        EXPECT_TRUE(project.dialogs().shown.empty());
        delete page->parentWidget();
    }
}
