// Marked-up text on the recording surface (0.5 mm per character and 3.15 mm line
// height at 8 points) and the rotated-text class.
#include "support/TestHelpers.h"
#include "DrawFixture.h"
#include "draw/clsROTATOR.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/VbError.h"

namespace {
// The sub- and superscript offsets below are fractions of this 8 pt line height.
constexpr double kH8 = RecordingSurface::kCellHeightMm;   // line height at 8 pt
// Index runs are drawn at 7 pt, so their height is scaled by 7/8.
constexpr double kH7 = kH8 * 7 / 8;                        // index size
}

TEST_F(DrawTest, SubscriptRun)
{
    auto g = diagram();
    // "k" is drawn at 8 pt. The "{t,1}" group sets the next character "f" at 7 pt, 0.5 mm to the
    // right (the width of "k") and lowered by 0.35 of the index height.
    g->TEXT(10, 20, QStringLiteral("k{t,1}f"));
    const auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, "k");
    EXPECT_FLOAT_EQ(t[0].font.Size, 8.0f);
    EXPECT_TRUE(near(t[0].p1, {10, 20}));
    EXPECT_EQ(t[1].text, "f");
    EXPECT_FLOAT_EQ(t[1].font.Size, 7.0f);
    EXPECT_TRUE(near(t[1].p1, {10.5, 20 + 0.35 * kH7}));
    EXPECT_EQ(surface.Font(), g->fontSet()[0]);   // back to the base font
}

TEST_F(DrawTest, ExponentRuleWritesBack)
{
    auto g = diagram();
    // The text is passed by reference, and with the last argument 1 its exponent form is rewritten
    // and written back into it.
    QString text = QStringLiteral("1.5E+03");
    {
        // Inside this block the locale is English, so "1.5E+03" is read with "." as its decimal
        // point.
        const LocaleScope english(English());
        g->TEXT(50, 50, text, 0, 0, 1);
    }
    // "E" becomes "*10", and the exponent "+03" moves into a raised "{h,3}" group.
    EXPECT_EQ(text, "1.5*10{h,3}+03");
    const auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    const double x0 = 50 - 7 * 0.5 / 2;   // centred on the width of "1.5E+03"
    EXPECT_EQ(t[0].text, "1.5*10");
    EXPECT_TRUE(near(t[0].p1, {x0, 50}));
    EXPECT_EQ(t[1].text, "+03");
    // The "+03" run starts 6 × 0.5 = 3 mm after "1.5*10" and is raised by 0.25 of the index
    // height.
    EXPECT_TRUE(near(t[1].p1, {x0 + 3.0, 50 - 0.25 * kH7}));
}

TEST_F(DrawTest, GreekAndCharacterCodes)
{
    auto g = diagram();
    g->TEXT(10, 20, QStringLiteral("a{g,1}b{h,1}2"));
    auto t = texts();
    ASSERT_EQ(t.size(), 4u);   // a, b, the empty plain run, 2
    EXPECT_EQ(t[1].text, QString::fromUtf8("β"));
    EXPECT_EQ(t[1].font.Name, "Symbol");
    // "β" stands 0.5 mm right of "a" and is raised 0.1 of the 8 pt height. The raised "2" is at
    // 11.0, after two characters of 0.5 mm each.
    EXPECT_TRUE(near(t[1].p1, {10.5, 20 - 0.1 * kH8}));
    // The empty plain run between the two groups is still recorded.
    EXPECT_EQ(t[2].text, "");
    EXPECT_TRUE(near(t[3].p1, {11.0, 20 - 0.25 * kH7}));
    surface.records.clear();
    g->TEXT(50, 30, QStringLiteral("{c,178}"), 0, 0, 2);   // measured empty: no shift
    t = texts();
    ASSERT_EQ(t.size(), 1u);
    // Code 178 comes out as "²".
    EXPECT_EQ(t[0].text, QString::fromUtf8("²"));
    EXPECT_TRUE(near(t[0].p1, {50, 30}));
}

TEST_F(DrawTest, MalformedGroups)
{
    auto g = diagram();
    g->TEXT(10, 20, QStringLiteral("a{t1}b"), 0, 0, 2);   // no comma: silent stop
    ASSERT_EQ(texts().size(), 1u);
    // Only "a" is drawn. With the last argument 2, the anchor is shifted back by the full width of
    // "ab" (2 × 0.5 mm), giving x 10 − 1.0.
    EXPECT_TRUE(near(texts()[0].p1, {10 - 1.0, 20}));      // aligned by "ab"
    EXPECT_TRUE(boxes().empty());
    surface.records.clear();
    // One OK answer is queued for each of the three failing calls below; each call shows a "Text"
    // box.
    project.dialogs().msgAnswers.assign(3, MsgResult::OK);
    // An unclosed group gives error 5, after "x" has already been drawn.
    g->TEXT(10, 20, QStringLiteral("x{t,1"));
    ASSERT_EQ(texts().size(), 1u);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "Text");
    EXPECT_TRUE(boxes()[0].text.startsWith("VB-Fehler: 5\n"));
    // A group length that is not a number gives error 13; a code of 300, above 255, gives error 5.
    g->TEXT(10, 20, QStringLiteral("{t,x}a"));
    EXPECT_TRUE(boxes().back().text.startsWith("VB-Fehler: 13\n"));
    g->TEXT(10, 20, QStringLiteral("{c,300}"));
    EXPECT_TRUE(boxes().back().text.startsWith("VB-Fehler: 5\n"));
}

TEST_F(DrawTest, DrawnSymbols)
{
    auto g = diagram();
    surface.setForeColor(255);
    g->TEXT(10, 20, QStringLiteral("{s,1}3"));
    const auto dots = surface.of(Recorded::Circle);
    ASSERT_EQ(dots.size(), 1u);
    // Symbol 3 is a dot of radius 0.7, centred 0.5 mm right of the anchor and half a line below
    // it. It is filled in the foreground colour with fill style 0.
    EXPECT_TRUE(near(dots[0].p1, {10.5, 20 + 0.5 * kH8}));
    EXPECT_NEAR(dots[0].radius, 0.7, 1e-9);
    EXPECT_EQ(dots[0].fillStyle, 0);
    EXPECT_EQ(dots[0].fillColor, 255);
    // After the symbol, the surface's fill is left at style 1 in white, not at the dot's settings.
    EXPECT_EQ(surface.FillStyle(), 1);
    EXPECT_EQ(surface.FillColor(), 0xFFFFFF);
    surface.records.clear();
    g->TEXT(10, 20, QStringLiteral("{s,0}"));
    ASSERT_EQ(lines().size(), 4u);
    const QPointF c(10.5, 20 + 0.5 * kH8);
    // With no digits after the group, four strokes run 0.75 mm diagonally outward from the same
    // centre.
    EXPECT_TRUE(near(lines()[0].p1, c) && near(lines()[0].p2, c + QPointF(-0.75, -0.75)));
    EXPECT_TRUE(near(lines()[3].p2, c + QPointF(0.75, 0.75)));
    surface.records.clear();
    g->TEXT(10, 20, QStringLiteral("{x,2}ab"));   // unknown code: base font, no offset
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_TRUE(near(texts()[0].p1, {10, 20}));
    EXPECT_EQ(texts()[0].font, g->fontSet()[0]);
    // The symbol number is converted as the runtime converts to Integer: rounded, and
    // beyond the Integer range the overflow error in the text's box.
    surface.records.clear();
    // "2.6" rounds to 3 and draws the same single dot as "3".
    g->TEXT(10, 20, QStringLiteral("{s,3}2.6"));
    EXPECT_EQ(surface.of(Recorded::Circle).size(), 1u);
    surface.records.clear();
    project.dialogs().msgAnswers = {MsgResult::OK};
    // "1e20" lies beyond the Integer range, so the OK answer closes the overflow box and nothing
    // is drawn.
    g->TEXT(10, 20, QStringLiteral("{s,4}1e20"));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "Text");
    EXPECT_TRUE(boxes()[0].text.startsWith("VB-Fehler: 6")) << boxes()[0].text.toStdString();
    EXPECT_TRUE(surface.records.empty());
}

TEST_F(DrawTest, TextOnlyInsideTheBox)
{
    auto g = diagram();
    struct Case { float x; int16_t KO; bool drawn; };
    // A 1 mm wide "ab" is drawn when part of it lies in the box: −0.5 to 0.5 is kept, −1.5 to −0.5
    // is dropped, and 124.5 onward is dropped.
    for (const Case& c : {Case{-0.5f, 0, true}, Case{-1.5f, 0, false}, Case{122.0f, 0, true}, Case{124.5f, 0, false}}) {
        surface.records.clear();
        g->TEXT(c.x, 20, QStringLiteral("ab"), c.KO);
        EXPECT_EQ(texts().size(), c.drawn ? 1u : 0u) << c.x;
    }
    const QString wide(300, QLatin1Char('w'));   // 150 mm: wider than the box
    for (float x : {0.0f, 50.0f, 120.0f}) {
        surface.records.clear();
        // Centred, a 150 mm text is dropped wherever its anchor stands.
        g->TEXT(x, 20, wide, 0, 0, 1);
        EXPECT_TRUE(surface.records.empty()) << x;
    }
    surface.records.clear();
    g->EXDL(5);
    g->EYDO(7);
    // With KO 2, the point (1, 2) is added to the 5 and 7 just set, landing at (6, 9).
    g->TEXT(1, 2, QStringLiteral("a"), 2);   // relative to the box
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_TRUE(near(texts()[0].p1, {6, 9}));
    g->TEXT(10, 20, QString());                // empty: nothing
    EXPECT_EQ(texts().size(), 1u);
}

TEST_F(DrawTest, RotatedRuns)
{
    auto g = diagram();
    // At 90 degrees the text runs become RotatedText records, and plain Text records disappear.
    g->TEXT(50, 60, QStringLiteral("ab{t,1}c{s,1}2"), 0, 90);
    const auto r = surface.of(Recorded::RotatedText);
    ASSERT_EQ(r.size(), 3u);   // "ab", "c" and the empty plain run
    EXPECT_EQ(r[0].text, "ab");
    EXPECT_DOUBLE_EQ(r[0].angle, 90.0);
    EXPECT_EQ(r[0].cellHeightPx, 12);   // 8 pt at 96 dpi
    EXPECT_NEAR(r[0].p1.x(), 50, 0.3);
    EXPECT_NEAR(r[0].p1.y(), 60, 0.3);
    EXPECT_EQ(r[1].text, "c");
    EXPECT_EQ(r[1].cellHeightPx, 11);   // 7 pt: 672 \ 72 = 9, 9 * 1.175 = 10.6
    EXPECT_NEAR(r[1].p1.x(), 50 + 0.35 * kH7, 0.3);   // the subscript moves right
    EXPECT_NEAR(r[1].p1.y(), 59, 0.3);                // one run (1 mm) further up
    const auto squares = surface.of(Recorded::Box);   // the symbol stays upright
    ASSERT_EQ(squares.size(), 1u);
    EXPECT_NEAR(squares[0].p2.x() - squares[0].p1.x(), 1.0, 1e-9);
    EXPECT_NEAR(squares[0].p2.y() - squares[0].p1.y(), 1.0, 1e-9);
    EXPECT_TRUE(texts().empty());
    surface.records.clear();
    // An angle of 360 still takes the rotated path and leaves the surface's font transparent.
    g->TEXT(50, 60, QStringLiteral("x"), 0, 360);
    ASSERT_EQ(surface.of(Recorded::RotatedText).size(), 1u);
    EXPECT_TRUE(surface.FontTransparent());
}

// A run that fails (a turned run above 255 points) leaves the caller's font, not its own.
TEST_F(DrawTest, FailedRunLeavesTheCallersFont)
{
    auto g = diagram();
    // A 300 pt font is above 255, so the turned run must fail.
    g->SCHRIFTEINSTELLUNGEN("Arial", 300);
    surface.setFontName(QStringLiteral("Liberation Serif"));
    const FontSpec caller = surface.Font();
    project.dialogs().msgAnswers = {MsgResult::OK};
    g->TEXT(50, 60, QStringLiteral("x"), 0, 90);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "Text");
    EXPECT_TRUE(surface.of(Recorded::RotatedText).empty());
    EXPECT_EQ(surface.Font(), caller);
}

TEST(Rotator, CellHeights)
{
    struct Case { double ppi; float size; int height; };
    for (const Case& c : {Case{96, 9, 14}, Case{600, 9, 88}, Case{96, 8.25f, 13}, Case{96, 8, 12}, Case{600, 8, 78}})
        EXPECT_EQ(clsROTATOR::CellHeight(c.ppi, c.size), c.height) << c.ppi << " " << c.size;
}

TEST(Rotator, LabelAtTheCurrentPositionOfAUserScale)
{
    RecordingSurface s(100, 50);
    s.Scale(10, 20, 110, 70);
    s.setCurrentX(30);
    s.setCurrentY(40);
    s.setFontSize(9);
    clsROTATOR r;
    // Binding the rotator to the surface must leave its user scale in place.
    r.Device(s);
    EXPECT_EQ(s.ScaleMode(), ScaleModes::User);   // the scale is as it was
    EXPECT_DOUBLE_EQ(s.ScaleLeft(), 10);
    r.Angle(90);
    QString text = QStringLiteral("z");
    r.Label(text);
    ASSERT_EQ(s.records.size(), 1u);
    EXPECT_EQ(s.records[0].cellHeightPx, 14);
    EXPECT_NEAR(s.records[0].p1.x(), 30, 0.3);   // 20 units right of the origin
    EXPECT_NEAR(s.records[0].p1.y(), 40, 0.3);
    // With a 33-character font name, Label must raise the Subscript error.
    s.setFontName(QString(33, QLatin1Char('A')));
    EXPECT_EQ(VbErrorOf([&] { r.Label(text); }), VbErr::Subscript);
}
