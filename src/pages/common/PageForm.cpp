/*
 * Hosts a printable page in the main window's MDI area: a screen-sized surface for header and
 * footer, numbered picture areas placed in millimetres, and two sheet scroll bars that shift all
 * of them together. Areas are registered with addArea and looked up by number; target maps an area
 * to the printer at its millimetre corner or to its cleared picture box. Kopffusszeile builds a
 * fresh clsKOPFFUSS for screen or printer and sets its values step by step. Keys and the window's
 * close reach host commands through later(), which runs them after the event and drops them while
 * busy_ marks printing or a context change.
 */
#include "PageForm.h"
#include "frmKONTEXT.h"
#include "frmKONTEXT11.h"
#include "platform/runtime/App.h"
#include "platform/database/Context.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/ErrorGuard.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/InputCodes.h"
#include "platform/surfaces/PrinterSurface.h"
#include "platform/runtime/Twips.h"
#include "platform/runtime/Yield.h"
#include <QAction>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cmath>

// Inside an MDI subwindow the frame is maximized and made the active one; a form without such a
// frame maximizes itself.
void ShowMaximized(QWidget* form)
{
    form->show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        sub->showMaximized();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else {
        form->showMaximized();
    }
}

// Hides the MDI frame rather than only the form when the form sits in one.
void HideForm(QWidget* form)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        sub->hide();
    else
        form->hide();
}

namespace {

// Pixels of a length in millimetres placed as twips (56.7 to the millimetre).
int placed(double mm)
{
    // Example: 10 mm becomes 567 twips, which is then divided by TwipsPerPixel and rounded to
    // whole pixels.
    return int(std::lround(mm * TwipsPerMm / TwipsPerPixel));
}

QPoint placedAt(const QRectF& mm)
{
    return {placed(mm.left()), placed(mm.top())};
}

} // namespace

PageForm::PageForm(PageHost& host, Spec spec, QWidget* parent)
    : QWidget(parent), host_(host), spec_(std::move(spec))
{
    setObjectName(spec_.name);
    setFocusPolicy(Qt::StrongFocus);
    // The form's drawing persists as large as the screen, so a larger window keeps it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    const QSize size = screen ? screen->size() : QSize(1024, 768);
    // Screen pixels are turned into millimetres via the logical DPI, so 1920 pixels at 96 dpi give
    // 508 mm; 96 dpi and 1024 by 768 are used when there is no primary screen.
    surface_ = new PictureBox(size.width() * 25.4 / dpi, size.height() * 25.4 / dpi, dpi, this);
    surface_->setObjectName(spec_.name + QStringLiteral("_Surface"));
    surface_->setScaleMode(ScaleModes::Twips);
    // Mouse events pass through the surface, so clicks on the free area reach the page's own
    // mouseReleaseEvent.
    surface_->setAttribute(Qt::WA_TransparentForMouseEvents);
    surface_->move(0, 0);
    // Lowered so that the areas and scroll bars stay above it.
    surface_->lower();
    hscSheet_ = new QScrollBar(Qt::Horizontal, this);
    hscSheet_->setObjectName(QStringLiteral("hscSheet"));
    vscSheet_ = new QScrollBar(Qt::Vertical, this);
    vscSheet_->setObjectName(QStringLiteral("vscSheet"));
    for (QScrollBar* bar : {hscSheet_, vscSheet_}) {
        bar->setFocusPolicy(Qt::NoFocus);   // every key stays the page's
        // One arrow step of either bar scrolls by 10 mm.
        bar->setSingleStep(placed(10));
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, &PageForm::scrollDrawing);
    }
    setWindowTitle(spec_.caption);
}

PageForm::~PageForm() = default;

QSize PageForm::sizeHint() const
{
    // Transposing A4 gives the landscape sheet of 297 by 210 mm, the orientation DRUCKEN prints
    // in.
    const QSizeF mm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter).transposed();
    const QSizeF sheet(placed(mm.width()), placed(mm.height()));
    // Room for the window's frame in the main window's area.
    const QSizeF area = QSizeF(host_.ScaleWidth(), host_.ScaleHeight()) / TwipsPerPixel * 0.9;
    // boundedTo takes the smaller room in each direction and KeepAspectRatio fits the sheet into
    // it, so the hint never exceeds the sheet's own size.
    return sheet.scaled(sheet.boundedTo(area), Qt::KeepAspectRatio).toSize();
}

PictureBox& PageForm::addArea(int16_t nr, QRectF mm, QPointF printOffset, bool withBar, bool afterDiagramDialog)
{
    auto* pic = new PictureBox(mm.width(), mm.height(), 0.0, this);
    pic->setObjectName(QStringLiteral("picBILD%1").arg(nr));
    pic->move(placedAt(mm));
    // Only area 11 gets mouse handlers: right click for the diagram dialog, left click for the
    // crosshair and coordinate tip.
    if (nr == 11) {
        connect(pic, &PictureBox::mouseDown, this, &PageForm::picBILD11_MouseDown);
        connect(pic, &PictureBox::mouseMove, this, &PageForm::picBILD11_MouseMove);
    }
    VScrollBar* bar = nullptr;
    if (withBar) {
        bar = new VScrollBar(*pic, pic);
        bar->setObjectName(QStringLiteral("vscBILD%1").arg(nr));
        bar->hide();
        // Scrolling redraws the table at the bar's new position.
        connect(bar, &QScrollBar::valueChanged, this, [this, nr] { BILD(nr, 0, 0, 0); });
    }
    // Areas keep the order they were added in, which is the order of drawing, printing and
    // PictureBoxes.
    areas_.push_back({nr, pic, bar, mm, printOffset, afterDiagramDialog});
    return *pic;
}

const PageForm::Area& PageForm::area(int16_t nr) const
{
    for (const Area& a : areas_)
        if (a.nr == nr)
            return a;
    // An unknown area number throws VbErr::Subscript instead of returning anything.
    throw VbError(VbErr::Subscript);
}

PictureBox& PageForm::picBILD(int16_t nr) const
{
    return *area(nr).pic;
}

VScrollBar* PageForm::vscBILD(int16_t nr) const
{
    return area(nr).bar;
}

std::vector<PictureBox*> PageForm::PictureBoxes() const
{
    std::vector<PictureBox*> boxes;
    for (const Area& a : areas_)
        boxes.push_back(a.pic);
    return boxes;
}

QRectF PageForm::areaMm(int16_t nr) const
{
    return area(nr).mm;
}

QSize PageForm::drawingSize() const
{
    // Starts from the header's frame, so the header's extent counts even where no area reaches
    // that far.
    QSize size = headerFrame_;
    for (const Area& a : areas_)
        size = size.expandedTo(QSize(placed(a.mm.right()), placed(a.mm.bottom())));
    return size;
}

void PageForm::placeBars()
{
    const QSize drawing = drawingSize();
    const int thickness = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool across = width() < drawing.width();
    bool down = height() < drawing.height();
    // A bar takes its thickness from the window's room in the other direction.
    down = down || (across && height() - thickness < drawing.height());
    // Example: with a drawing 800 pixels wide, a window 810 wide and bars 17 thick, a needed
    // vertical bar leaves 793 pixels, so the horizontal bar is shown as well.
    across = across || (down && width() - thickness < drawing.width());
    const QSize view(width() - (down ? thickness : 0), height() - (across ? thickness : 0));
    const auto place = [](QScrollBar* bar, bool shown, int drawn, int seen, const QRect& where) {
        // The range is how far the drawing overhangs the visible part, and 0 when it fits.
        bar->setRange(0, std::max(0, drawn - seen));
        bar->setPageStep(seen);
        bar->setGeometry(where);
        bar->setVisible(shown);
        bar->raise();
    };
    place(hscSheet_, across, drawing.width(), view.width(), QRect(0, view.height(), view.width(), thickness));
    place(vscSheet_, down, drawing.height(), view.height(), QRect(view.width(), 0, thickness, view.height()));
    // Reapplies the offset, since the new ranges may have clamped the bars' values.
    scrollDrawing();
}

void PageForm::scrollDrawing()
{
    // Moving the surface and every area by minus the bar values scrolls the whole drawing as one
    // piece.
    const QPoint shift(-hscSheet_->value(), -vscSheet_->value());
    surface_->move(shift);
    for (const Area& a : areas_)
        a.pic->move(placedAt(a.mm) + shift);
}

PageForm::Target PageForm::target(int16_t nr, int16_t OBJ, float XDL, float YDO)
{
    const Area& a = area(nr);
    if (OBJ == 1)
        return {&host_.Printer(), float(a.mm.left()) + XDL, float(a.mm.top()) + YDO};
    a.pic->Cls();
    return {a.pic, 0, 0};
}

void PageForm::progress(float value) const
{
    host_.context().progress(value);
}

// ---------------------------------------------------------------- header and footer

void PageForm::Kopffusszeile(int16_t S)
{
    if (S == 0) {
        // The header spans the main window's area as it is now: the drawing holds all of
        // it, also where that area is larger than the screen.
        headerFrame_ = QSize(PixelsOfTwips(host_.ScaleWidth()), PixelsOfTwips(host_.ScaleHeight()));
        // The surface only ever grows, so a main window area that later shrinks keeps the larger
        // drawing.
        if (surface_->Width() < host_.ScaleWidth() || surface_->Height() < host_.ScaleHeight())
            surface_->setSizeMm(std::max(surface_->Width(), host_.ScaleWidth()) / TwipsPerMm,
                                std::max(surface_->Height(), host_.ScaleHeight()) / TwipsPerMm);
        placeBars();
    }
    // S 0 draws on the screen surface and S 1 on the printer, each with a new clsKOPFFUSS. Any
    // other S reuses the existing object, and the step throws ObjectNotSet when there is none.
    Guarded(host_.context().dlg(), RoutineBox(QStringLiteral("Kopffusszeile"), spec_.boxPrefix), [&](Guard& g) {
        if (S == 0)
            g.step([&] { surface_->Cls(); });
        if (S == 0 || S == 1)
            g.step([&] { KOPFFUSS = std::make_unique<clsKOPFFUSS>(host_.context()); });
        g.step([&] {
            if (!KOPFFUSS)
                throw VbError(VbErr::ObjectNotSet);
            if (S == 0)
                KOPFFUSS->AUSGABEOBJEKT(host_, *surface_);
            else if (S == 1)
                KOPFFUSS->AUSGABEOBJEKT(host_.Printer());
        });
        // Read after the check step, so the steps below use the object just made or kept.
        clsKOPFFUSS* k = KOPFFUSS.get();
        g.step([&] { k->BEARBEITER(host_.BEARBEITER()); });
        g.step([&] { k->COPYRIGHT(App::LegalCopyright()); });
        g.step([&] { k->EBOKFS(BOKFS); });
        g.step([&] { k->KENNZEICHNUNG(Variant(KEN)); });
        g.step([&] { k->DATUM(FromDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)))); });
        g.step([&] { k->KOMMENTAR(KOM); });
        g.step([&] { k->RANDABSTAND(QString(), 15); });
        if (S == 0) {
            // On screen the header starts 7.5 mm below the client area's top.
            g.step([&] { k->RANDABSTAND(QStringLiteral("oben"), 7.5f); });
            g.step([&] { k->RANDABSTAND(QStringLiteral("unten"), 7.5f); });
        }
        g.step([&] { k->SEITE(spec_.SEITE); });
        g.step([&] { k->SEITENANZAHL(2); });
        g.step([&] { k->PROGRAMMIERER(App::LegalTrademarks()); });
        g.step([&] { k->PROJEKT(host_.PROJEKT()); });
        g.step([&] { k->UEBERSCHRIFT(App::ProductName()); });
        // The current time is placed on the base day, so the value carries a time without a date
        // part.
        g.step([&] { k->UHRZEIT(FromDateTime(QDateTime(QDate(1899, 12, 30), QTime::currentTime()))); });
        g.step([&] { k->KOPFFUSSZEILE(); });
    });
}

// ---------------------------------------------------------------- protocol

void PageForm::redrawAreas()
{
    for (std::size_t i = 0; i < areas_.size(); ++i) {
        BILD(areas_[i].nr, 0, 0, 0);
        // Yields after each area so the window can repaint between redraws.
        DoEvents();
    }
}

void PageForm::DRUCKEN()
{
    // busy_ stays raised for the whole print, so commands that later() queued and that the
    // DoEvents yields run are dropped.
    const QScopedValueRollback<int> busy(busy_, busy_ + 1);
    PrinterSurface& printer = host_.Printer();
    const bool printed =
        Guarded(host_.context().dlg(), RoutineBox(spec_.printTitle, spec_.boxPrefix), [&](Guard& g) {
            g.step([&] { printer.setScaleMode(ScaleModes::Millimetres); });
            g.step([&] { printer.printer().setPageSize(QPageSize(QPageSize::A4)); });
            g.step([&] { printer.printer().setPageOrientation(QPageLayout::Landscape); });
            if (BOKF)
                g.step([&] { Kopffusszeile(1); });
            g.step([&] { DoEvents(); });
            for (const Area& a : areas_) {
                // Each area goes through target's printer path, with its printOffset added to its
                // millimetre corner.
                g.step([&] { BILD(a.nr, 1, float(a.printOffset.x()), float(a.printOffset.y())); });
                g.step([&] { DoEvents(); });
            }
            g.step([&] { printer.EndDoc(); });
            // The screen again: the drawing objects of the page are screen objects after.
            if (spec_.headerAfterPrint && BOKF)
                g.step([&] { Kopffusszeile(0); });
            for (const Area& a : areas_) {
                g.step([&] { BILD(a.nr, 0, 0, 0); });
                g.step([&] { DoEvents(); });
            }
        });
    // When Guarded does not report success, the unfinished print job is killed rather than left
    // open.
    if (!printed)
        printer.KillDoc();
}

void PageForm::KONTEXT(bool& HBOKF, bool& HBOKFS, int32_t& FARBEMDI, int32_t& FARBEPIC)
{
    const QScopedValueRollback<int> busy(busy_, busy_ + 1);
    // The colours are set before clearing and redrawing, so the new back colours show at once.
    surface_->setBackColor(FARBEMDI);
    for (const Area& a : areas_)
        a.pic->setBackColor(FARBEPIC);
    BOKF = HBOKF;
    BOKFS = HBOKFS;
    surface_->Cls();
    if (BOKF)
        Kopffusszeile(0);
    redrawAreas();
}

void PageForm::Form_KeyDown(int KeyCode, int Shift)
{
    // A command may unload this page: only what is held here is used after it.
    PageHost& host = host_;
    QWidget* self = this;
    const QString other = spec_.otherPage;
    switch (KeyCode) {
    case 33:   // Page Up
    case 34:   // Page Down
        // Page Up and Page Down hide this page and show the form named otherPage in its place.
        for (QWidget* form : host.Forms())
            if (form->objectName() == other) {
                HideForm(self);
                ShowMaximized(form);
            }
        break;
    case 112:   // F1
        host.mnuHILFE_Click();
        break;
    case 27:    // Esc: close the pages
        host.stbMAIN_PanelClick(15);
        break;
    default:
        break;
    }
    // In the shift code, bit 4 is Alt and bit 2 is Ctrl; both are checked apart from the switch on
    // the key code.
    if (KeyCode == 81 && (Shift & 4))   // Alt+Q
        host.mnuBEENDEN_Click();
    if (Shift & 2) {
        // Ctrl+S chooser, P print, C screenshot, W word processor, A nothing of its own.
        static const std::pair<int, int> panels[] = {{83, 10}, {80, 11}, {67, 12}, {87, 13}, {65, 14}};
        for (const auto& [key, panel] : panels)
            if (KeyCode == key)
                host.stbMAIN_PanelClick(panel);
    }
}

// ---------------------------------------------------------------- events

void PageForm::Form_Click()
{
    frmKONTEXT& dialog = frmKONTEXT::instance(host_);
    // The dialog's check boxes take the current flags as the tags "1" or "0".
    SetTag(*dialog.chkBOKF, BOKF ? QStringLiteral("1") : QStringLiteral("0"));
    SetTag(*dialog.chkBOKFS, BOKFS ? QStringLiteral("1") : QStringLiteral("0"));
    dialog.cdlFARBEN[0].Color = BackColor();
    // The picture colour is taken from the first area, and is 0 when the page has none.
    dialog.cdlFARBEN[1].Color = areas_.empty() ? 0 : areas_.front().pic->BackColor();
    dialog.Show();
}

void PageForm::Form_Activate()
{
    // Panel 14, the one Ctrl+A clicks, is hidden while a page is active.
    host_.SetPanelVisible(14, false);
}

void PageForm::picBILD11_MouseDown(int Button, int, float, float)
{
    PictureBox& pic = picBILD(11);
    if (Button == 2) {
        // The modal dialog may unload the page while it runs; alive tells whether this page still
        // exists afterwards.
        const QPointer<PageForm> alive(this);
        {
            // The inner scope destroys the dialog before the page is used again.
            frmKONTEXT11 dialog(host_, *this);
            dialog.exec();
        }
        // The dialog marks a confirmed change by setting Tag to "OK"; only then are the areas
        // flagged afterDiagramDialog redrawn, and the tag is cleared.
        if (!alive || Tag != QLatin1String("OK"))
            return;
        for (const Area& a : areas_)
            if (a.afterDiagramDialog)
                BILD(a.nr, 0, 0, 0);
        Tag.clear();
    } else if (crossMode_) {
        crossMode_ = false;
        pic.unsetCursor();
    } else if (MousePointer() == 0) {
        crossMode_ = true;
        pic.setCursor(MousePointerShape(2));
    }
}

void PageForm::picBILD11_MouseMove(int, int, float X, float Y)
{
    QString tip;
    // No tip without a diagram or its scales (a page whose load ended early).
    if (crossMode_ && GRAFIK11 && GRAFIK11->layout().MX != 0 && GRAFIK11->layout().MY != 0) {
        float x = 0, z = 0;
        // Turns the pointer's drawing coordinates back into x and z, which the tip shows with two
        // decimals.
        GRAFIK11->KOORDTRANSINV(X, Y, x, z, 0, 0);
        tip = QStringLiteral("x = ") + Format(Variant(x), QStringLiteral("0.00")) + QStringLiteral("; z = ")
              + Format(Variant(z), QStringLiteral("0.00"));
    }
    picBILD(11).setToolTip(tip);
}

void PageForm::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a click on the free area of the page, not one that came up from an area.
    QWidget* under = childAt(event->position().toPoint());
    // Acts only on the left button, and only when there is no child under the pointer or the child
    // is the surface.
    if (event->button() == Qt::LeftButton && (!under || under == surface_))
        Form_Click();
}

void PageForm::keyPressEvent(QKeyEvent* event)
{
    // The areas and their bars take no focus: every key of the page arrives here.
    keyLater(event);
}

void PageForm::keyLater(QKeyEvent* event)
{
    const int code = KeyCode(*event);
    const int shift = ShiftCode(event->modifiers());
    // Keys that map to code 0 are ignored; the rest run after the event through later.
    if (code != 0)
        later([this, code, shift] { Form_KeyDown(code, shift); });
}

void PageForm::later(const std::function<void()>& command)
{
    // Run once the event is done with, so a command may unload the page; not in the
    // middle of printing or redrawing the page, whose yields run the timer.
    QTimer::singleShot(0, this, [this, command] {
        // A command that arrives while busy_ is non-zero is dropped, not postponed.
        if (busy_ == 0)
            command();
    });
}

void PageForm::closeEvent(QCloseEvent* event)
{
    // The page's window closed (its button, its menu): every page closes as with
    // "Schließen", so that the page buttons and the menus never outlive the pages.
    event->ignore();
    later([this] { host_.stbMAIN_PanelClick(15); });
}

void PageForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBars();
}

void PageForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (windowTakenOver_ || !sub || !sub->mdiArea())
        return;
    // The takeover runs once, on the first show inside an MDI area.
    windowTakenOver_ = true;
    // The window's close key (Ctrl+W) is the page's own key for the document.
    if (QMenu* menu = sub->systemMenu())
        for (QAction* action : menu->actions())
            if (action->shortcuts() == QKeySequence::keyBindings(QKeySequence::Close))
                action->setShortcuts({});
    // Form_Activate runs each time this page's own subwindow becomes the active one.
    connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
        if (active == sub)
            Form_Activate();
    });
}
