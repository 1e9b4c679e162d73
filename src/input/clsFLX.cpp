/*
 * Binds a grid, its title picture and its cell editors, and keeps per-column lists (widths in mm,
 * titles, tooltips, types, alignments, formats) that its setters push into the grid, each step run
 * through Guarded. EFLX must come first: grid() throws until a grid is bound, and EFLX calls ELSB,
 * which rebuilds every list. ELSTYP records the index, date, time and elapsed columns in
 * TYPSPALTE_, which numbering and refresh read. Row insertion and removal repeat on a coupled
 * table. IMPORTIEREN fills rows from a measurement file and restores the grid when that fails.
 */
#include "clsFLX.h"

#include "ImportPostProcessing.h"
#include "MeasurementFile.h"
#include "MeasurementPresets.h"
#include "TitleLine.h"
#include "platform/runtime/Wertpruefung.h"
#include "draw/Markup.h"
#include "platform/runtime/Colors.h"
#include "platform/runtime/Format.h"
#include "platform/surfaces/PainterSurface.h"
#include "platform/runtime/Twips.h"
#include "platform/runtime/VbError.h"
#include "platform/runtime/Yield.h"

#include <optional>

namespace {

// Twips per millimetre as a Single, so a width in mm is multiplied in single precision and only
// then rounded by CLng.
constexpr float TwipsPerMmSingle = 56.7f;
// Half of 56.7 twips: the title picture's offset from the grid's left and top edges.
constexpr double HalfMm = 28.35;             // twips
constexpr double ScrollBarRoom = 311.85;     // twips, 5.5 mm

// The sum is formed in int and narrowed by CInt, so a result outside the 16-bit range raises the
// conversion's error instead of wrapping round; 32767 + 1 never becomes -32768.
int16_t add16(int a, int b)
{
    return CInt(Variant(int32_t(a + b)));
}

// A list of n empty elements.
Dynamic emptyList(int n)
{
    // A negative count gives an empty list instead of a failing vector size.
    return Dynamic::Array(std::vector<Dynamic>(size_t(std::max(n, 0))));
}

// Ends a row operation's repetition on coupled tables when it comes back round.
class Reentry {
public:
    // The flag belongs to the table whose operation runs. The first entry sets it and remembers
    // that it did; a nested entry finds it set and sees entered() false. Only the entry that set
    // the flag clears it again. With tables A and B coupled both ways, A's insert reaches B, B's
    // call back into A returns at once, and A's flag drops when A's own call ends.
    explicit Reentry(bool& flag) : flag_(flag), entered_(!flag) { flag_ = true; }
    ~Reentry()
    {
        if (entered_)
            flag_ = false;
    }
    bool entered() const { return entered_; }

private:
    bool& flag_;
    bool entered_;
};

} // namespace

clsFLX::clsFLX(Context& ctx) : ctx_(ctx) {}

// Only the box title is set; every other field of the box keeps its default.
GuardSpec clsFLX::spec(const QString& label) const
{
    GuardSpec s;
    s.title = label;
    return s;
}

// Every grid access of this class passes here, so anything called before EFLX bound a grid fails
// with ObjectNotSet.
FlexGrid& clsFLX::grid() const
{
    if (!grid_)
        throw VbError(VbErr::ObjectNotSet);
    return *grid_;
}

// The column's entry in the type list, read as a 16-bit integer; col must lie within the list.
int16_t clsFLX::columnType(int col) const
{
    return CInt(ELSTYP_[col].value());
}

// A coupled table counts only once its own grid is bound: one just created by EFLXK() is not yet
// repeated on.
clsFLX* clsFLX::mirror() const
{
    return coupled_ && coupled_->grid_ ? coupled_.get() : nullptr;
}

// ---------------------------------------------------------------- binding

void clsFLX::EFLX(FlexGrid* grid)
{
    // The grid is stored first so that grid() works in the later steps; the one data row is set
    // before ELSB, and ELSB then rebuilds every column list from the widths.
    Guarded(ctx_.dlg(), spec(QStringLiteral("MSFlexGrid / FLX")), [&](Guard& g) {
        g.step([&] { grid_ = grid; });
        Dynamic widths;
        g.step([&] {
            // One width of 15 mm for each column the grid already has. ELSB sets the column count
            // to this list's upper bound plus one, so the count stays as it is.
            std::vector<Dynamic> elements(size_t(this->grid().Cols()), Dynamic(Variant(int16_t(15))));
            widths = Dynamic::Array(std::move(elements));
        });
        g.step([&] { this->grid().setRows(this->grid().FixedRows() + 1); });
        g.step([&] { ELSB(widths); });
        // -1 makes each row's elapsed time count from the row before it.
        g.step([&] { EDET_ = -1; });
    });
}

// Creates the coupled table on first use, sharing this context; its grid still has to be bound
// through its own EFLX before rows are mirrored to it.
std::shared_ptr<clsFLX> clsFLX::EFLXK()
{
    if (!coupled_)
        coupled_ = std::make_shared<clsFLX>(ctx_);
    return coupled_;
}

void clsFLX::EFLXK(std::shared_ptr<clsFLX> table)
{
    coupled_ = std::move(table);
}

void clsFLX::ETXT(TextBox* txt)
{
    Guarded(ctx_.dlg(), spec(QStringLiteral("MSFlexGrid / TXT")), [&](Guard& g) {
        g.step([&] { txt_ = txt; });
        g.step([&] { txt_->setFrame(true); });
        g.step([&] { txt_->setText(QString()); });
        g.step([&] { txt_->hide(); });
    });
}

void clsFLX::ECBO(ComboBox* cbo)
{
    Guarded(ctx_.dlg(), spec(QStringLiteral("MSFlexGrid / CBO")), [&](Guard& g) {
        g.step([&] { cbo_ = cbo; });
        g.step([&] { cbo_->setFrame(true); });
        g.step([&] { SetComboText(*cbo_, QString()); });
        g.step([&] { cbo_->hide(); });
    });
}

void clsFLX::EPIC(PictureBox* pic)
{
    Guarded(ctx_.dlg(), spec(QStringLiteral("MSFlexGrid / PIC")), [&](Guard& g) {
        g.step([&] { pic_ = pic; });
        // Placed half a millimetre right of and below the grid's top-left corner, the grid's twips
        // turned into pixels for the move.
        g.step([&] { pic_->move(PixelsOfTwips(grid().Left() + HalfMm), pic_->y()); });
        // Twips as scale units, so the titles are drawn in the same units as the grid's column
        // widths.
        g.step([&] { pic_->setScaleMode(ScaleModes::Twips); });
        g.step([&] { pic_->move(pic_->x(), PixelsOfTwips(grid().Top() + HalfMm)); });
        g.step([&] { pic_->raise(); });
    });
}

// ---------------------------------------------------------------- lists

void clsFLX::ELSB(const Dynamic& list)
{
    // The list's upper bound sets the column count: a list with bounds 0 to 4 gives 5 columns.
    Guarded(ctx_.dlg(), spec(QStringLiteral("MSFlexGrid / LSB")), [&](Guard& g) {
        g.step([&] { ELSB_ = list; });
        g.step([&] { grid().setCols(ELSB_.UBound() + 1); });
        const int cols = g.value<int>([&] { return grid().Cols(); }, 0);
        for (int c = 0; c < cols; ++c) {
            g.step([&] {
                // The factor is a Single: 15 mm give 850.5 twips, rounded to 850.
                const float twips = CSng(ELSB_[c].value()) * TwipsPerMmSingle;
                grid().setColWidth(c, CLng(Variant(twips)));
            });
            g.step([&] { grid().setFixedAlignment(c, 4); });
        }
        g.step([&] {
            // Every per-column list starts over with one empty entry per column; the second title
            // list is not among them and keeps its state.
            for (Dynamic* l : {&ELST1_, &ELSTTT_, &ELSTYP_, &ELFORMAT_, &ELA_, &ELMIN_, &ELMAX_, &ELCBO_})
                *l = emptyList(cols);
        });
        for (int c = 0; c < cols; ++c) {
            g.step([&] {
                // Numbered from 1: column 0 gets the title "I1" and the tooltip "SpaltenNr.1";
                // every column starts as type 0 with alignment code 2.
                const QString n = CStr(Variant(int16_t(c + 1)));
                ELST1_[c] = Dynamic(QStringLiteral("I") + n);
                ELSTTT_[c] = Dynamic(QStringLiteral("SpaltenNr.") + n);
                ELSTYP_[c] = Dynamic(Variant(int16_t(0)));
                ELA_[c] = Dynamic(Variant(int16_t(2)));
            });
        }
        // Applying the fresh lists writes the titles to row 0, recomputes the typed columns and
        // sets the alignments.
        g.step([&] { ELST1(ELST1_); });
        g.step([&] { ELSTYP(ELSTYP_); });
        g.step([&] { ELA(ELA_); });
        g.step([&] { EBOH_ = true; });
        // Elapsed times are given in minutes until the caller sets another unit.
        g.step([&] { EDETE_ = QStringLiteral("mm"); });
        // Empty name, size 0 and colour 0 select the defaults: Arial, 11 point and QBColor(0).
        g.step([&] { SCHRIFTEINSTELLUNGEN(QString(), 0, false, false, false, 0); });
    });
}

void clsFLX::ELST1(const Dynamic& list)
{
    Guarded(ctx_.dlg(), spec(QStringLiteral("MSFlexGrid / LST1")), [&](Guard& g) {
        g.step([&] { ELST1_ = list; });
        const int cols = g.value<int>([&] { return grid().Cols(); }, 0);
        // Each title goes to row 0 of its column; the list needs an entry for every grid column.
        for (int c = 0; c < cols; ++c)
            g.step([&] { grid().setTextMatrix(0, c, ELST1_[c].text()); });
    });
}

void clsFLX::ELSTYP(const Dynamic& list)
{
    Guarded(ctx_.dlg(), spec(QStringLiteral("LSTYP - FlexGrid")), [&](Guard& g) {
        g.step([&] { ELSTYP_ = list; });
        // -1 marks a type that no column has.
        g.step([&] { TYPSPALTE_.fill(-1); });
        const int cols = g.value<int>([&] { return grid().Cols(); }, 0);
        for (int c = 0; c < cols; ++c) {
            g.step([&] {
                // A later column of the same type overwrites an earlier one, so the last such
                // column is the one used.
                const int16_t type = columnType(c);
                if (type >= Index1 && type <= Elapsed)
                    TYPSPALTE_[size_t(type - 1)] = int16_t(c);
            });
        }
        g.step([&] {
            // The fixed columns count the index types present in order: index 1 and 2 without 3
            // give 2, while index 2 without index 1 gives 0.
            const int fixed = TYPSPALTE_[0] < 0 ? 0 : TYPSPALTE_[1] < 0 ? 1 : TYPSPALTE_[2] < 0 ? 2 : 3;
            grid().setFixedCols(fixed);
        });
        // Each index starts at 0 again before the renumbering below.
        g.step([&] { INDEXMIN_.fill(0); });
        // A Long matches none of the forms the end values take: they stay, the
        // stored value becomes 0 and the table is renumbered.
        g.step([&] { ELINDEXMAX(Dynamic(Variant(int32_t(0)))); });
    });
}

void clsFLX::ELCBO(int16_t INDEX, const Dynamic& list)
{
    // The list is only stored at INDEX; nothing is applied to the grid here.
    Guarded(ctx_.dlg(), spec(QStringLiteral("MSFlexGrid / LCBO")),
            [&](Guard& g) { g.step([&] { ELCBO_[INDEX] = list; }); });
}

void clsFLX::ELA(const Dynamic& list)
{
    Guarded(ctx_.dlg(), spec(QStringLiteral("MSFlexGrid / LA ")), [&](Guard& g) {
        g.step([&] { ELA_ = list; });
        const int cols = g.value<int>([&] { return grid().Cols(); }, 0);
        for (int c = 0; c < cols; ++c) {
            g.step([&] { grid().setFixedAlignment(c, 4); });
            g.step([&] {
                // Alignment codes 0, 1 and 2 pick the grid alignment at that position; any other
                // code leaves the column's alignment as it was.
                static const int alignments[] = {1, 4, 7};
                const int16_t a = CInt(ELA_[c].value());
                if (a >= 0 && a <= 2)
                    grid().setColAlignment(c, alignments[a]);
            });
        }
    });
}

void clsFLX::ELINDEXMIN(const Dynamic& value)
{
    Guarded(ctx_.dlg(), spec(QStringLiteral("MSFlexGrid / LINDEXMIN")), [&](Guard& g) {
        g.step([&] { ELINDEXMIN_ = value; });
        // Empty clears all three starts, a single Integer sets the first, an array with upper
        // bound 1 or 2 sets two or three, the rest 0; Array(1, 0) starts the first index at 1 and
        // the second at 0. Any other form, such as a Long or a longer array, keeps the previous
        // starts, and the table is renumbered either way.
        g.step([&] {
            const Dynamic& v = ELINDEXMIN_;
            if (v.isEmpty()) {
                INDEXMIN_ = {0, 0, 0};
            } else if (!v.isArray() && !v.isMissing() && v.value().type() == VarType::Integer) {
                INDEXMIN_ = {v.value().asInteger(), 0, 0};
            } else if (v.isArray() && v.UBound() == 1) {
                INDEXMIN_ = {CInt(v[0].value()), CInt(v[1].value()), 0};
            } else if (v.isArray() && v.UBound() == 2) {
                INDEXMIN_ = {CInt(v[0].value()), CInt(v[1].value()), CInt(v[2].value())};
            }
        });
        g.step([&] { NUMMERIEREN(); });
    });
}

void clsFLX::ELINDEXMAX(const Dynamic& value)
{
    Guarded(ctx_.dlg(), spec(QStringLiteral("MSFlexGrid / ELINDEXMAX")), [&](Guard& g) {
        g.step([&] { ELINDEXMAX_ = value; });
        g.step([&] {
            const Dynamic& v = ELINDEXMAX_;
            // The range arithmetic is 16-bit: an overflow leaves the row count as it was.
            auto span = [](int16_t max, int16_t min) { return add16(add16(max, -min), 1); };
            // Empty leaves a single data row.
            if (v.isEmpty()) {
                INDEXMAX2_ = INDEXMAX3_ = 0;
                grid().setRows(grid().FixedRows() + 1);
            } else if (!v.isArray() && !v.isMissing() && v.value().type() == VarType::Integer) {
                // A single Integer is the end of the second index: with its start 0, an end of 9
                // and one fixed row, the grid gets 1 + 10 = 11 rows.
                INDEXMAX2_ = v.value().asInteger();
                INDEXMAX3_ = 0;
                grid().setRows(add16(grid().FixedRows(), span(INDEXMAX2_, INDEXMIN_[1])));
            } else if (v.isArray()) {
                // Two ends, for the second and third index; the data rows are the product of both
                // ranges, so ends (4, 2) with starts 1 and 0 give 4 * 3 = 12 rows, the product
                // also narrowed to 16 bits.
                INDEXMAX2_ = CInt(v[0].value());
                INDEXMAX3_ = CInt(v[1].value());
                const int16_t rows = CInt(Variant(int32_t(span(INDEXMAX2_, INDEXMIN_[1]) * span(INDEXMAX3_, INDEXMIN_[2]))));
                grid().setRows(add16(grid().FixedRows(), rows));
            }
        });
        g.step([&] { NUMMERIEREN(); });
    });
}

QString clsFLX::EMATRIX(int16_t SPALTENR, int16_t ZEILENR)
{
    QString text;
    Guarded(ctx_.dlg(), spec(QStringLiteral("MSFlexGrid / EMATRIX")),
            [&](Guard& g) { g.step([&] { text = grid().TextMatrix(SPALTENR, ZEILENR); }); });
    return text;
}

void clsFLX::EMATRIX(int16_t SPALTENR, int16_t ZEILENR, const Dynamic& array)
{
    Guarded(ctx_.dlg(), spec(QStringLiteral("MSFlexGrid / EMATRIX")), [&](Guard& g) {
        // Writes the text of the array element at the same two indices, the first index being the
        // row.
        g.step([&] { grid().setTextMatrix(SPALTENR, ZEILENR, array[SPALTENR][ZEILENR].text()); });
    });
}

// ---------------------------------------------------------------- numbering and refresh

void clsFLX::NUMMERIEREN()
{
    // Without a first index column there is nothing to number.
    if (TYPSPALTE_[0] < 0)
        return;
    FlexGrid& g = grid();
    const int16_t c1 = TYPSPALTE_[0], c2 = TYPSPALTE_[1], c3 = TYPSPALTE_[2];
    // Counted in 32 bits: a 16-bit start plus as many rows as a grid holds fits, so that
    // every row a table takes gets its number.
    int32_t r1 = INDEXMIN_[0], r2 = INDEXMIN_[1], r3 = INDEXMIN_[2];
    auto write = [&](int row, int16_t col, int32_t value) { g.setTextMatrix(row, col, CStr(Variant(value))); };
    // The carries are checked before a row is written, so the first data row always shows the
    // starts. With starts (1, 0) and a second end of 2, two index columns read (1,0), (1,1),
    // (1,2), (2,0) and so on.
    for (int row = g.FixedRows(); row < g.Rows(); ++row) {
        if (c2 < 0) {
            write(row, c1, r1++);
        } else if (c3 < 0) {
            if (r2 > INDEXMAX2_) {
                r2 = INDEXMIN_[1];
                ++r1;
            }
            write(row, c1, r1);
            write(row, c2, r2++);
        } else {
            // Three indices carry like a counter: the third wraps at its end into the second, the
            // second at its end into the first; the first index has no end.
            if (r3 > INDEXMAX3_) {
                r3 = INDEXMIN_[2];
                if (++r2 > INDEXMAX2_) {
                    r2 = INDEXMIN_[1];
                    ++r1;
                }
            }
            write(row, c1, r1);
            write(row, c2, r2);
            write(row, c3, r3++);
        }
    }
}

float clsFLX::ZEITDIFFERENZ(const RowTime& from, const RowTime& to)
{
    // Days come from the calendar dates alone, seconds from the clock times alone. Both pairs
    // together give seconds in all: from 23:00 on one day to 01:00 on the next, 1 * 86400 - 79200
    // = 7200. Dates alone give days; otherwise the result is seconds, 0 when neither pair is
    // complete.
    const bool dates = from.date && to.date, times = from.time && to.time;
    const float days = dates ? float(ToDateTime(*from.date).date().daysTo(ToDateTime(*to.date).date())) : 0.0f;
    const float seconds = times ? float(ToDateTime(*from.time).time().secsTo(ToDateTime(*to.time).time())) : 0.0f;
    if (dates && times)
        return days * 86400.0f + seconds;
    if (dates)
        return days;
    return seconds;
}

bool clsFLX::AKTUALISIEREN()
{
    // True only when no guarded step failed, in the format pass or in the elapsed-time pass.
    bool complete = false;
    Guarded(ctx_.dlg(), spec(QStringLiteral("MSFlexGrid / Aktulisieren")), [&](Guard& g) {
        g.step([&] { NUMMERIEREN(); });
        const int cols = g.value<int>([&] { return grid().Cols(); }, 0);
        for (int c = 0; c < cols; ++c) {
            // A column without a readable format entry is reported once and left as it is.
            std::optional<QString> pattern;
            g.step([&] {
                if (!ELFORMAT_[c].isMissing())
                    pattern = ELFORMAT_[c].text();
            });
            if (!pattern)
                continue;
            // Empty cells stay empty; any other cell takes the text its column's format pattern
            // gives for it.
            for (int r = grid().FixedRows(); r < grid().Rows(); ++r) {
                g.step([&] {
                    const QString cell = grid().TextMatrix(r, c);
                    if (!cell.isEmpty())
                        grid().ReformatCell(r, c, Format(Variant(cell), *pattern));
                });
            }
        }
        // Runs after the formats, so elapsed times are computed from the reformatted date and time
        // texts.
        elapsedTimes(g);
        complete = !g.failed();
    });
    return complete;
}

void clsFLX::elapsedTimes(Guard& g)
{
    const int16_t dateCol = TYPSPALTE_[Date - 1], timeCol = TYPSPALTE_[Time - 1], col = TYPSPALTE_[Elapsed - 1];
    // Only a table with an elapsed column has anything to compute.
    if (col < 0)
        return;
    FlexGrid& grid = this->grid();
    const int first = grid.FixedRows();
    // The first data row has no reference row: its entry is set to 0 unless it already holds a
    // number.
    g.step([&] {
        if (!IsNumeric(Variant(grid.TextMatrix(first, col))))
            grid.setTextMatrix(first, col, QStringLiteral("0"));
    });
    // A missing date or time column reads as empty text.
    auto text = [&](int row, int16_t c) { return c < 0 ? QString() : grid.TextMatrix(row, c); };
    // Each row's date and time are read once, when a row first needs them (a reference
    // row may lie anywhere above): reading them is most of the work.
    std::vector<std::optional<RowTime>> read(size_t(grid.Rows()));
    auto timeOf = [&](int row) -> const RowTime& {
        std::optional<RowTime>& r = read[size_t(row)];
        if (!r)
            r = RowTime{DatumOderZeit(text(row, dateCol)), DatumOderZeit(text(row, timeCol))};
        return *r;
    };
    for (int i = first + 1; i < grid.Rows(); ++i) {
        g.step([&] {
            // Reference row: the one before (also for modes below -1), row 1, or the
            // last row of the group before; the first group measures from row 1.
            int ref = i - 1;
            // With keys A, A, B, B in rows 1 to 4 of the key column, rows 3 and 4 find row 2 as
            // the nearest row with another key and measure from it, while row 2 finds no other key
            // above and measures from row 1.
            if (EDET_ == 0) {
                ref = 1;
            } else if (EDET_ > 0) {
                ref = 1;
                const QString key = grid.TextMatrix(i, EDET_);
                for (int k = i - 1; k >= 1; --k) {
                    if (grid.TextMatrix(k, EDET_) != key) {
                        ref = k;
                        break;
                    }
                }
            }
            const bool dateOnly = timeCol < 0;
            // With both columns, a pair of rows without two valid times has no sound
            // elapsed time: such a row is left as it is.
            const RowTime& from = timeOf(ref);
            const RowTime& to = timeOf(i);
            // The skip applies only when both rows have dates; a pair without dates falls through
            // and measures from whatever times there are.
            if (dateCol >= 0 && timeCol >= 0 && (!from.time || !to.time) && from.date && to.date)
                return;
            float t = ZEITDIFFERENZ(from, to);
            // Seconds become hours or minutes by the unit, and any other unit text keeps seconds;
            // with no time column the result stays in days.
            if (!dateOnly) {
                if (EDETE_ == QLatin1String("hh"))
                    t /= 3600.0f;
                else if (EDETE_ == QLatin1String("mm"))
                    t /= 60.0f;
            }
            // A row without date and time text keeps its elapsed cell as it was; otherwise the
            // elapsed column's own format applies.
            if (!text(i, dateCol).isEmpty() || !text(i, timeCol).isEmpty()) {
                const Dynamic& f = ELFORMAT_[col];
                grid.setTextMatrix(i, col, f.isMissing() ? CStr(Variant(t)) : Format(Variant(t), f.text()));
            }
        });
    }
}

// ---------------------------------------------------------------- fonts and titles

void clsFLX::SCHRIFTEINSTELLUNGEN(const QString& SCHRIFTART, int16_t SCHRIFTGROESSE, bool FETT, bool UNTERSTRICHEN,
                                  bool KURSIV, int32_t FARBE)
{
    GuardSpec s = spec(QStringLiteral("MSFlexGrid / Schrifteinstellungen"));
    s.prefix = QStringLiteral("VB-Error:");
    Guarded(ctx_.dlg(), s, [&](Guard& g) {
        g.step([&] {
            FontSpec f = grid().Font();
            // An empty name falls back to Arial and a size below 1 to 11 point; the other
            // attributes start from the grid's current font.
            f.Name = SCHRIFTART.isEmpty() ? QStringLiteral("Arial") : SCHRIFTART;
            f.Size = SCHRIFTGROESSE < 1 ? 11.0f : float(SCHRIFTGROESSE);
            f.Bold = FETT;
            f.Italic = KURSIV;
            f.Underline = UNTERSTRICHEN;
            grid().setFontSpec(f);
        });
        g.step([&] { grid().setForeColor(FARBE < 1 ? QBColor(0) : ColorFromLong(FARBE)); });
        g.step([&] {
            // The title row is one cell high for one title line and two for two; a second title
            // list that is neither empty nor an array leaves the height as it is.
            if (ELST2_.isEmpty())
                grid().setRowHeight(0, grid().CellHeight());
            else if (ELST2_.isArray())
                grid().setRowHeight(0, 2 * grid().CellHeight());
        });
        // Each bound editor takes the grid's font and text colour; an unbound one is skipped.
        for (QWidget* editor : {static_cast<QWidget*>(txt_.data()), static_cast<QWidget*>(cbo_.data())}) {
            if (!editor)
                continue;
            g.step([&] { editor->setFont(ResolveFont(grid().Font(), TwipsDpi)); });
            g.step([&] {
                QPalette p = editor->palette();
                p.setColor(QPalette::Text, grid().ForeColor());
                editor->setPalette(p);
            });
        }
        // The title fonts are derived last, from the font just set, for the title picture's runs.
        g.step([&] { DeriveFontSet(grid().Font(), fonts_); });
    });
}

void clsFLX::titleLine(double x, double y, const Dynamic& text)
{
    Guarded(ctx_.dlg(), spec(QStringLiteral("MSFlexGrid / Text")),
            [&](Guard& g) { g.step([&] { DrawTitleLine(*pic_, fonts_, x, y, text.value(), 1, 0); }); });
}

void clsFLX::BESCHRIFTEN()
{
    // Titles need the picture and a first title list that is an array.
    if (!pic_ || !ELST1_.isArray())
        return;
    FlexGrid& g = grid();
    float w = 0.0f;
    // The picture's width is the sum of the visible columns. Once that sum passes the grid's
    // width, it becomes the grid's width less 1 mm when the first and last data rows are both
    // visible, or less 5.5 mm when they are not.
    for (int i = 0; i < g.Cols(); ++i) {
        if (!g.ColIsVisible(i))
            continue;
        w += float(g.ColWidth(i));
        if (w > float(g.Width())) {
            const bool allRows = g.RowIsVisible(g.Rows() - 1) && g.RowIsVisible(g.FixedRows());
            w = float(g.Width() - (allRows ? TwipsPerMm : ScrollBarRoom));
            break;
        }
    }
    const double height = g.RowHeight(0);
    // Sizes in twips divided by twips per millimetre, since setSizeMm takes millimetres.
    pic_->setSizeMm(w / TwipsPerMm, height / TwipsPerMm);
    pic_->Cls();
    // Titles start 1 mm in; each visible column's first title sits at the top of the picture and
    // its second, when given, at half its height, both centred on the column.
    double x = TwipsPerMm;
    for (int i = 0; i < g.Cols(); ++i) {
        if (!g.ColIsVisible(i))
            continue;
        const double centre = x + g.ColWidth(i) / 2.0;
        titleLine(centre, 0.0, ELST1_[i]);
        if (ELST2_.isArray())
            titleLine(centre, height / 2, ELST2_[i]);
        x += g.ColWidth(i);
        // No title is drawn for the columns after the one whose right edge passes the grid's
        // width.
        if (x > g.Width())
            break;
    }
    ELA(ELA_);
}

// ---------------------------------------------------------------- rows and tooltips

void clsFLX::ZEILEEINFUEGEN()
{
    // Runs once per table in a chain of coupled calls; see Reentry.
    const Reentry once(mirroring_);
    if (!once.entered())
        return;
    Guarded(ctx_.dlg(), spec(QStringLiteral("MSFlexGrid / Zeile einfügen")), [&](Guard& g) {
        // A disabled grid is the empty table ZEILEENTFERNEN leaves: its one blank row is taken
        // into use instead of adding another.
        if (g.test([&] { return !grid().Enabled(); })) {
            // The empty table's one row becomes its first row.
            g.step([&] { grid().setBackColor(WindowBackgroundColor()); });
            g.step([&] { grid().setEnabledFlag(true); });
            g.step([&] { NUMMERIEREN(); });
        } else {
            // The new empty row goes in at the current row's index, pushing that row and the ones
            // below it down.
            g.step([&] { grid().AddItem(QString(), grid().Row()); });
            g.step([&] { NUMMERIEREN(); });
        }
        if (clsFLX* other = mirror()) {
            // The coupled table gets the same current row first, so it inserts at the same place;
            // its call back here ends at the Reentry.
            g.step([&] { other->grid().setRow(grid().Row()); });
            g.step([&] { other->ZEILEEINFUEGEN(); });
        }
    });
}

void clsFLX::ZEILEENTFERNEN()
{
    const Reentry once(mirroring_);
    if (!once.entered())
        return;
    Guarded(ctx_.dlg(), spec(QStringLiteral("MSFlexGrid / Zeile eintfernen")), [&](Guard& g) {
        // With more than one data row, the current one is removed.
        if (g.test([&] { return grid().Rows() > grid().FixedRows() + 1; })) {
            g.step([&] { grid().RemoveItem(grid().Row()); });
            g.step([&] { NUMMERIEREN(); });
        } else {
            // The last row: the table becomes the empty table, unnumbered.
            g.step([&] {
                for (int c = 0; c < grid().Cols(); ++c)
                    grid().setTextMatrix(grid().FixedRows(), c, QString());
            });
            // The fixed rows' colour and a disabled grid mark the empty table, which
            // ZEILEEINFUEGEN recognises by Enabled.
            g.step([&] { grid().setBackColor(grid().BackColorFixed()); });
            g.step([&] { grid().setEnabledFlag(false); });
        }
        if (clsFLX* other = mirror()) {
            g.step([&] { other->grid().setRow(grid().Row()); });
            g.step([&] { other->ZEILEENTFERNEN(); });
        }
    });
}

void clsFLX::TOOLTIP(float X, float)
{
    Guarded(ctx_.dlg(), spec(QStringLiteral("MSFlexGrid / ToolTip")), [&](Guard& g) {
        g.step([&] {
            QString tip;
            float sum = 0.0f;
            // The column under X is the first visible one whose right edge passes it, widths
            // summed from the left; beyond the last column the tip is emptied. Both the grid and
            // the title picture show it.
            for (int c = 0; c < grid().Cols(); ++c) {
                if (!grid().ColIsVisible(c))
                    continue;
                sum += float(grid().ColWidth(c));
                if (sum > X) {
                    tip = ELSTTT_[c].text();
                    break;
                }
            }
            grid().setToolTipText(tip);
            if (pic_)
                pic_->setToolTip(tip);
        });
    });
}

// ---------------------------------------------------------------- measurement data and row filter

namespace {

QString importTitle()
{
    return QStringLiteral("MSFlexGrid / Importieren");
}

QString filterTitle()
{
    return QStringLiteral("MSFlexGrid / Zeilenfilter");
}

// The grid as the table an import fills.
class GridCells : public ImportTable {
public:
    // Reads and writes go straight to the grid; only the row count is checked.
    explicit GridCells(FlexGrid& grid) : grid_(grid) {}
    int Rows() const override { return grid_.Rows(); }
    void setRows(int rows) override
    {
        // Refused before the grid changes, as error 7 with its own message, which is the error
        // ImportTable names for a table that cannot take more rows.
        if (rows > FlexGrid::MaxRows)
            throw VbError(VbErr::OutOfMemory,
                          QStringLiteral("Die Datei hat mehr Zyklen, als die Tabelle noch Zeilen aufnimmt; eine Tabelle "
                                         "hat höchstens ")
                              + CStr(Variant(double(FlexGrid::MaxRows))) + QStringLiteral(" Zeilen."));
        grid_.setRows(rows);
    }
    QString TextMatrix(int row, int col) const override { return grid_.TextMatrix(row, col); }
    void setTextMatrix(int row, int col, const QString& text) override { grid_.setTextMatrix(row, col, text); }

private:
    FlexGrid& grid_;
};

// What an import may change of a grid: it appends rows and overwrites the last one
// first. Kept so that an import the grid cannot take leaves it as it was.
class GridBeforeImport {
public:
    // Captures the row count and the last row's texts and loaded values as they are when the
    // import begins.
    explicit GridBeforeImport(FlexGrid& grid) : grid_(grid), rows_(grid.Rows())
    {
        for (int c = 0; c < grid.Cols(); ++c)
            last_.push_back({grid.TextMatrix(rows_ - 1, c), grid.LoadedValue(rows_ - 1, c)});
    }
    void restore() const
    {
        // Rows the import appended go; the last row then gets its texts back, and its loaded
        // values where one was held.
        grid_.setRows(rows_);
        for (int c = 0; c < int(last_.size()); ++c) {
            grid_.setTextMatrix(rows_ - 1, c, last_[size_t(c)].text);
            if (last_[size_t(c)].loaded)
                grid_.setLoadedValue(rows_ - 1, c, *last_[size_t(c)].loaded);
        }
    }

private:
    struct Cell {
        QString text;
        std::optional<Variant> loaded;
    };
    FlexGrid& grid_;
    int rows_;
    std::vector<Cell> last_;
};

// The largest measurement file an import reads: the grid's most rows at a generous 256
// bytes a cycle. It is read whole into memory, so a larger one is refused beforehand.
constexpr int64_t MaxImportBytes = int64_t(FlexGrid::MaxRows) * 256;

// The hourglass while an import runs, the default pointer after it, however it ends.
class Hourglass {
public:
    Hourglass() { SetMousePointer(11); }
    ~Hourglass() { SetMousePointer(0); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

// Asks for a row number until the answer is one that accept takes; nullopt after Cancel
// in the refusal box. An answer is read by the locale and taken down to the whole number
// not above it; one beyond the rows a table may have is refused like any other (every row
// of a table, as many as an import fills, can be named).
std::optional<int32_t> askNumber(DialogService& dlg, const QString& prompt, const QString& defaultText,
                                 const QString& refusal, const std::function<bool(int32_t)>& accept)
{
    // Repeats until accept takes a number or the refusal box is cancelled; an answer that is not
    // numeric goes straight to the refusal.
    for (;;) {
        const Variant answer(dlg.InputBox(prompt, QStringLiteral("Zeilenfilter"), defaultText));
        if (IsNumeric(answer)) {
            // Floored, so 7.9 gives 7 and -2.5 gives -3; the bound on the magnitude also keeps the
            // cast to 32 bits in range.
            const double x = std::floor(CDbl(answer));
            if (std::abs(x) <= FlexGrid::MaxRows && accept(int32_t(x)))
                return int32_t(x);
        }
        if (dlg.MsgBox(refusal, MsgButtons::OKCancel, MsgIcon::Exclamation, filterTitle()) == MsgResult::Cancel)
            return std::nullopt;
    }
}

} // namespace

bool clsFLX::IMPORTIEREN(const QString& AKVK, const QString& DATEI)
{
    // Failures that bring no box of their own end the import silently with False.
    try {
        // A disabled grid is the empty table; it takes no import.
        if (!grid().Enabled())
            return false;
        const Hourglass pointer;
        const auto tell = [&](const VbError& e) {
            GuardSpec box = spec(importTitle());
            box.buttons = MsgButtons::OK;
            ShowErrorBox(ctx_.dlg(), box, e);
        };
        ImportPlan plan;
        {
            // Presets that cannot be read (another program writing them, the wait given up)
            // end the import in one box, before any of their reads.
            std::optional<PresetsRead> presets;
            // The presets stay held until this block closes, so layout and values come from the
            // same presets and the file is read without holding them.
            RunReporting([&] { presets.emplace(ctx_); },
                         [&](const VbError& e) {
                             tell(Undone(e, QStringLiteral("Die Vorgaben wurden nicht gelesen; es wurde nichts "
                                                           "importiert.")));
                         });
            if (!presets)
                return false;
            plan.layout = ReadImportLayout(ctx_, AKVK);
            // An unknown key reads as a layout without values: there is nothing to import.
            if (plan.layout.ZL < 1)
                return false;
            // A failed value read has already shown its box.
            if (!ReadImportValues(ctx_, plan.layout.IDK, plan))
                return false;
        }
        const int cols = grid().Cols();
        // The plan gets every column's type, by which the post-processing finds the date and time
        // columns.
        for (int c = 0; c < cols; ++c)
            plan.columnTypes.push_back(columnType(c));
        // Each value goes to the column whose ELSELEK_ entry matches its SPALTE; with duplicates
        // the last column wins, and a value without a match stays mapped to column 0. Only the
        // first n values are mapped.
        for (int m = 0; m < plan.n; ++m)
            for (int c = 0; c < cols; ++c)
                if (ELSELEK_[c].text() == plan.values[size_t(m)].SPALTE)
                    plan.columns[size_t(m)] = c;
        // The file is read whole before anything is written. One that cannot be read, or
        // whose cycles the table cannot take, shows the file's box and leaves the table
        // as it was.
        const GridBeforeImport before(grid());
        GridCells cells(grid());
        // Cancel in any of the reader's messages ends the import with nullopt.
        const ImportQuestion ask = [&](const QString& text) {
            return ctx_.dlg().MsgBox(text, MsgButtons::OKCancel, MsgIcon::Exclamation, importTitle()) == MsgResult::OK;
        };
        std::optional<int> startRow;
        bool filled = false;
        RunReporting(
            [&] {
                // The file is read whole, within MaxImportBytes, before any cell is written; an
                // early end returns nullopt, skips the post-processing and leaves the rows written
                // so far.
                startRow = ReadMeasurementData(plan, ReadMeasurementFile(DATEI, MaxImportBytes), cells, ask);
                if (!startRow)
                    return;
                // Post-processing starts at the first row the reader wrote and reports its notices
                // in an OK-only box.
                PostProcessImport(plan, *startRow, cells, [&](const QString& text) {
                    ctx_.dlg().MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation, importTitle());
                });
                NUMMERIEREN();
                filled = true;
            },
            [&](const VbError& e) {
                // Any error in reading, writing or post-processing restores the grid before its
                // box shows.
                before.restore();
                tell(e);
            });
        // A cancelled or failed import ends here without the refresh.
        if (!filled)
            return false;
        // A refresh that fails has shown its box: the import is taken back.
        if (!AKTUALISIEREN()) {
            before.restore();
            return false;
        }
        return true;
    } catch (const VbError&) {
        return false;
    }
}

void clsFLX::ZEILENFILTER()
{
    Guarded(ctx_.dlg(), spec(filterTitle()), [&](Guard& g) {
        DialogService& dlg = ctx_.dlg();
        // Any whole number is taken as the first row.
        const auto first = askNumber(dlg, QStringLiteral("Erste Zeile: "), QStringLiteral("0"),
                                     QStringLiteral("Ungültige Angabe für die Nummer der ersten Zeile!"),
                                     [](int32_t) { return true; });
        if (!first)
            return;
        const QString lastRow = g.value<QString>([&] { return CStr(Variant(int32_t(grid().Rows() - 2))); }, QString());
        const auto last = askNumber(dlg, QStringLiteral("Letzte Zeile: "), lastRow,
                                    QStringLiteral("Ungültige Angabe für die Nummer der letzten Zeile!"),
                                    [](int32_t) { return true; });
        if (!last)
            return;
        const int32_t span = *last - *first;
        // The count must lie between 1 and the span, so with a span of 0 or less no answer passes
        // and only Cancel leaves. The step is span / count rounded: span 10 with count 3 gives 3,
        // with count 4 gives 2.5 and so 2.
        const auto count = askNumber(dlg, QStringLiteral("Reduzierte Zeilenanzahl: "), CStr(Variant(span)),
                                     QStringLiteral("Ungültige Angabe für die reduzierte Zeilenanzahl!"),
                                     [&](int32_t c) { return c >= 1 && c <= span; });
        if (!count)
            return;
        // Halves to even; at least 1, as the count is at most the span.
        const int step = int(std::nearbyint(double(span) / *count));
        // Downward, so that the rows still to visit keep their indices.
        for (int r = *last; r >= *first; --r)
            if (r % step != 0)
                g.step([&] { grid().RemoveItem(r); });
        // Rows whose own index is a multiple of step stay, counted from 0 and not from the first
        // row: first 0, last 100 and count 10 keep rows 0, 10, ..., 100; the formats and elapsed
        // times are then refreshed.
        g.step([&] { AKTUALISIEREN(); });
        g.step([&] { NUMMERIEREN(); });
    });
}
