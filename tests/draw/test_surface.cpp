// The drawing surfaces: flag words, circles, fonts and text metrics, rotated text,
// the picture box's image and the printer's PDF page.
#include "support/ImageProbe.h"
#include "platform/surfaces/PainterSurface.h"
#include "platform/surfaces/PictureBox.h"
#include "platform/surfaces/RecordingSurface.h"
#include "platform/surfaces/SymbolFont.h"
#include "platform/runtime/VbError.h"
#include "support/TestHelpers.h"
#include <QFontInfo>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// Circle takes its start and end angles in radians, so the quarter from 3π/2 to 2π is written with
// kPi.
constexpr double kPi = std::numbers::pi;

} // namespace

TEST(Surface, LineFlagWordsAndCurrentPosition)
{
    // Each Line call appends one record with its kind, end points and colour, and leaves CurrentX
    // and CurrentY at the second point.
    RecordingSurface s;
    s.Line(14, 1, 1, 2, 0, 0);          // first point, step, colour
    // The second point is a step from the first: (1, 1) plus (2, 0) gives (3, 1), which becomes
    // the current position.
    EXPECT_DOUBLE_EQ(s.CurrentX(), 3.0);
    EXPECT_DOUBLE_EQ(s.CurrentY(), 1.0);
    s.Line(10, 0, 0, 0, 2, 0);          // from the current position
    s.Line(46, 5, 5, 1, 1, 255);        // filled box, step
    s.Line(30, 5, 5, 2, 3, 0);          // box outline
    ASSERT_EQ(s.records.size(), 4u);
    EXPECT_NEAR(s.records[0].p1.x(), 1.0, 1e-9);
    EXPECT_NEAR(s.records[0].p1.y(), 1.0, 1e-9);
    EXPECT_NEAR(s.records[0].p2.x(), 3.0, 1e-9);
    EXPECT_NEAR(s.records[0].p2.y(), 1.0, 1e-9);
    // The second line starts at (3, 1), where the first one ended, and its end y of 3 is that
    // start plus the step of 2.
    EXPECT_NEAR(s.records[1].p1.x(), 3.0, 1e-9);
    EXPECT_NEAR(s.records[1].p1.y(), 1.0, 1e-9);
    EXPECT_NEAR(s.records[1].p2.y(), 3.0, 1e-9);
    EXPECT_EQ(s.records[2].kind, Recorded::FilledBox);
    EXPECT_EQ(s.records[2].colour, 255);
    // The box's corner (5, 5) plus the step (1, 1) gives a 1 by 1 box, checked as the difference
    // of the recorded corners.
    EXPECT_NEAR(s.records[2].p2.x() - s.records[2].p1.x(), 1.0, 1e-9);
    EXPECT_NEAR(s.records[2].p2.y() - s.records[2].p1.y(), 1.0, 1e-9);
    EXPECT_EQ(s.records[3].kind, Recorded::Box);
}

TEST(Surface, CircleAngles)
{
    RecordingSurface s;
    s.Circle(194, 10, 10, 2, 0, 3 * kPi / 2, 2 * kPi);
    ASSERT_EQ(s.records.size(), 1u);
    EXPECT_EQ(s.records[0].kind, Recorded::Arc);
    s.Circle(194, 10, 10, 2, 0, 1.0, 1.0);   // equal angles: nothing
    EXPECT_EQ(s.records.size(), 1u);
    // VbErrorOf runs the lambda and returns the code of the VbError it throws. A start angle of 7
    // is above 2π (about 6.283), so the call must raise InvalidCall.
    EXPECT_EQ(VbErrorOf([&] { s.Circle(194, 10, 10, 2, 0, 7.0, 1.0); }), VbErr::InvalidCall)
        << "angle beyond 2 pi accepted";
}

// Pen and font come back however the drawing between ends; the fill is left as drawn.
TEST(Surface, SavedDrawingStateComesBack)
{
    RecordingSurface s;
    s.setForeColor(255);
    s.setDrawStyle(2);
    s.setDrawWidth(2);
    const FontSpec font{QStringLiteral("Liberation Serif"), 12.0f, true};
    s.setFont(font);
    try {
        // The saved state is taken when keep is built and put back when it is destroyed, here
        // while the thrown VbError unwinds the block.
        const SavedDrawingState keep(&s);
        s.setForeColor(0);
        s.setDrawStyle(0);
        s.setDrawWidth(5);
        s.setDrawMode(7);
        s.setFontSize(20);
        s.setFillStyle(0);
        throw VbError(VbErr::Overflow);
    } catch (const VbError&) {
    }
    EXPECT_EQ(s.ForeColor(), 255);
    EXPECT_EQ(s.DrawStyle(), 2);
    EXPECT_EQ(s.DrawWidth(), 2.0f);
    // DrawMode comes back as 13, the surface's starting mode, not the 7 set inside the block.
    EXPECT_EQ(s.DrawMode(), 13);
    EXPECT_EQ(s.Font(), font);
    // FillStyle stays at the 0 set inside the block, so the fill is not among the restored
    // settings.
    EXPECT_EQ(s.FillStyle(), 0);
    // Building the guard on a null surface must be accepted, and destroying it must do nothing.
    const SavedDrawingState nothing(nullptr);   // no surface: nothing to keep
}

TEST(Surface, ScaleModesKeepTheScale)
{
    RecordingSurface s(100, 50);
    // The surface starts with 96/25.4 pixels (about 3.78) per unit, a millimetre at 96 dpi.
    EXPECT_NEAR(s.pixelsPerUnitX(), 96 / 25.4, 1e-9);
    // Scale from (10, 20) to (110, 70) gives a user scale with left 10, top 20 and width 110 − 10
    // = 100. That equals the surface's 100 units, so pixels per unit stay at 96/25.4.
    s.Scale(10, 20, 110, 70);
    const ScaleMeasure m = MeasureScale(s);
    EXPECT_EQ(s.ScaleMode(), ScaleModes::User);
    EXPECT_DOUBLE_EQ(s.ScaleLeft(), 10);
    EXPECT_DOUBLE_EQ(s.ScaleTop(), 20);
    EXPECT_NEAR(s.ScaleWidth(), 100, 1e-9);
    EXPECT_NEAR(m.pixelsPerUnitX, 96 / 25.4, 1e-9);
    s.setCurrentX(12);
    s.setCurrentY(21);
    s.Print("x");
    EXPECT_NEAR(s.records[0].p1.x(), 12, 1e-9);   // recorded in scale units
}

TEST(Surface, SymbolFaceShowsGreek)
{
    RecordingSurface s;
    s.setFontName("Symbol");
    // In the Symbol face each Latin letter prints as its Greek counterpart (a→α, b→β, D→Δ, W→Ω,
    // V→ς, j→ϕ), all in one record.
    s.Print("abgDWVj");
    ASSERT_EQ(s.records.size(), 1u);
    EXPECT_EQ(s.records[0].text, QString::fromUtf8("αβγΔΩςϕ"));
    // AnsiChar maps a byte code to its character. 256 lies outside 0 to 255 and throws.
    EXPECT_EQ(AnsiChar(178), QString::fromUtf8("²"));
    EXPECT_EQ(AnsiChar(128), QString::fromUtf8("€"));
    EXPECT_THROW(AnsiChar(256), VbError);
    // The degree sign comes back from SymbolToUnicode unchanged.
    EXPECT_EQ(SymbolToUnicode(QString::fromUtf8("°")), QString::fromUtf8("°"));
}

TEST(Surface, ArialResolvesToLiberationSans)
{
    FontSpec spec;
    // 8 pt at 96 dpi is 8 × 96 / 72 = 10.67 pixels, which comes out as a pixel size of 11.
    const QFont f = ResolveFont(spec, 96);
    EXPECT_EQ(QFontInfo(f).family(), "Liberation Sans");
    EXPECT_EQ(f.pixelSize(), 11);   // 8 pt at 96 dpi
}

TEST(PictureBoxSurface, TextHeightOfArial8)
{
    PictureBox box(100, 50, 96);
    // The 8 pt default font is expected to measure about 3.25 units high, within 0.05.
    EXPECT_NEAR(box.TextHeight("x"), 3.25, 0.05);
    box.setFontName("Symbol");
    EXPECT_GT(box.TextWidth("abg"), 0.0);
    // Width() does not return the 100 passed in: it is that size times 56.7.
    EXPECT_DOUBLE_EQ(box.Width(), 100 * 56.7);
}

TEST(PictureBoxSurface, ArcInTheLowerRightQuarter)
{
    PictureBox box(40, 40, 96);
    box.setDrawWidth(2);
    box.Circle(194, 20, 20, 10, 0, 3 * kPi / 2, 2 * kPi);
    const QImage& img = box.Image();
    // The centre lies at 20 mm × 96 / 25.4 = 75.59 pixels, truncated to 75. The lower right
    // quarter's ink may start at most 2 pixels before it on either axis.
    const int c = int(20 * 96 / 25.4);
    const QRect ink = inkBox(img);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GE(ink.left(), c - 2);
    EXPECT_GE(ink.top(), c - 2);
    // The image is copied so the equal-angle call below can be compared pixel for pixel; it must
    // leave the image unchanged.
    const QImage before = img.copy();
    box.Circle(194, 20, 20, 10, 0, 1.0, 1.0);
    EXPECT_EQ(box.Image(), before);
}

TEST(PictureBoxSurface, DashedLineHasScreenDashes)
{
    PictureBox box(100, 20, 96);
    box.setDrawStyle(1);
    box.Line(6, 5, 10, 95, 10, 0);
    const QImage& img = box.Image();
    // The line's row: 10 mm × 96 / 25.4 = 37.8, rounded to 38.
    const int y = int(std::lround(10 * 96 / 25.4));
    int run = 0, longest = 0;
    // Each column counts as inked if any of the rows y − 1 to y + 1 holds ink. The longest
    // unbroken run of inked columns is the longest dash.
    for (int x = 0; x < img.width(); ++x) {
        bool on = false;
        for (int dy = -1; dy <= 1; ++dy)
            on = on || inked(img, x, y + dy);
        run = on ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_NEAR(longest, 18, 1);   // 4.76 mm
}

TEST(PictureBoxSurface, RotatedTextRunsUpward)
{
    PictureBox box(60, 60, 96);
    box.setFontSize(9);
    // Here the anchor (100, 150) and the cell height 14 are in image pixels, so the ink box is
    // compared with them directly.
    box.TextOutRotated(100, 150, "Hello", 90, 14);
    const QRect ink = inkBox(box.Image());
    ASSERT_FALSE(ink.isNull());
    EXPECT_LT(ink.bottom(), 152);        // above the anchor
    EXPECT_GE(ink.left(), 99);           // to its right
    EXPECT_LE(ink.right(), 100 + 14);    // within the cell height
    // The five letters run vertically, so the ink is taller than it is wide.
    EXPECT_GT(ink.height(), ink.width());
}

TEST(PictureBoxSurface, PrintedTextAndColour)
{
    PictureBox box(60, 20, 96);
    box.setForeColor(255);   // pure red
    box.setCurrentX(5);
    box.setCurrentY(5);
    box.Print("Wasser");
    // Print moves CurrentX on by the printed text's width.
    EXPECT_NEAR(box.CurrentX(), 5 + box.TextWidth("Wasser"), 1e-9);
    const QRect ink = inkBox(box.Image());
    ASSERT_FALSE(ink.isNull());
    bool red = false;
    // The ink box is searched until one pixel of exactly pure red is found.
    for (int y = ink.top(); y <= ink.bottom() && !red; ++y)
        for (int x = ink.left(); x <= ink.right() && !red; ++x)
            red = box.Image().pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_TRUE(red);
}
