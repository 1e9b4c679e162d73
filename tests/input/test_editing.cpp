// Editing a grid table in place, with real key and mouse events: the editors, the
// value test and format on commit, appending by Enter, copy, paste and fill.
#include "InputFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

namespace {

// Sends the text as key clicks one character at a time, so the widget's own key handling runs,
// unlike setText.
void typeInto(QWidget* w, const QString& text)
{
    QTest::keyClicks(w, text);
}

} // namespace

TEST_F(GridTableTest, TypingOpensTheEditorAndEnterCommitsIntoItsCell)
{
    bindLayerTable();
    wire();
    grid->setRows(3);
    // The click makes cell (1,1) current, so the keys below are aimed at that cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 1, 1));

    // Keys 1 to 32 open nothing.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Escape, Qt::Key_Space})
        QTest::keyClick(grid, key);
    EXPECT_TRUE(txt->isHidden());

    // A printable key opens the editor holding just that character, with the cursor after it.
    QTest::keyClick(grid, '7');
    ASSERT_FALSE(txt->isHidden());
    EXPECT_EQ(txt->text(), QStringLiteral("7"));
    EXPECT_EQ(txt->cursorPosition(), 1);
    EXPECT_EQ(flx->EZNR(), 1);
    EXPECT_EQ(flx->ESNR(), 1);
    // The editor lies over the cell: the grid's origin plus the cell's offset, both in twips,
    // converted to pixels.
    EXPECT_EQ(txt->pos(), QPoint(PixelsOfTwips(grid->Left() + grid->CellLeft()),
                                 PixelsOfTwips(grid->Top() + grid->CellTop())));
    // The editor is exactly as wide as the cell.
    EXPECT_EQ(txt->width(), PixelsOfTwips(grid->CellWidth()));
    typeInto(txt, QStringLiteral("5"));
    QTest::keyClick(txt, Qt::Key_Return);
    EXPECT_TRUE(txt->isHidden());
    // "7" from the opening key and "5" typed make "75", which column 1's #0.00 pattern writes as
    // "75,00" under the default comma locale.
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("75,00"));

    // A double click opens the editor on the cell's text, all of it selected; the
    // commit goes to that cell even when the current cell has moved meanwhile.
    DoubleClick(grid->viewport(), CellPoint(*grid, 1, 1));
    ASSERT_FALSE(txt->isHidden());
    EXPECT_EQ(txt->selectedText(), QStringLiteral("75,00"));
    EXPECT_EQ(txt->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Moving the current cell while the editor is open must not redirect the commit; the check on
    // (2,2) below proves the value did not land there.
    grid->setRow(2);
    grid->setCol(2);
    txt->clear();
    typeInto(txt, QStringLiteral("3"));
    // The keypad Enter commits just as Return does.
    QTest::keyClick(txt, Qt::Key_Enter);
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("3,00"));
    EXPECT_EQ(grid->TextMatrix(2, 2), QString());

    // An empty commit empties the cell without a format; a click on the grid commits too.
    DoubleClick(grid->viewport(), CellPoint(*grid, 1, 1));
    txt->clear();
    // The click on another cell commits the emptied editor before the selection moves.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 2, 1));
    EXPECT_TRUE(txt->isHidden());
    EXPECT_EQ(grid->TextMatrix(1, 1), QString());
    // Neither the format nor the test raises a message box for an empty value.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(GridTableTest, CommitFormatsByTheColumnsPatternInTheLocale)
{
    bindLayerTable();
    wire();
    struct Case {
        const char* name;
        int col;
        QString typed;
        QLocale locale;
        QString cell;
    } cases[] = {
        {"#0.00 German", 1, "3", German(), "3,00"},
        {"#0.00 English", 1, "3", English(), "3.00"},
        {"exponent", 2, "0,0001", German(), "1,00E-04"},
        {"exponent of a small value", 2, "1,5E-05", German(), "1,50E-05"},
        {"text is kept", 2, "abc", German(), "abc"},
    };
    for (const auto& c : cases) {
        // The locale holds only for this iteration, so each case formats in its own locale.
        LocaleScope locale(c.locale);
        grid->setRow(1);
        grid->setCol(c.col);
        // Called with 0, the editor opens on the current cell without a key; it is cleared so that
        // only the typed text is committed.
        flx->BEARBEITEN(0);
        txt->clear();
        typeInto(txt, c.typed);
        QTest::keyClick(txt, Qt::Key_Return);
        // For example, "0,0001" in column 2 commits as "1,00E-04", while "abc" in the same column
        // stays as typed.
        EXPECT_EQ(grid->TextMatrix(1, c.col), c.cell) << c.name;
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(GridTableTest, CommitTestsTheValueByColumnTypeAndLimits)
{
    bindLayerTable();
    wire();
    const Dynamic none = Dynamic::Missing();
    const QString notNumber = QStringLiteral("Eingegeber Wert ist kein gültiges Zahlenformat!");
    const QString outside = QStringLiteral("Zahlenwert außerhalb der vorgegeben Schranken:\r\nMinimum: 0, Maximum: 10");
    const QString notWhole = QStringLiteral("Eingegeber Wert ist keine ganze Zahl!");
    const QString notDate = QStringLiteral("Eingegeber Wert ist kein gültiges Datums- oder Zeitformat!");
    struct Case {
        const char* name;
        int col, type;
        Dynamic min, max;
        QString typed;
        QString message;   // "" when accepted
        QString title;
    } cases[] = {
        {"no limits take any text", 1, 0, none, none, "abc", "", ""},
        {"limits refuse text", 1, 0, Dynamic(Variant(int16_t(0))), Dynamic(Variant(int16_t(10))), "abc", notNumber,
         "Spalte z"},
        {"limits refuse a grouped number", 1, 0, Dynamic(Variant(int16_t(0))), Dynamic(Variant(int16_t(10000))),
         "1.500", notNumber, "Spalte z"},
        {"limits refuse a number beyond a Single", 1, 0, Dynamic(Variant(int16_t(0))), Dynamic(Variant(int16_t(10))),
         "1E+39", notNumber, "Spalte z"},
        {"limits refuse a number a Single holds as 0", 1, 0, Dynamic(Variant(int16_t(-1))),
         Dynamic(Variant(int16_t(1))), "1E-50", notNumber, "Spalte z"},
        {"nor one below a Double's range", 1, 0, Dynamic(Variant(int16_t(-1))), Dynamic(Variant(int16_t(1))),
         "-1E-400", notNumber, "Spalte z"},
        {"the smallest Single is a number", 1, 0, Dynamic(Variant(int16_t(-1))), Dynamic(Variant(int16_t(1))),
         "1E-45", "", ""},
        {"and so is zero", 1, 0, Dynamic(Variant(int16_t(-1))), Dynamic(Variant(int16_t(1))), "0E-50", "", ""},
        {"above the limit", 1, 0, Dynamic(Variant(int16_t(0))), Dynamic(Variant(int16_t(10))), "11", outside,
         "Spalte z"},
        {"on the limit", 1, 0, Dynamic(Variant(int16_t(0))), Dynamic(Variant(int16_t(10))), " 10 ", "", ""},
        {"equal limits test nothing", 1, 0, Dynamic(Variant(int16_t(5))), Dynamic(Variant(int16_t(5))), "abc", "", ""},
        {"elapsed time like a value", 1, 6, Dynamic(Variant(int16_t(0))), Dynamic(Variant(int16_t(10))), "11",
         outside, "Spalte z"},
        {"index column wants whole numbers", 0, 1, Dynamic(Variant(int16_t(1))), Dynamic(Variant(int16_t(9))), "2,5",
         notWhole, "Indexspalte Lfd."},
        {"index column without limits", 0, 1, none, none, "2,5", "", ""},
        {"date column takes a date", 1, 4, none, none, "12.03.2003", "", ""},
        {"date column takes a time", 1, 4, none, none, "10:15:30", "", ""},
        {"date column refuses text", 1, 4, Dynamic(Variant(int16_t(5))), Dynamic(Variant(int16_t(5))), "abc", notDate,
         "Datumsspalte z"},
        {"time column refuses text", 1, 5, none, none, "abc", notDate, "Uhrzeitspalte z"},
    };
    for (auto& c : cases) {
        // Column 0 defaults to type 1, which the cases treat as the index column, and the others
        // to type 0; only the case's column gets the case's type.
        std::vector<Dynamic> types{Dynamic(Variant(int16_t(1))), Dynamic(Variant(int16_t(0))),
                                   Dynamic(Variant(int16_t(0)))};
        types[size_t(c.col)] = Dynamic(Variant(int16_t(c.type)));
        flx->ELSTYP(Dynamic::Array(types));
        // With no format pattern, an accepted value is stored exactly as typed, spaces included.
        flx->ELFORMAT(Dynamic::Array({none, none, none}));
        flx->ELMIN(Dynamic::Array({c.min, c.min, c.min}));
        flx->ELMAX(Dynamic::Array({c.max, c.max, c.max}));
        // "old" in the cell shows whether a refused commit left it untouched.
        grid->setTextMatrix(1, c.col, QStringLiteral("old"));
        grid->setRow(1);
        grid->setCol(c.col);
        // The record of shown boxes is emptied so that each case counts only its own box.
        dialogs->shown.clear();
        flx->BEARBEITEN(0);
        txt->clear();
        typeInto(txt, c.typed);
        // The answer is queued before Return, because the box is shown while that key is being
        // handled.
        if (!c.message.isEmpty())
            answer(MsgResult::OK);
        QTest::keyClick(txt, Qt::Key_Return);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes().empty()) << c.name;
            EXPECT_EQ(grid->TextMatrix(1, c.col), c.typed) << c.name;   // as typed
            EXPECT_TRUE(txt->isHidden()) << c.name;
        } else {
            ASSERT_EQ(boxes().size(), 1u) << c.name;
            EXPECT_EQ(boxes()[0].text, c.message) << c.name;
            // The title joins a fixed prefix with a label naming the column's kind and title, such
            // as "Spalte z" or "Indexspalte Lfd.".
            EXPECT_EQ(boxes()[0].title, QStringLiteral("MSFlexGrid / ") + c.title) << c.name;
            EXPECT_EQ(boxes()[0].buttons, MsgButtons::OK);
            EXPECT_EQ(boxes()[0].icon, MsgIcon::Exclamation);
            // The editor stays open with its text; the cell is unchanged.
            EXPECT_EQ(grid->TextMatrix(1, c.col), QStringLiteral("old")) << c.name;
            EXPECT_FALSE(txt->isHidden()) << c.name;
            EXPECT_EQ(txt->text(), c.typed) << c.name;
            // An empty commit is accepted, so it closes the editor and leaves the table ready for
            // the next case.
            txt->clear();
            QTest::keyClick(txt, Qt::Key_Return);
        }
    }
}

TEST_F(GridTableTest, ListColumnIsEditedInTheComboBox)
{
    // This test sets the grid, the text box and the combo box one by one instead of binding the
    // layer table.
    flx->EFLX(grid);
    flx->ETXT(txt);
    flx->ECBO(cbo);
    // Type 7 makes column 1 a list column, so it is edited in the combo box, which holds the items
    // given by ELCBO.
    flx->ELSTYP(Dynamic::Integers({0, 7, 0}));
    flx->ELCBO(1, Dynamic::Texts({"Sand", "Kies"}));
    wire();
    grid->setTextMatrix(1, 1, QStringLiteral("ab"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 1, 1));
    // The key is appended to the cell's text, "ab" plus "7", and the cursor stands at the end,
    // position 3.
    QTest::keyClick(grid, '7');
    EXPECT_TRUE(txt->isHidden());
    ASSERT_FALSE(cbo->isHidden());
    EXPECT_EQ(cbo->count(), 2);
    EXPECT_EQ(cbo->itemText(1), QStringLiteral("Kies"));
    EXPECT_EQ(cbo->currentText(), QStringLiteral("ab7"));
    EXPECT_EQ(cbo->lineEdit()->cursorPosition(), 3);
    QTest::keyClick(cbo->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(cbo->isHidden());
    EXPECT_EQ(grid->TextMatrix(1, 1), QStringLiteral("ab7"));

    // Numeric limits apply to the list column too.
    flx->ELMIN(Dynamic::Integers({0, 0, 0}));
    flx->ELMAX(Dynamic::Integers({10, 10, 10}));
    // The combo box opens on "ab7x", which the limits set just above refuse as no number.
    QTest::keyClick(grid, 'x');
    answer(MsgResult::OK);
    QTest::keyClick(cbo->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, QStringLiteral("MSFlexGrid / Spalte I2"));
    // After the refusal the combo box stays open.
    EXPECT_FALSE(cbo->isHidden());
}

TEST_F(GridTableTest, EnterOnTheLastCellAppendsARowHereAndOnTheCoupledTable)
{
    bindLayerTable();
    wire();
    FlexGrid* other = new FlexGrid(&window);
    other->setGeometry(360, 40, 300, 200);
    other->setCols(3);
    other->show();
    flx->EFLXK()->EFLX(other);
    // The coupled table's column 0 is an index column, so its new row gets a number too.
    flx->EFLXK()->ELSTYP(Dynamic::Integers({1, 0, 0}));

    flx->EBOH(false);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 1, 2));
    QTest::keyClick(grid, Qt::Key_Return);
    // With EBOH false, Enter on the last cell appends nothing.
    EXPECT_EQ(grid->Rows(), 2);

    flx->EBOH(true);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 1, 1));
    // Column 1 is not the last column, so Enter appends nothing.
    QTest::keyClick(grid, Qt::Key_Return);   // not the last cell
    EXPECT_EQ(grid->Rows(), 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 1, 2));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->Rows(), 3);
    // After the append the current cell is row 2, column 1, the first column after the fixed one.
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(Column(*grid, 0), (QStringList{"0", "1"}));
    EXPECT_EQ(other->Rows(), 3);
    EXPECT_EQ(other->Row(), 2);
    // The coupled table gains its row at the same time and numbers it just as this table does.
    EXPECT_EQ(Column(*other, 0), (QStringList{"0", "1"}));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(GridTableTest, CopyAndPasteRoundTripThroughTheClipboard)
{
    bindLayerTable();
    wire();
    grid->setRows(5);
    const char* texts[] = {"a", "b", "c", "d"};
    // i / 2 picks the row and i % 2 the column: a to (1,1), b to (1,2), c to (2,1), d to (2,2).
    for (int i = 0; i < 4; ++i)
        grid->setTextMatrix(1 + i / 2, 1 + i % 2, QString::fromLatin1(texts[i]));

    // Select by dragging, then the copy command.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 1, 1));
    QTest::mouseMove(grid->viewport(), CellPoint(*grid, 2, 2));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 2, 2));
    flx->BEARBEITEN(-1);
    // Cells are joined by tabs and rows by a lone CR, with no terminator after the last row.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\tb\rc\td"));

    // Paste into another block.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 3, 1));
    QTest::mouseMove(grid->viewport(), CellPoint(*grid, 4, 2));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 4, 2));
    flx->EINFUEGEN(-1);
    // The 2×2 block is pasted into rows 3 and 4; rows 1 and 2 keep their text.
    EXPECT_EQ(Column(*grid, 1), (QStringList{"a", "c", "a", "c"}));
    EXPECT_EQ(Column(*grid, 2), (QStringList{"b", "d", "b", "d"}));

    // A block copied from a spreadsheet program, rows ending in CR LF: each cell in its
    // column's pattern, as a commit of the same text typed writes it.
    QApplication::clipboard()->setText(QStringLiteral("1,5\t2\r\n3\t4\r\n"));
    flx->EINFUEGEN(-1);
    EXPECT_EQ(Column(*grid, 1), (QStringList{"a", "c", "1,50", "3,00"}));
    // Each pasted value goes through its column's pattern: "1,5" becomes "1,50" in column 1, and
    // "2" becomes "2,00E+00" in column 2. The CR LF ends no extra row.
    EXPECT_EQ(Column(*grid, 2), (QStringList{"b", "d", "2,00E+00", "4,00E+00"}));

    // Nothing to paste when the clipboard holds only a picture, or into an empty table.
    auto* picture = new QMimeData;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    picture->setImageData(image);
    // The clipboard takes ownership of the mime data.
    QApplication::clipboard()->setMimeData(picture);
    flx->EINFUEGEN(-1);
    EXPECT_EQ(Column(*grid, 1), (QStringList{"a", "c", "1,50", "3,00"}));
    QApplication::clipboard()->setText(QStringLiteral("x\tx\rx\tx"));
    // With the grid disabled, even text on the clipboard is not pasted.
    grid->setEnabledFlag(false);
    flx->EINFUEGEN(-1);
    EXPECT_EQ(Column(*grid, 1), (QStringList{"a", "c", "1,50", "3,00"}));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(GridTableTest, DraggingFromTheRightEdgeOfACellFillsDownwards)
{
    bindLayerTable();
    wire();
    grid->setRows(6);
    grid->setTextMatrix(3, 1, QStringLiteral("7,00"));
    grid->setTextMatrix(5, 1, QStringLiteral("9,00"));

    // A press in the right 15 % of the cell arms the fill (cross pointer); the drag
    // copies the cell into the rows below.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 3, 1, 0.9));
    // MousePointer 2 is the armed state; the viewport shows a cross cursor to match.
    EXPECT_EQ(grid->MousePointer(), 2);
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::CrossCursor);
    QTest::mouseMove(grid->viewport(), CellPoint(*grid, 5, 1, 0.9));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 5, 1, 0.9));
    // Rows 3 to 5 all get "7,00"; the "9,00" in row 5 is overwritten.
    EXPECT_EQ(Column(*grid, 1), (QStringList{"", "", "7,00", "7,00", "7,00"}));
    EXPECT_EQ(grid->MousePointer(), 0);

    // Upwards nothing is filled; a press elsewhere in the cell only selects.
    grid->setTextMatrix(5, 1, QStringLiteral("9,00"));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 5, 1, 0.9));
    QTest::mouseMove(grid->viewport(), CellPoint(*grid, 3, 1, 0.9));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 3, 1, 0.9));
    EXPECT_EQ(Column(*grid, 1), (QStringList{"", "", "7,00", "7,00", "9,00"}));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 5, 1, 0.5));
    // A press at the middle of the cell leaves the pointer unarmed.
    EXPECT_EQ(grid->MousePointer(), 0);
    QTest::mouseMove(grid->viewport(), CellPoint(*grid, 2, 1));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 2, 1));
    EXPECT_EQ(Column(*grid, 1), (QStringList{"", "", "7,00", "7,00", "9,00"}));

    // A value still open in the editor is committed first; the fill then covers its cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 4, 1));
    QTest::keyClick(grid, '5');
    ASSERT_FALSE(txt->isHidden());
    // The press commits the open "5" into row 4 first; the fill from row 3 then overwrites rows 4
    // and 5 with "7,00".
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 3, 1, 0.9));
    QTest::mouseMove(grid->viewport(), CellPoint(*grid, 5, 1, 0.9));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 5, 1, 0.9));
    EXPECT_TRUE(txt->isHidden());
    EXPECT_EQ(Column(*grid, 1), (QStringList{"", "", "7,00", "7,00", "7,00"}));

    // The zone is open at both ends: exactly 85 % does not arm.
    grid->setRow(1);
    grid->setCol(1);
    // CellLeft and CellWidth are in twips, as is the position given to BEARBEITEN(-2, x).
    const float left = float(grid->CellLeft()), width = float(grid->CellWidth());
    // With -2, BEARBEITEN tests a press at x against the fill zone: 85 % of the width does not
    // arm, 90 % arms, and the right edge itself disarms again.
    flx->BEARBEITEN(-2, left + 0.85f * width);
    EXPECT_EQ(grid->MousePointer(), 0);
    flx->BEARBEITEN(-2, left + 0.90f * width);
    EXPECT_EQ(grid->MousePointer(), 2);
    flx->BEARBEITEN(-2, left + width);
    EXPECT_EQ(grid->MousePointer(), 0);
    EXPECT_TRUE(boxes().empty());
}

// A fill across columns writes into each cell what a commit of the text there would
// write; a column that refuses the text fills nothing anywhere, with one box.
TEST_F(GridTableTest, FillWritesWhatACommitOfItsTextWouldWriteInEachColumn)
{
    bindLayerTable();
    wire();
    grid->setRows(4);
    grid->setTextMatrix(1, 1, QStringLiteral("7,00"));
    // Each drag starts at the right edge of cell (1,1), which holds "7,00".
    const auto drag = [&](int toRow, int toCol) {
        QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, 1, 1, 0.9));
        QTest::mouseMove(grid->viewport(), CellPoint(*grid, toRow, toCol, 0.9));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*grid, toRow, toCol, 0.9));
    };
    drag(2, 2);
    EXPECT_EQ(Column(*grid, 1), (QStringList{"7,00", "7,00", ""}));
    // Column 2 writes the same 7 in its exponent pattern.
    EXPECT_EQ(Column(*grid, 2), (QStringList{"7,00E+00", "7,00E+00", ""}));
    EXPECT_TRUE(boxes().empty());

    // The k-value column limited to 0..1 refuses 7, as a commit of 7 there does.
    const Dynamic none = Dynamic::Missing();
    // Only column 2 gets limits, 0 to 1.
    flx->ELMIN(Dynamic::Array({none, none, Dynamic(Variant(int16_t(0)))}));
    flx->ELMAX(Dynamic::Array({none, none, Dynamic(Variant(int16_t(1)))}));
    answer(MsgResult::OK);
    drag(3, 2);
    ASSERT_EQ(boxes().size(), 1u);
    // The box quotes the text being filled, then gives the usual limits message.
    EXPECT_EQ(boxes()[0].text, QStringLiteral("\"7,00\"\nZahlenwert außerhalb der vorgegeben Schranken:\r\n"
                                              "Minimum: 0, Maximum: 1"));
    EXPECT_EQ(boxes()[0].title, QStringLiteral("MSFlexGrid / Spalte kf"));
    EXPECT_EQ(Column(*grid, 1), (QStringList{"7,00", "7,00", ""}));
    // Column 1 would accept 7, yet neither column gets row 3: one refusal cancels the whole fill.
    EXPECT_EQ(Column(*grid, 2), (QStringList{"7,00E+00", "7,00E+00", ""}));
    // After the refused fill the pointer is unarmed and no editor is open.
    EXPECT_EQ(grid->MousePointer(), 0);
    EXPECT_TRUE(txt->isHidden());
}
