/*
 * Implements the grid as a QAbstractScrollArea whose scroll bar values count the scrollable rows
 * and columns scrolled past, so TopRow is fixedRows_ plus the vertical value. Cell texts live in
 * cells_, one vector of cols_ cells per row, and the per-row heights and per-column widths and
 * alignments are kept the same length by every member that changes the size. Sizes are summed in
 * twips and turned into pixel spans by rowSpans and colSpans, which painting and hit testing
 * share. Members that change the size call updateScrollBars and then repaint the viewport; mouse
 * and key handlers move the current cell or the selection and then emit the events in twips.
 */
#include "platform/surfaces/FlexGrid.h"

#include "platform/runtime/InputCodes.h"
#include "platform/surfaces/PainterSurface.h"
#include "platform/runtime/Twips.h"
#include "platform/runtime/Variant.h"
#include "platform/runtime/VbError.h"
#include "platform/runtime/Yield.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <algorithm>

namespace {

// The width of each new column, set in the constructor and by setCols.
constexpr int DefaultColWidth = 960;   // twips
// The highest alignment that checkAlignment accepts; alignmentFlags turns it into 7 or 1,
// depending on each cell's text.
constexpr int GeneralAlignment = 9;
constexpr int LeftCentre = 1;
const QColor GridLineColour(192, 192, 192);
const QColor FixedLineColour(128, 128, 128);

// Maps 0 to 8 to Qt flags: alignment / 3 picks left, centre or right, and alignment % 3 picks top,
// centre or bottom. For 7, 7 / 3 = 2 gives right and 7 % 3 = 1 gives vertical centre. Values above
// 9 index past the tables, so setters pass them through checkAlignment first.
Qt::Alignment alignmentFlags(int alignment, const QString& text)
{
    // General alignment is decided per cell: numeric text becomes 7 (right, centred), any other
    // text 1 (left, centred).
    if (alignment == GeneralAlignment)
        alignment = IsNumeric(Variant(text)) ? 7 : LeftCentre;
    static const Qt::Alignment across[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment down[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return across[alignment / 3] | down[alignment % 3];
}

} // namespace

QColor WindowBackgroundColor()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

FlexGrid::FlexGrid(QWidget* parent) : QAbstractScrollArea(parent)
{
    backColor_ = WindowBackgroundColor();
    backColorFixed_ = QApplication::palette().color(QPalette::Active, QPalette::Button);
    foreColor_ = QApplication::palette().color(QPalette::Active, QPalette::Text);
    // useFont sets defaultRowHeight_, which rows of height -1 rely on, so it must come before
    // updateScrollBars.
    useFont(font_);
    // Two rows of cols_ empty cells, each of height -1 so that they follow the font; the column
    // vectors below also get cols_ entries.
    cells_.assign(2, std::vector<Cell>(size_t(cols_)));
    rowHeight_.assign(2, -1);
    colWidth_.assign(size_t(cols_), DefaultColWidth);
    colAlign_.assign(size_t(cols_), GeneralAlignment);
    fixedAlign_.assign(size_t(cols_), LeftCentre);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
    updateScrollBars();
}

// ---------------------------------------------------------------- checks

void FlexGrid::checkRow(int row) const
{
    if (row < 0 || row >= Rows())
        throw VbError(VbErr::InvalidArrayIndex);
}

void FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= cols_)
        throw VbError(VbErr::InvalidArrayIndex);
}

void FlexGrid::checkAlignment(int alignment)
{
    if (alignment < 0 || alignment > GeneralAlignment)
        throw VbError(VbErr::InvalidProperty);
}

// ---------------------------------------------------------------- size

void FlexGrid::setRows(int rows)
{
    // rows must exceed fixedRows_, which leaves at least one scrollable row; clamping to rows - 1
    // therefore never moves the current cell into the fixed rows. Shrinking from 10 rows to 5 with
    // row_ at 8 gives row_ 4.
    if (rows <= fixedRows_ || rows > MaxRows)
        throw VbError(VbErr::InvalidProperty);
    cells_.resize(size_t(rows), std::vector<Cell>(size_t(cols_)));
    rowHeight_.resize(size_t(rows), -1);
    row_ = std::min(row_, rows - 1);
    rowSel_ = std::min(rowSel_, rows - 1);
    updateScrollBars();
    viewport()->update();
}

void FlexGrid::setCols(int cols)
{
    // cols_ is assigned only after every row and column vector has been resized, so no member sees
    // a count that does not match the vectors.
    if (cols <= fixedCols_)
        throw VbError(VbErr::InvalidProperty);
    for (auto& row : cells_)
        row.resize(size_t(cols));
    colWidth_.resize(size_t(cols), DefaultColWidth);
    colAlign_.resize(size_t(cols), GeneralAlignment);
    fixedAlign_.resize(size_t(cols), LeftCentre);
    cols_ = cols;
    col_ = std::min(col_, cols - 1);
    colSel_ = std::min(colSel_, cols - 1);
    updateScrollBars();
    viewport()->update();
}

void FlexGrid::setFixedRows(int rows)
{
    // rows must stay below Rows(), so at least one scrollable row remains; the current cell and
    // selection corner are then pushed down out of the fixed rows.
    if (rows < 0 || rows >= Rows())
        throw VbError(VbErr::InvalidProperty);
    fixedRows_ = rows;
    row_ = std::max(row_, rows);
    rowSel_ = std::max(rowSel_, rows);
    updateScrollBars();
    viewport()->update();
}

void FlexGrid::setFixedCols(int cols)
{
    if (cols < 0 || cols >= cols_)
        throw VbError(VbErr::InvalidProperty);
    fixedCols_ = cols;
    col_ = std::max(col_, cols);
    colSel_ = std::max(colSel_, cols);
    updateScrollBars();
    viewport()->update();
}

// ---------------------------------------------------------------- current cell and selection

void FlexGrid::setCurrent(int row, int col)
{
    // Callers check the indices; the selection collapses onto the new current cell.
    row_ = rowSel_ = row;
    col_ = colSel_ = col;
    viewport()->update();
}

void FlexGrid::setRow(int row)
{
    // checkRow accepts fixed rows, so this property can make a fixed row current, unlike the mouse
    // and keys; scrollIntoView leaves the view alone for those.
    checkRow(row);
    setCurrent(row, col_);
    scrollIntoView(row_, col_);
}

void FlexGrid::setCol(int col)
{
    checkCol(col);
    setCurrent(row_, col);
    scrollIntoView(row_, col_);
}

void FlexGrid::setRowSel(int row)
{
    checkRow(row);
    rowSel_ = row;
    viewport()->update();
}

void FlexGrid::setColSel(int col)
{
    checkCol(col);
    colSel_ = col;
    viewport()->update();
}

int FlexGrid::TopRow() const
{
    // For example, one fixed row and a scroll bar value of 3 give a top row of 4.
    return fixedRows_ + verticalScrollBar()->value();
}

void FlexGrid::setTopRow(int row)
{
    checkRow(row);
    // A fixed row gives a negative value and a row beyond the last top row gives too large a one;
    // the scroll bar clamps both to its range, so the top row may not be the row asked for.
    verticalScrollBar()->setValue(row - fixedRows_);
}

int FlexGrid::LeftCol() const
{
    return fixedCols_ + horizontalScrollBar()->value();
}

void FlexGrid::setLeftCol(int col)
{
    checkCol(col);
    horizontalScrollBar()->setValue(col - fixedCols_);
}

void FlexGrid::extendSelectionTo(int row, int col)
{
    // A drag sends many moves over the same cell; an unchanged corner costs no repaint.
    if (row == rowSel_ && col == colSel_)
        return;
    rowSel_ = row;
    colSel_ = col;
    viewport()->update();
}

// ---------------------------------------------------------------- cells

QString FlexGrid::TextMatrix(int row, int col) const
{
    checkRow(row);
    checkCol(col);
    return cells_[size_t(row)][size_t(col)].text;
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    checkRow(row);
    checkCol(col);
    // setText drops the loaded value when the text differs, whereas ReformatCell below writes the
    // text directly and keeps it.
    cells_[size_t(row)][size_t(col)].setText(text);
    updateCell(row, col);
}

void FlexGrid::ReformatCell(int row, int col, const QString& text)
{
    checkRow(row);
    checkCol(col);
    cells_[size_t(row)][size_t(col)].text = text;
    updateCell(row, col);
}

void FlexGrid::setLoadedValue(int row, int col, const Variant& value)
{
    checkRow(row);
    checkCol(col);
    // The value is copied into a new shared, immutable object; an empty pointer means the cell has
    // no loaded value.
    cells_[size_t(row)][size_t(col)].loaded = std::make_shared<const Variant>(value);
}

std::optional<Variant> FlexGrid::LoadedValue(int row, int col) const
{
    checkRow(row);
    checkCol(col);
    const Cell& cell = cells_[size_t(row)][size_t(col)];
    return cell.loaded ? std::optional<Variant>(*cell.loaded) : std::nullopt;
}

// Identical text keeps the loaded value, so refilling a cell with the text it already shows does
// not lose it.
void FlexGrid::Cell::setText(const QString& typed)
{
    // Another text is an edit: the value the cell was loaded with no longer stands.
    if (typed != text)
        loaded.reset();
    text = typed;
}

QString FlexGrid::Clip() const
{
    // The corners are normalised, so row_ 5 and rowSel_ 2 give rows 2 to 5; rows are joined with
    // no trailing carriage return.
    const int r0 = std::min(row_, rowSel_), r1 = std::max(row_, rowSel_);
    const int c0 = std::min(col_, colSel_), c1 = std::max(col_, colSel_);
    QStringList rows;
    for (int r = r0; r <= r1; ++r) {
        QStringList cells;
        for (int c = c0; c <= c1; ++c)
            cells << cells_[size_t(r)][size_t(c)].text;
        rows << cells.join(QLatin1Char('\t'));
    }
    return rows.join(QLatin1Char('\r'));
}

std::vector<FlexGrid::ClipCell> FlexGrid::ClipCells(const QString& text) const
{
    // \r\n comes first in the alternation, so a carriage return and line feed count as one row
    // end, not two.
    static const QRegularExpression rowEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList rows = text.split(rowEnd);
    // Only a trailing empty row is dropped, and only when there are others; an empty text still
    // yields one empty row, so setClip("") clears the block's top left cell.
    if (rows.size() > 1 && rows.last().isEmpty())
        rows.removeLast();
    const int r0 = std::min(row_, rowSel_), r1 = std::max(row_, rowSel_);
    const int c0 = std::min(col_, colSel_), c1 = std::max(col_, colSel_);
    std::vector<ClipCell> placed;
    // Text is cut to the block: with a 2 by 2 block at (1,0), "a\tb\tc\rd" fills (1,0) a, (1,1) b
    // and (2,0) d; c is dropped and (2,1) keeps its text.
    for (int i = 0; i < rows.size() && r0 + i <= r1; ++i) {
        const QStringList cells = rows[i].split(QLatin1Char('\t'));
        for (int k = 0; k < cells.size() && c0 + k <= c1; ++k)
            placed.push_back({r0 + i, c0 + k, cells[k]});
    }
    return placed;
}

void FlexGrid::setCells(const std::vector<ClipCell>& cells)
{
    // All or nothing: a cell outside the grid is found before any is written.
    for (const ClipCell& c : cells) {
        checkRow(c.row);
        checkCol(c.col);
    }
    // The second pass runs only once every cell has passed the checks, and one repaint covers all
    // the cells.
    for (const ClipCell& c : cells)
        cells_[size_t(c.row)][size_t(c.col)].setText(c.text);
    viewport()->update();
}

void FlexGrid::AddItem(const QString& item, std::optional<int> index)
{
    // index may equal Rows() to append, but may not fall among the fixed rows.
    const int at = index.value_or(Rows());
    if (at < fixedRows_ || at > Rows())
        throw VbError(VbErr::InvalidArrayIndex);
    if (Rows() == MaxRows)
        throw VbError(VbErr::InvalidProperty);
    std::vector<Cell> row(static_cast<size_t>(cols_));
    const QStringList cells = item.split(QLatin1Char('\t'));
    // Tab-separated parts beyond cols_ are dropped; columns with no part stay empty.
    for (int c = 0; c < cells.size() && c < cols_; ++c)
        row[size_t(c)].text = cells[c];
    cells_.insert(cells_.begin() + at, std::move(row));
    rowHeight_.insert(rowHeight_.begin() + at, -1);
    updateScrollBars();
    viewport()->update();
}

void FlexGrid::RemoveItem(int index)
{
    if (index < fixedRows_ || index >= Rows())
        throw VbError(VbErr::InvalidArrayIndex);
    // Removing the only scrollable row would break the rule that at least one stays.
    if (Rows() == fixedRows_ + 1)
        throw VbError(VbErr::InvalidProperty);
    cells_.erase(cells_.begin() + index);
    rowHeight_.erase(rowHeight_.begin() + index);
    // When the last row was removed, the current row and selection corner move up onto the new
    // last row.
    row_ = std::min(row_, Rows() - 1);
    rowSel_ = std::min(rowSel_, Rows() - 1);
    updateScrollBars();
    viewport()->update();
}

// ---------------------------------------------------------------- geometry

int FlexGrid::ColWidth(int col) const
{
    checkCol(col);
    return colWidth_[size_t(col)];
}

void FlexGrid::setColWidth(int col, int twips)
{
    checkCol(col);
    // Zero is accepted, which gives a column no width at all.
    if (twips < 0)
        throw VbError(VbErr::InvalidProperty);
    colWidth_[size_t(col)] = twips;
    updateScrollBars();
    viewport()->update();
}

int FlexGrid::RowHeight(int row) const
{
    checkRow(row);
    const int h = rowHeight_[size_t(row)];
    // -1 means never set, so those rows follow a later font change through defaultRowHeight_.
    return h < 0 ? defaultRowHeight_ : h;
}

void FlexGrid::setRowHeight(int row, int twips)
{
    checkRow(row);
    if (twips < 0)
        throw VbError(VbErr::InvalidProperty);
    rowHeight_[size_t(row)] = twips;
    updateScrollBars();
    viewport()->update();
}

int FlexGrid::ColAlignment(int col) const
{
    checkCol(col);
    return colAlign_[size_t(col)];
}

void FlexGrid::setColAlignment(int col, int alignment)
{
    checkCol(col);
    checkAlignment(alignment);
    colAlign_[size_t(col)] = alignment;
    viewport()->update();
}

int FlexGrid::FixedAlignment(int col) const
{
    checkCol(col);
    return fixedAlign_[size_t(col)];
}

void FlexGrid::setFixedAlignment(int col, int alignment)
{
    checkCol(col);
    checkAlignment(alignment);
    fixedAlign_[size_t(col)] = alignment;
    viewport()->update();
}

int FlexGrid::fixedHeight() const
{
    int h = 0;
    for (int r = 0; r < fixedRows_; ++r)
        h += RowHeight(r);
    return h;
}

int FlexGrid::fixedWidth() const
{
    int w = 0;
    for (int c = 0; c < fixedCols_; ++c)
        w += colWidth_[size_t(c)];
    return w;
}

int FlexGrid::rowOffset(int row) const
{
    // Fixed rows are measured from the top of the viewport; scrollable ones from the bottom of the
    // fixed band, relative to TopRow. With 300-twip rows, one fixed row and TopRow 4, row 6 is at
    // 300 + 600 = 900 and row 2 at 300 - 600 = -300.
    if (row < fixedRows_) {
        int y = 0;
        for (int r = 0; r < row; ++r)
            y += RowHeight(r);
        return y;
    }
    int y = fixedHeight();
    const int top = TopRow();
    for (int r = top; r < row; ++r)
        y += RowHeight(r);
    for (int r = row; r < top; ++r)
        y -= RowHeight(r);
    return y;
}

int FlexGrid::colOffset(int col) const
{
    if (col < fixedCols_) {
        int x = 0;
        for (int c = 0; c < col; ++c)
            x += colWidth_[size_t(c)];
        return x;
    }
    int x = fixedWidth();
    const int left = LeftCol();
    for (int c = left; c < col; ++c)
        x += colWidth_[size_t(c)];
    for (int c = col; c < left; ++c)
        x -= colWidth_[size_t(c)];
    return x;
}

int FlexGrid::CellLeft() const
{
    // The viewport's offset inside the frame is added, so the result is relative to the grid's own
    // top left corner.
    return viewport()->x() * TwipsPerPixel + colOffset(col_);
}

int FlexGrid::CellTop() const
{
    return viewport()->y() * TwipsPerPixel + rowOffset(row_);
}

bool FlexGrid::RowIsVisible(int row) const
{
    checkRow(row);
    const int bottomPx = viewport()->height();
    if (row < fixedRows_)
        return PixelsOfTwips(rowOffset(row) + RowHeight(row)) <= bottomPx;
    if (row < TopRow())
        return false;
    // Walk down from the top row, but no further than the bottom of the view.
    int y = fixedHeight();
    // With a viewport of 100 pixels, the loop returns false at the first row whose bottom passes
    // 100 pixels, without summing the rest.
    for (int r = TopRow(); r <= row; ++r) {
        y += RowHeight(r);
        if (PixelsOfTwips(y) > bottomPx)
            return false;
    }
    return true;
}

bool FlexGrid::ColIsVisible(int col) const
{
    checkCol(col);
    // Fixed columns skip this test; any column counts as visible when its left edge is left of the
    // viewport's right edge.
    if (col >= fixedCols_ && col < LeftCol())
        return false;
    return PixelsOfTwips(colOffset(col)) < viewport()->width();
}

int FlexGrid::Left() const { return x() * TwipsPerPixel; }
int FlexGrid::Top() const { return y() * TwipsPerPixel; }
int FlexGrid::Width() const { return width() * TwipsPerPixel; }
int FlexGrid::Height() const { return height() * TwipsPerPixel; }

std::vector<FlexGrid::Span> FlexGrid::rowSpans() const
{
    std::vector<Span> spans;
    const int bottom = viewport()->height();
    int y = 0;
    // Each cumulative twip edge is converted on its own, so rounding does not build up across rows
    // and adjacent spans meet exactly.
    auto add = [&](int r) {
        const int start = PixelsOfTwips(y);
        y += RowHeight(r);
        spans.push_back({r, start, PixelsOfTwips(y)});
        return start < bottom;
    };
    for (int r = 0; r < fixedRows_; ++r)
        add(r);
    // Fixed rows are added whatever their height; scrollable rows are added while the next one
    // starts inside the viewport, so the last span may reach past the bottom.
    for (int r = TopRow(); r < Rows() && PixelsOfTwips(y) < bottom; ++r)
        add(r);
    return spans;
}

std::vector<FlexGrid::Span> FlexGrid::colSpans() const
{
    std::vector<Span> spans;
    const int right = viewport()->width();
    int x = 0;
    auto add = [&](int c) {
        const int start = PixelsOfTwips(x);
        x += colWidth_[size_t(c)];
        spans.push_back({c, start, PixelsOfTwips(x)});
    };
    for (int c = 0; c < fixedCols_; ++c)
        add(c);
    for (int c = LeftCol(); c < cols_ && PixelsOfTwips(x) < right; ++c)
        add(c);
    return spans;
}

// Over a fixed span the result is nullopt; past the last span it is the last scrollable index,
// which clamps drags and clicks below the cells. With spans only of fixed rows it is nullopt too.
std::optional<int> FlexGrid::scrollableAt(const std::vector<Span>& spans, int fixed, int pos)
{
    std::optional<int> last;
    for (const Span& s : spans) {
        if (s.index < fixed) {
            if (pos < s.end)
                return std::nullopt;
            continue;
        }
        last = s.index;
        if (pos < s.end)
            return s.index;
    }
    return last;
}

std::optional<int> FlexGrid::rowAt(int y) const
{
    return scrollableAt(rowSpans(), fixedRows_, y);
}

std::optional<int> FlexGrid::colAt(int x) const
{
    return scrollableAt(colSpans(), fixedCols_, x);
}

// ---------------------------------------------------------------- scrolling

void FlexGrid::updateScrollBars()
{
    // The last top row: the one from which the remaining rows just fit below the fixed ones.
    auto lastStart = [](int first, int count, int room, auto&& size) {
        int used = 0;
        int start = count;
        while (start > first && used + size(start - 1) <= room)
            used += size(--start);
        return std::min(start, count - 1);
    };
    // The room below the fixed rows in twips; it may be negative when the fixed rows fill the
    // view.
    const int roomDown = viewport()->height() * TwipsPerPixel - fixedHeight();
    const int roomAcross = viewport()->width() * TwipsPerPixel - fixedWidth();
    const int maxTop = lastStart(fixedRows_, Rows(), roomDown, [this](int r) { return RowHeight(r); });
    const int maxLeft = lastStart(fixedCols_, cols_, roomAcross, [this](int c) { return colWidth_[size_t(c)]; });
    verticalScrollBar()->setRange(0, std::max(0, maxTop - fixedRows_));
    horizontalScrollBar()->setRange(0, std::max(0, maxLeft - fixedCols_));
    // The page step is counted in rows of the top row's height: 1000 twips of room and 300-twip
    // rows give 3.
    const int rowHeight = std::max(1, RowHeight(std::min(TopRow(), Rows() - 1)));
    verticalScrollBar()->setPageStep(std::max(1, roomDown / rowHeight));
    horizontalScrollBar()->setPageStep(1);
}

void FlexGrid::scrollIntoView(int row, int col)
{
    const int roomDown = viewport()->height() * TwipsPerPixel - fixedHeight();
    // A row above the top becomes the top; a row below the view becomes the bottom, with the
    // smallest top from which it still fits. With 300-twip rows and 1000 twips of room, row 20
    // gets top row 18.
    if (row >= fixedRows_) {
        if (row < TopRow()) {
            setTopRow(row);
        } else if (!RowIsVisible(row)) {
            int top = row, used = RowHeight(row);
            while (top > fixedRows_ && used + RowHeight(top - 1) <= roomDown)
                used += RowHeight(--top);
            setTopRow(top);
        }
    }
    const int roomAcross = viewport()->width() * TwipsPerPixel - fixedWidth();
    if (col >= fixedCols_) {
        if (col < LeftCol()) {
            setLeftCol(col);
        } else if (colOffset(col) + colWidth_[size_t(col)] > viewport()->width() * TwipsPerPixel) {
            int left = col, used = colWidth_[size_t(col)];
            while (left > fixedCols_ && used + colWidth_[size_t(left - 1)] <= roomAcross)
                used += colWidth_[size_t(--left)];
            setLeftCol(left);
        }
    }
}

void FlexGrid::scrollContentsBy(int, int)
{
    // Painting is recomputed from TopRow and LeftCol, so the whole viewport is repainted rather
    // than its pixels shifted.
    viewport()->update();
    emit scroll();
}

void FlexGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The room for rows and columns changes with the size, and with it the scroll ranges.
    updateScrollBars();
}

void FlexGrid::updateCell(int row, int col)
{
    // Cells out of view need no repaint: filling a long grid stays cheap.
    if (col >= fixedCols_ && col < LeftCol())
        return;
    if (row >= fixedRows_) {
        if (row < TopRow())
            return;
        int y = fixedHeight();
        for (int r = TopRow(); r < row; ++r) {
            y += RowHeight(r);
            // The walk stops once the cell's top edge reaches the bottom of the viewport.
            if (PixelsOfTwips(y) >= viewport()->height())
                return;
        }
    }
    viewport()->update();
}

// ---------------------------------------------------------------- look

void FlexGrid::setMousePointer(int pointer)
{
    // MousePointerShape throws error 380 before anything is stored, so an invalid value leaves the
    // pointer as it was. The cursor is set on the viewport only, not as an application override.
    const Qt::CursorShape shape = MousePointerShape(pointer);
    mousePointer_ = pointer;
    if (pointer == 0)
        viewport()->unsetCursor();
    else
        viewport()->setCursor(shape);
}

void FlexGrid::setBackColor(const QColor& colour)
{
    backColor_ = colour;
    viewport()->update();
}

void FlexGrid::setBackColorFixed(const QColor& colour)
{
    backColorFixed_ = colour;
    viewport()->update();
}

void FlexGrid::setForeColor(const QColor& colour)
{
    foreColor_ = colour;
    viewport()->update();
}

void FlexGrid::setFontSpec(const FontSpec& font)
{
    useFont(font);
    updateScrollBars();
    viewport()->update();
}

void FlexGrid::useFont(const FontSpec& font)
{
    font_ = font;
    qfont_ = ResolveFont(font_, TwipsDpi);
    // Four pixels of padding are added to the font's line height before it is converted to twips.
    defaultRowHeight_ = (QFontMetrics(qfont_).height() + 4) * TwipsPerPixel;
}

void FlexGrid::setEnabledFlag(bool enabled)
{
    enabled_ = enabled;
    // Without focus the grid is left out of tab order; scroll bars are switched off so a disabled
    // grid cannot be scrolled.
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    if (!enabled && hasFocus())
        clearFocus();
    verticalScrollBar()->setEnabled(enabled);
    horizontalScrollBar()->setEnabled(enabled);
    viewport()->update();
}

void FlexGrid::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void FlexGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The focus rectangle is drawn only while the grid has focus, so gaining or losing focus
    // repaints.
    viewport()->update();
}

void FlexGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void FlexGrid::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    // The dark fill shows only beyond the last row or column.
    p.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    p.setFont(qfont_);
    const auto rows = rowSpans();
    const auto cols = colSpans();
    const int r0 = std::min(row_, rowSel_), r1 = std::max(row_, rowSel_);
    const int c0 = std::min(col_, colSel_), c1 = std::max(col_, colSel_);
    const bool block = r0 != r1 || c0 != c1;
    const QPalette& pal = palette();
    for (const Span& r : rows) {
        for (const Span& c : cols) {
            const QRect cell(c.start, r.start, c.end - c.start, r.end - r.start);
            const bool fixed = r.index < fixedRows_ || c.index < fixedCols_;
            const bool current = r.index == row_ && c.index == col_;
            // Highlighting applies only to a block of more than one cell, never to fixed cells,
            // and never to the current cell, which keeps the plain background.
            const bool selected = !fixed && block && !current && r.index >= r0 && r.index <= r1
                && c.index >= c0 && c.index <= c1;
            p.fillRect(cell, fixed ? backColorFixed_ : selected ? pal.color(QPalette::Highlight) : backColor_);
            p.setPen(fixed ? FixedLineColour : GridLineColour);
            p.drawLine(cell.topRight(), cell.bottomRight());
            p.drawLine(cell.bottomLeft(), cell.bottomRight());
            const QString& text = cells_[size_t(r.index)][size_t(c.index)].text;
            if (text.isEmpty())
                continue;
            p.setPen(selected ? pal.color(QPalette::HighlightedText) : foreColor_);
            const int alignment = fixed ? fixedAlign_[size_t(c.index)] : colAlign_[size_t(c.index)];
            // The text is inset 3 pixels at the sides and 1 pixel at the top and bottom.
            p.drawText(cell.adjusted(3, 1, -3, -1), int(alignmentFlags(alignment, text)), text);
        }
    }
    if (enabled_ && hasFocus()) {
        const auto r = std::find_if(rows.begin(), rows.end(), [&](const Span& s) { return s.index == row_; });
        const auto c = std::find_if(cols.begin(), cols.end(), [&](const Span& s) { return s.index == col_; });
        // No focus rectangle is drawn when the current cell is scrolled out of view.
        if (r != rows.end() && c != cols.end()) {
            QPen pen(foreColor_, 1, Qt::DotLine);
            p.setPen(pen);
            p.drawRect(QRect(c->start + 1, r->start + 1, c->end - c->start - 3, r->end - r->start - 3));
        }
    }
}

// ---------------------------------------------------------------- input

QPointF FlexGrid::twipsOf(QPointF viewportPos) const
{
    // Adding the viewport's position makes the twips relative to the grid rather than to the
    // viewport.
    return (viewportPos + QPointF(viewport()->pos())) * TwipsPerPixel;
}

// Takes the signal as a pointer to a member, so that press, move and release share the conversion
// and shift code.
void FlexGrid::emitMouse(void (FlexGrid::*signal)(int, int, float, float), QMouseEvent* event, int button)
{
    const QPointF tw = twipsOf(event->position());
    emit(this->*signal)(button, ShiftCode(event->modifiers()), float(tw.x()), float(tw.y()));
}

void FlexGrid::mousePressEvent(QMouseEvent* event)
{
    if (!enabled_)
        return;
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        const auto row = rowAt(pos.y());
        const auto col = colAt(pos.x());
        // rowAt and colAt clamp to the last cell, so the extra test keeps a press on the dark area
        // beyond the cells from moving the current cell; a press on a fixed cell yields nullopt
        // and moves nothing.
        const bool onCell = row && col && pos.y() < rowSpans().back().end && pos.x() < colSpans().back().end;
        if (onCell) {
            setCurrent(*row, *col);
            selecting_ = true;
        }
    }
    emitMouse(&FlexGrid::mouseDown, event, MouseButtonCode(event->button()));
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (!enabled_)
        return;
    // Each move event beyond an edge scrolls one step, so the speed of a drag-scroll follows the
    // mouse's movement.
    if (selecting_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint pos = event->position().toPoint();
        // Dragging past an edge scrolls one row or column on.
        if (pos.y() >= viewport()->height())
            verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
        else if (pos.y() < PixelsOfTwips(fixedHeight()) && TopRow() > fixedRows_)
            verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
        if (pos.x() >= viewport()->width())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + 1);
        else if (pos.x() < PixelsOfTwips(fixedWidth()) && LeftCol() > fixedCols_)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - 1);
        // Over the fixed band the corner goes to the first row or column in view.
        const int row = pos.y() < PixelsOfTwips(fixedHeight()) ? TopRow() : rowAt(pos.y()).value_or(TopRow());
        const int col = pos.x() < PixelsOfTwips(fixedWidth()) ? LeftCol() : colAt(pos.x()).value_or(LeftCol());
        extendSelectionTo(row, col);
    }
    emitMouse(&FlexGrid::mouseMove, event, MouseButtonCode(event->buttons()));
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (!enabled_)
        return;
    selecting_ = false;
    emitMouse(&FlexGrid::mouseUp, event, MouseButtonCode(event->button()));
    // Qt sends press, release, double click, release; without the flag the second release would
    // send a second click.
    const bool click = event->button() == Qt::LeftButton && !afterDoubleClick_;
    afterDoubleClick_ = false;
    if (click)
        emit this->click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!enabled_)
        return;
    afterDoubleClick_ = true;
    if (event->button() == Qt::LeftButton)
        emit dblClick();
}

void FlexGrid::moveByKey(QKeyEvent* event)
{
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // With Shift the keys move the far corner of the selection, otherwise the current cell.
    int row = extend ? rowSel_ : row_;
    int col = extend ? colSel_ : col_;
    const int page = std::max(1, verticalScrollBar()->pageStep());
    switch (event->key()) {
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_PageUp: row -= page; break;
    case Qt::Key_PageDown: row += page; break;
    case Qt::Key_Home:
        col = fixedCols_;
        if (ctrl)
            row = fixedRows_;
        break;
    case Qt::Key_End:
        col = cols_ - 1;
        if (ctrl)
            row = Rows() - 1;
        break;
    default: return;
    }
    // Clamping to the scrollable cells means keys never make a fixed cell current; Home without
    // Ctrl goes to the first scrollable column.
    row = std::clamp(row, fixedRows_, Rows() - 1);
    col = std::clamp(col, fixedCols_, cols_ - 1);
    if (extend)
        extendSelectionTo(row, col);
    else
        setCurrent(row, col);
    scrollIntoView(row, col);
    event->accept();
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    if (!enabled_) {
        event->ignore();
        return;
    }
    // The event starts ignored, so keys that neither move nor give a character pass on to the
    // parent; moveByKey accepts the keys it handles.
    event->ignore();
    moveByKey(event);
    if (const int code = KeyAscii(*event)) {
        event->accept();
        emit keyPress(code);
    }
}
