// The grid control, driven with real key and mouse events on the offscreen platform.
#include "platform/surfaces/FlexGrid.h"
#include "platform/runtime/Twips.h"
#include "support/GridProbe.h"
#include "support/TestHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fixture with a 5-row, 4-column grid inside a larger window. Row 0 is fixed by default and column
// 0 is fixed by setFixedCols. Each cell holds its row letter followed by its column number; the
// event log is attached last.
class FlexGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is larger than the grid's 400 by 200 box at 10,10, so the whole grid and its
        // viewport lie inside it for clicks and grabs.
        window.resize(520, 320);
        grid = new FlexGrid(&window);
        grid->setGeometry(10, 10, 400, 200);
        grid->setRows(5);
        grid->setCols(4);
        grid->setFixedCols(1);
        for (int c = 0; c < 4; ++c)
            grid->setColWidth(c, 900);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 4; ++c)
                grid->setTextMatrix(r, c, QStringLiteral("%1%2").arg(QChar(u'a' + r)).arg(c));
        // The grid is shown before any test runs, so the viewport has real geometry for CellPoint,
        // mouse events and grab().
        window.show();
        // Connecting after the grid is filled keeps anything the setup calls emit out of events,
        // so each test sees only its own signals.
        log();
    }

    // Records the events with the current cell at the moment each is sent.
    void log()
    {
        // Row() and Col() are read when the signal arrives. A test can therefore tell whether the
        // pressed cell became current before mouseDown was sent; x and y, in twips, are kept for
        // the position checks.
        QObject::connect(grid, &FlexGrid::mouseDown, [this](int b, int, float x, float y) {
            events << QStringLiteral("down %1 %2,%3").arg(b).arg(grid->Row()).arg(grid->Col());
            lastX = x;
            lastY = y;
        });
        QObject::connect(grid, &FlexGrid::mouseUp, [this](int b, int, float, float) {
            events << QStringLiteral("up %1").arg(b);
        });
        QObject::connect(grid, &FlexGrid::click, [this] { events << QStringLiteral("click"); });
        QObject::connect(grid, &FlexGrid::dblClick, [this] { events << QStringLiteral("dblClick"); });
        QObject::connect(grid, &FlexGrid::keyPress, [this](int code) { events << QStringLiteral("key %1").arg(code); });
        QObject::connect(grid, &FlexGrid::scroll, [this] { events << QStringLiteral("scroll"); });
    }

    // Mouse events go to the viewport, not to the grid widget itself.
    QWidget* vp() { return grid->viewport(); }
    // A grab of the viewport alone gives pixels in viewport coordinates, matching CellPoint.
    QImage image() { return grid->viewport()->grab().toImage(); }

    QWidget window;
    FlexGrid* grid = nullptr;
    QStringList events;
    float lastX = 0, lastY = 0;
};

} // namespace

// Uses its own unshown grid, so the fixture's texts and signals play no part. The first current
// cell is the first non-fixed one, (1,1), and moving Col moves ColSel with it.
TEST_F(FlexGridTest, CellsSizeAndCurrentCell)
{
    FlexGrid g;
    g.setRows(2);
    g.setCols(3);
    g.setFixedCols(1);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 1);
    g.setTextMatrix(1, 2, QStringLiteral("x"));
    g.setCol(2);
    EXPECT_EQ(g.Text(), QStringLiteral("x"));
    EXPECT_EQ(g.RowSel(), 1);
    EXPECT_EQ(g.ColSel(), 2);

    // Growing keeps the cells and adds empty ones; shrinking drops cells and pulls the
    // current cell back into the grid.
    g.setRows(4);
    EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("x"));
    EXPECT_EQ(g.TextMatrix(3, 2), QString());
    g.setRow(3);
    // With 2 rows the only non-fixed row is 1, so the current row 3 is pulled back to 1.
    g.setRows(2);
    EXPECT_EQ(g.Row(), 1);
    g.setCols(2);
    EXPECT_EQ(g.Col(), 1);

    // Row 2 no longer exists once Rows is 2. setRows(1) fails because it would leave no row below
    // the fixed row. With only 2 columns, 2 fixed columns are refused.
    EXPECT_EQ(VbErrorOf([&] { g.TextMatrix(2, 0); }), VbErr::InvalidArrayIndex);
    EXPECT_EQ(VbErrorOf([&] { g.setRow(-1); }), VbErr::InvalidArrayIndex);
    EXPECT_EQ(VbErrorOf([&] { g.setRows(1); }), VbErr::InvalidProperty);
    EXPECT_EQ(VbErrorOf([&] { g.setRows(FlexGrid::MaxRows + 1); }), VbErr::InvalidProperty);
    EXPECT_EQ(VbErrorOf([&] { g.setFixedCols(2); }), VbErr::InvalidProperty);
    EXPECT_EQ(VbErrorOf([&] { g.setColAlignment(0, 10); }), VbErr::InvalidProperty);
}

TEST_F(FlexGridTest, ClipReadsAndFillsTheSelectedBlock)
{
    auto select = [&] {
        grid->setRow(1);
        grid->setCol(1);
        grid->setRowSel(2);
        grid->setColSel(2);
    };
    select();
    // Cells are joined by tabs and rows by a CR, with no CR after the last row.
    EXPECT_EQ(grid->Clip(), QStringLiteral("b1\tb2\rc1\tc2"));

    struct Case {
        const char* name;
        QString text;
        QStringList block;   // (1,1) (1,2) (2,1) (2,2) afterwards
    } cases[] = {
        {"CR LF rows, one final row end", "1\t2\r\n3\t4\r\n", {"1", "2", "3", "4"}},
        {"LF rows", "1\t2\n3\t4", {"1", "2", "3", "4"}},
        {"CR rows", "1\t2\r3\t4\r", {"1", "2", "3", "4"}},
        {"a larger block is cut to the selection", "1\t2\t9\r3\t4\t9\r9\t9\t9", {"1", "2", "3", "4"}},
        {"a smaller block leaves the rest", "1", {"1", "b2", "c1", "c2"}},
    };
    // Each case first restores the block and the selection, so no case depends on what an earlier
    // one wrote.
    for (const auto& c : cases) {
        for (int r = 1; r <= 2; ++r)
            for (int k = 1; k <= 2; ++k)
                grid->setTextMatrix(r, k, QStringLiteral("%1%2").arg(QChar(u'a' + r)).arg(k));
        select();
        grid->setClip(c.text);
        EXPECT_EQ((QStringList{grid->TextMatrix(1, 1), grid->TextMatrix(1, 2), grid->TextMatrix(2, 1),
                               grid->TextMatrix(2, 2)}),
                  c.block)
            << c.name;
        // Cells just outside the 2x2 selection must stay as they were for every case, including
        // the larger block.
        EXPECT_EQ(grid->TextMatrix(3, 1), QStringLiteral("d1")) << c.name;
        EXPECT_EQ(grid->TextMatrix(1, 3), QStringLiteral("b3")) << c.name;
    }
}

TEST_F(FlexGridTest, RowsAreInsertedAndRemoved)
{
    // Inserting at index 1 shifts the old row 1, "b1", down to row 2.
    grid->AddItem(QString(), 1);
    EXPECT_EQ(grid->Rows(), 6);
    EXPECT_EQ(grid->TextMatrix(1, 1), QString());
    EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("b1"));
    // Without an index the row is appended as row 6 of 7. Tabs split the text into cells starting
    // at column 0, the fixed one.
    grid->AddItem(QStringLiteral("p\tq"));
    EXPECT_EQ(grid->TextMatrix(6, 0), QStringLiteral("p"));
    EXPECT_EQ(grid->TextMatrix(6, 1), QStringLiteral("q"));

    grid->RemoveItem(1);
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("b1"));
    // Row 0 is fixed and cannot be removed. With 7 rows, index 8 lies beyond the end.
    EXPECT_EQ(VbErrorOf([&] { grid->RemoveItem(0); }), VbErr::InvalidArrayIndex);
    EXPECT_EQ(VbErrorOf([&] { grid->AddItem(QString(), 8); }), VbErr::InvalidArrayIndex);
    while (grid->Rows() > 2)
        grid->RemoveItem(1);
    // Removing the last non-fixed row would leave only the fixed row, the same limit setRows(1)
    // hits.
    EXPECT_EQ(VbErrorOf([&] { grid->RemoveItem(1); }), VbErr::InvalidProperty);
}

TEST_F(FlexGridTest, GeometryIsInTwipsAndMatchesThePainting)
{
    grid->setColWidth(0, 690);
    grid->setColWidth(1, 1200);
    EXPECT_EQ(grid->ColWidth(0), 690);
    grid->setCol(1);
    const int left1 = grid->CellLeft();
    grid->setCol(2);
    // The distance between neighbouring CellLeft values is the width of column 1, 1200, and is
    // given in twips.
    EXPECT_EQ(grid->CellLeft() - left1, 1200);
    EXPECT_EQ(grid->CellWidth(), 900);
    EXPECT_EQ(grid->CellLeft(), (grid->viewport()->x() + 46 + 80) * TwipsPerPixel);
    EXPECT_EQ(grid->Left(), 150);
    EXPECT_EQ(grid->Width(), 400 * TwipsPerPixel);

    // The grid line closing column 1 is painted on the last pixel before column 2.
    const QImage img = image();
    const int y = CellPoint(*grid, 2, 1).y();
    // Converts column 2's left edge from twips in the grid's parent to viewport pixels. The line
    // closing column 1 is expected at edge - 1, and background at edge + 1.
    const int edge = grid->CellLeft() / TwipsPerPixel - grid->viewport()->x();
    EXPECT_EQ(img.pixelColor(edge - 1, y), QColor(192, 192, 192));
    EXPECT_EQ(img.pixelColor(edge + 1, y), grid->BackColor());
}

TEST_F(FlexGridTest, APressMakesTheCellCurrentBeforeMouseDown)
{
    QTest::mouseClick(vp(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 2, 2));
    // A single click sends mouseDown, mouseUp and click in that order. "2,2" shows the pressed
    // cell was already current.
    EXPECT_EQ(events, (QStringList{"down 1 2,2", "up 1", "click"}));
    const QPoint p = CellPoint(*grid, 2, 2);
    EXPECT_FLOAT_EQ(lastX, float((p.x() + vp()->x()) * TwipsPerPixel));
    EXPECT_FLOAT_EQ(lastY, float((p.y() + vp()->y()) * TwipsPerPixel));

    events.clear();
    DoubleClick(vp(), CellPoint(*grid, 3, 1));
    // The second press of a double click gives dblClick instead of a second mouseDown, followed by
    // its own mouseUp.
    EXPECT_EQ(events, (QStringList{"down 1 3,1", "up 1", "click", "dblClick", "up 1"}));
    EXPECT_EQ(grid->Row(), 3);

    // A press on a fixed cell leaves the current cell.
    events.clear();
    QTest::mouseClick(vp(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 0, 2));
    QTest::mouseClick(vp(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 2, 0));
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 1);
    // Presses on a fixed row or fixed column still send mouseDown, but the current cell stays
    // (3,1).
    EXPECT_EQ(events.first(), QStringLiteral("down 1 3,1"));
}

TEST_F(FlexGridTest, DraggingExtendsTheSelection)
{
    QTest::mousePress(vp(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 1, 1));
    QTest::mouseMove(vp(), CellPoint(*grid, 2, 2));
    QTest::mouseMove(vp(), CellPoint(*grid, 3, 3));
    QTest::mouseRelease(vp(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 3, 3));
    // Dragging keeps Row and Col at the pressed cell while RowSel and ColSel follow the pointer.
    // Clip then returns the 3x3 block from (1,1) to (3,3).
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->RowSel(), 3);
    EXPECT_EQ(grid->ColSel(), 3);
    EXPECT_EQ(grid->Clip(), QStringLiteral("b1\tb2\tb3\rc1\tc2\tc3\rd1\td2\td3"));
}

TEST_F(FlexGridTest, KeysMoveTheCellAndReportTypedCharacters)
{
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    QTest::keyClick(grid, '7');
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Backspace);
    QTest::keyClick(grid, Qt::Key_Escape);
    QTest::keyClick(grid, Qt::Key_Delete);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    // Seven keys give six codes: Delete sends no keyPress. Ctrl+C and Ctrl+V arrive as the codes 3
    // and 22, and the clipboard check shows neither copies.
    EXPECT_EQ(events, (QStringList{"key 55", "key 13", "key 8", "key 27", "key 3", "key 22"}));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched"));

    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 2);
    // Shift+Down moves only RowSel, widening the selection to row 3 while the current row stays 2.
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->RowSel(), 3);
    // The fixed cells cannot be reached by keys.
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);
    // Ctrl+End goes to the last row and column, (4,3).
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(grid->Col(), 3);
}

TEST_F(FlexGridTest, ScrollingKeepsTheCurrentCellInViewAndIsReported)
{
    // With 10001 rows the last index is 10000, far below the 200-pixel view.
    grid->setRows(10001);
    grid->setTextMatrix(10000, 1, QStringLiteral("last"));
    EXPECT_TRUE(grid->RowIsVisible(1));
    EXPECT_FALSE(grid->RowIsVisible(10000));

    grid->setRow(10000);
    EXPECT_TRUE(grid->RowIsVisible(10000));
    EXPECT_FALSE(grid->RowIsVisible(1));
    // The fixed row stays in view while the body scrolls.
    EXPECT_TRUE(grid->RowIsVisible(0));
    EXPECT_TRUE(events.contains(QStringLiteral("scroll")));

    QTest::keyClick(grid, Qt::Key_PageUp);
    EXPECT_LT(grid->Row(), 10000);
    EXPECT_TRUE(grid->RowIsVisible(grid->Row()));

    events.clear();
    // Widening columns 2 and 3 lets setLeftCol(3) scroll column 1 out of view. Exactly one scroll
    // event is expected for it.
    grid->setColWidth(2, 3000);
    grid->setColWidth(3, 3000);
    grid->setLeftCol(3);
    EXPECT_EQ(grid->LeftCol(), 3);
    EXPECT_EQ(events, QStringList{"scroll"});
    EXPECT_TRUE(grid->ColIsVisible(0));
    EXPECT_FALSE(grid->ColIsVisible(1));
    EXPECT_TRUE(grid->ColIsVisible(3));

    // A scroll bar moved by the user reports too.
    events.clear();
    // A value set on the scroll bar emits scroll just as the grid's own scrolling does.
    grid->verticalScrollBar()->setValue(0);
    EXPECT_EQ(events, QStringList{"scroll"});
    EXPECT_EQ(grid->TopRow(), 1);
}

TEST_F(FlexGridTest, DisabledGridIsAnEmptyTableThatSendsNothing)
{
    const QColor body(200, 230, 255);
    grid->setBackColor(body);
    // setEnabledFlag is the grid's own switch. The clicks and keys below must produce no signal
    // and no move, and the grid takes no focus.
    grid->setEnabledFlag(false);
    QTest::mouseClick(vp(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 3, 2));
    DoubleClick(vp(), CellPoint(*grid, 3, 2));
    QTest::keyClick(grid, '7');
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->focusPolicy(), Qt::NoFocus);
    // It keeps its colours.
    grid->setTextMatrix(2, 2, QString());
    EXPECT_EQ(image().pixelColor(CellPoint(*grid, 2, 2)), body);

    // A disabled window does not make its tables empty.
    grid->setEnabledFlag(true);
    window.setEnabled(false);
    // Enabled() reports the grid's own flag, while isEnabled() follows Qt's parent chain. A
    // disabled window therefore changes only the latter.
    EXPECT_TRUE(grid->Enabled());
    EXPECT_FALSE(grid->isEnabled());
    // Re-enables the window so the fixture's window is left enabled at teardown.
    window.setEnabled(true);
}
