// The input-graphic page's heading strip and legend on a millimetre grid: where the
// texts stand, how far a level's number moves right, and the flow line's sample.
#include "pages/common/SectionPageFixture.h"
#include "pages/input/StripAndLegend.h"
#include "platform/dialogs/ErrorGuard.h"

namespace {

// Draws the heading strip and the legend into recording surfaces, against a temporary project
// whose layout row the drawer reads.
class StripAndLegend : public ::testing::Test {
protected:
    TempProject project;
    // Each call to drawn replaces this surface, so a reference returned by an earlier draw is left
    // dangling by the next one.
    std::unique_ptr<RecordingSurface> area;

    // The area of the given size drawn by f on its layout row, a millimetre grid.
    RecordingSurface& drawn(double width, double height, const std::function<void(Guard&, clsGRAFIK&)>& f)
    {
        // INSERT OR REPLACE keeps a single layout row for ID 1 and object 18, however often drawn
        // runs within one test.
        project.exec(QStringLiteral("INSERT OR REPLACE INTO G0 (ID, IDOBJEKT, OX, OY, RL, RR, RO, RU, MX, MY) "
                                    "VALUES (1, 18, 1, -1, 0, 0, 0, 0, 1, 1)"));
        area = std::make_unique<RecordingSurface>(width, height);
        clsGRAFIK d(project.ctx());
        d.EID(1);
        d.EIDOBJEKT(18);
        d.EOBJEKT(area.get());
        d.EAXEX(0);
        d.EAXEY(0);
        d.SKALEN(0);
        // The drawing runs under a guard with a routine box titled "Seite 1", and f receives that
        // guard.
        Guarded(project.ctx().dlg(), RoutineBox(QStringLiteral("Seite 1")), [&](Guard& g) { f(g, d); });
        return *area;
    }
    // 120 by 13 is the size area 18 has on the input page.
    RecordingSurface& strip(float ZGWLS, float ZGWRS)
    {
        return drawn(120, 13, [&](Guard& g, clsGRAFIK& d) { DrawHeadingStrip(g, d, ZGWLS, ZGWRS); });
    }
};

// Texts are recorded from their top-left corner, and y grows downward: the headings' bottoms run
// 4, 8, 12.
double bottom(const Recorded& r)
{
    return r.p1.y() + extent(r).height();
}

} // namespace

TEST_F(StripAndLegend, HeadingsStandOnTheirLines)
{
    const LocaleScope english(English());
    const RecordingSurface& area = strip(-2, 0);
    const std::vector<Recorded> texts = area.of(Recorded::Text);
    // Nine texts: the seven listed below plus the two level numbers.
    ASSERT_EQ(texts.size(), 9u);
    const struct {
        const char* text;
        int which;
        double left, bottom;
        float size;
        bool bold;
    } expected[] = {
        {"Linke Seite", 0, 5, 4, 9, true},        {"Rechte Seite", 0, 65, 4, 9, true},
        {"Tremolspiegelhöhe", 0, 5, 8, 8, true},  {"z = ", 0, 5, 12, 8, false},
        {"z = ", 1, 65, 12, 8, false},            {"m", 0, 17, 12, 8, false},
        {"m", 1, 77, 12, 8, false},
    };
    for (const auto& e : expected) {
        // which picks among texts that read the same, e.g. the left "z = " (0) and the right one
        // (1).
        const Recorded r = TextOn(texts, QString::fromUtf8(e.text), e.which);
        EXPECT_NEAR(r.p1.x(), e.left, 1e-3) << e.text;
        EXPECT_NEAR(bottom(r), e.bottom, 1e-3) << e.text;
        EXPECT_EQ(r.font.Size, e.size) << e.text;
        EXPECT_EQ(r.font.Bold, e.bold) << e.text;
    }
    // "-2.00" ends at 16 mm, one millimetre before "m" starts at 17; the right side repeats this
    // 60 mm further on, at 76 and 77.
    EXPECT_NEAR(rightEdge(TextOn(texts, QStringLiteral("-2.00"))), 16, 1e-3);
    EXPECT_NEAR(rightEdge(TextOn(texts, QStringLiteral("0.00"))), 76, 1e-3);
}

TEST_F(StripAndLegend, LongerLevelsEndFurtherRight)
{
    const LocaleScope english(English());
    const struct {
        float level;
        const char* text;
        double shift;
    } cases[] = {
        {100, "100.00", 2}, {100.01f, "100.01", 3}, {10, "10.00", 0},   {10.01f, "10.01", 2},
        {-150, "-150.00", 0}, {2.5f, "2.50", 0},    {250, "250.00", 3},
    };
    // Each shift is checked directly and through the drawing, e.g. 250 shifts 3, so "250.00" ends
    // at 19 mm and "m" starts at 20.
    for (const auto& c : cases) {
        EXPECT_EQ(LevelShift(c.level), c.shift) << c.level;
        const RecordingSurface& area = strip(c.level, c.level);
        const std::vector<Recorded> texts = area.of(Recorded::Text);
        const QString number = QString::fromUtf8(c.text);
        EXPECT_NEAR(rightEdge(TextOn(texts, number, 0)), 16 + c.shift, 1e-3) << c.text;
        EXPECT_NEAR(rightEdge(TextOn(texts, number, 1)), 76 + c.shift, 1e-3) << c.text;
        EXPECT_NEAR(TextOn(texts, QStringLiteral("m"), 0).p1.x(), 17 + c.shift, 1e-3) << c.text;
        EXPECT_NEAR(TextOn(texts, QStringLiteral("m"), 1).p1.x(), 77 + c.shift, 1e-3) << c.text;
    }
}

TEST_F(StripAndLegend, LevelsTakeTheLocalesDecimalSign)
{
    const LocaleScope german(German());
    const RecordingSurface& area = strip(2.5f, -1.25f);
    const std::vector<Recorded> texts = area.of(Recorded::Text);
    // There is no assertion here: the test rests on TextOn's own check that some text reads this
    // string.
    TextOn(texts, QStringLiteral("2,50"));
    TextOn(texts, QStringLiteral("-1,25"));
}

TEST_F(StripAndLegend, LegendShowsTheFlowLinesSample)
{
    // 120 by 15 is the size area 19 has on the input page.
    const RecordingSurface& area = drawn(120, 15, [](Guard& g, clsGRAFIK& d) { DrawLegend(g, d); });
    const std::vector<Recorded> texts = area.of(Recorded::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("Stromlinie"));
    EXPECT_NEAR(texts[0].p1.x(), 26, 1e-3);
    EXPECT_NEAR(centre(texts[0]).y(), 4, 1e-3);
    EXPECT_EQ(texts[0].font.Size, 7.0f);
    const std::vector<Recorded> lines = area.of(Recorded::Line);
    ASSERT_EQ(lines.size(), 1u);
    // The sample runs from 11 to 23 mm at the label's centre height of 4 mm, ending 3 mm before
    // the label starts at 26.
    EXPECT_TRUE(sameSegment(lines[0], {11, 4}, {23, 4}));
    EXPECT_EQ(lines[0].drawStyle, 1);
    EXPECT_EQ(lines[0].colour, LongFromColor(QBColor(2)));
}
