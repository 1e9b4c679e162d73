// The members the two pages share: printing, the context settings, the keys, the
// scroll bars, the mouse on the section diagram, the free-area click, activation,
// and the header on the page form.
#include "PageFixture.h"
#include "pages/common/frmKONTEXT.h"
#include "pages/common/frmKONTEXT11.h"
#include "platform/runtime/Colors.h"
#include "platform/dialogs/Controls.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/Twips.h"
#include "platform/runtime/Yield.h"
#include "support/ImageProbe.h"
#include "support/PageFiles.h"
#include "support/TestHelpers.h"
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTimer>

namespace {

class PageTest : public HostedPages {
protected:
    // The printed sheet at 100 dots per inch.
    QImage printedSheet()
    {
        return PdfSheet(host.pdf.filePath(QStringLiteral("page.pdf")));
    }
    // Rounds millimetres to whole pixels, e.g. 138 mm at 100 dpi is 13800 / 25.4 = 543.3, so 543.
    static int px(double mm, double dpi = 100) { return int(std::lround(mm * dpi / 25.4)); }
    // Ink in a region of an image given in millimetres.
    static bool inkIn(const QImage& img, QRectF mm, double dpi)
    {
        // Converts each corner separately, so QRectF(15, 15, 25, 6) at 100 dpi becomes pixels
        // 59..157 across and 59..83 down; any ink there gives a non-null box.
        return !inkBox(img, QRect(QPoint(px(mm.left(), dpi), px(mm.top(), dpi)),
                                  QPoint(px(mm.right(), dpi), px(mm.bottom(), dpi))))
                    .isNull();
    }
    static void press(QWidget* w, QPointF at, Qt::MouseButton button, QEvent::Type type = QEvent::MouseButtonPress)
    {
        // For a release the held-buttons state is NoButton; otherwise it is the pressed button, as
        // Qt reports buttons still down after the event.
        QMouseEvent event(type, at, w->mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        // sendEvent delivers synchronously, so the page has reacted when press returns.
        QCoreApplication::sendEvent(w, &event);
    }
};

using Call = TestPage::Call;

} // namespace

TEST_F(PageTest, PrintingPutsEveryAreaAtItsPlaceThenRedrawsTheScreen)
{
    struct Case { PageForm::Spec spec; bool headerOnScreen; };
    // The same printing runs for both page kinds; only whether the header comes back on screen
    // differs.
    for (const Case& c : {Case{ResultPageSpec(), true}, Case{InputPageSpec(), false}}) {
        TestPage* p = page(c.spec);
        // Clearing the screen first means any header ink found afterwards comes from the redraw
        // after printing.
        p->Surface().Cls();
        p->DRUCKEN();
        // Each of the areas 11, 12 and 18 is drawn once for the sheet with offsets, then once more
        // with zero arguments for the screen, in the same order.
        EXPECT_EQ(p->drawn, (std::vector<Call>{{11, 1, -3, 5}, {12, 1, 0, 5}, {18, 1, 0, 5},
                                                {11, 0, 0, 0}, {12, 0, 0, 0}, {18, 0, 0, 0}}));
        // The result page draws its header on screen again; the input page leaves it.
        const double dpi = p->Surface().pixelsPerInchY();
        // On screen the header sits 7.5 mm from the top; on the sheet the same title is checked 15
        // mm down.
        EXPECT_EQ(inkIn(p->Surface().Image(), QRectF(15, 7.5, 25, 6), dpi), c.headerOnScreen);
        const QImage sheet = printedSheet();
        ASSERT_FALSE(sheet.isNull());
        EXPECT_TRUE(inkIn(sheet, QRectF(15, 15, 25, 6), 100));   // the header's title
        // The table 5 mm below its place: its frame's left edge at 138 mm, from 47 mm.
        EXPECT_TRUE(inked(sheet, px(138), px(50)) || inked(sheet, px(138) + 1, px(50)));
        // No ink just left of 138 mm shows that the frame is moved down, not sideways.
        EXPECT_FALSE(inkIn(sheet, QRectF(135, 40, 2, 5), 100));
        // The section diagram 3 mm further left: its frame at 13 - 3 + 1 mm.
        EXPECT_TRUE(inked(sheet, px(11), px(100)) || inked(sheet, px(11) + 1, px(100)));
        EXPECT_TRUE(project.dialogs().shown.empty());
        // Deleting the sub-window removes the page, so the next case starts with only its own
        // page.
        delete p->parentWidget();
        host.printer.reset();
        // The printer and the PDF are reset so the next case reads a freshly written sheet.
        QFile::remove(host.pdf.filePath(QStringLiteral("page.pdf")));
    }
}

TEST_F(PageTest, PrintingWithoutHeaderAndCancelledPrinting)
{
    TestPage* p = page(ResultPageSpec());
    // With BOKF off the header is left out both on screen and on paper.
    p->BOKF = false;
    p->Surface().Cls();
    p->DRUCKEN();
    EXPECT_FALSE(inkIn(p->Surface().Image(), QRectF(15, 7.5, 25, 6), p->Surface().pixelsPerInchY()));
    EXPECT_FALSE(inkIn(printedSheet(), QRectF(15, 15, 25, 6), 100));
    host.printer.reset();
    QFile::remove(host.pdf.filePath(QStringLiteral("page.pdf")));

    // An error answered with Cancel: nothing of the page is printed, the screen stays.
    p->drawn.clear();
    // The failure is raised while the page is drawn on paper; the queued Cancel answers the error
    // box that follows.
    p->failOnPaper = true;
    project.dialogs().msgAnswers = {MsgResult::Cancel};
    p->DRUCKEN();
    const auto boxes = project.dialogs().boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Drucken von Seite 1"));
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("VB-Fehler: 9\n")));
    // Drawing stops after the table, and no zero-argument screen redraw follows the cancelled
    // print.
    EXPECT_EQ(p->drawn, (std::vector<Call>{{11, 1, -3, 5}, {12, 1, 0, 5}}));
    // After a Cancel no PDF is left behind.
    EXPECT_FALSE(QFile::exists(host.pdf.filePath(QStringLiteral("page.pdf"))));
}

TEST_F(PageTest, ContextSettingsRecolourAndRedraw)
{
    TestPage* p = page(ResultPageSpec());
    const double dpi = p->Surface().pixelsPerInchY();
    bool header = false, numbering = false;
    // Both colours go in as longs, and KONTEXT may write back through the references.
    int32_t pageColour = LongFromColor(QColor(255, 255, 0)), areaColour = LongFromColor(QColor(0, 255, 255));
    p->KONTEXT(header, numbering, pageColour, areaColour);
    EXPECT_EQ(p->BackColor(), pageColour);
    // Pixel (2, 2) lies on the page background, outside every area.
    EXPECT_EQ(p->Surface().Image().pixelColor(2, 2), QColor(255, 255, 0));
    EXPECT_FALSE(inkIn(p->Surface().Image(), QRectF(15, 7.5, 25, 6), dpi));
    // The legend area 18 takes the area colour.
    EXPECT_EQ(p->picBILD(18).Image().pixelColor(50, 20), QColor(0, 255, 255));
    // One call of KONTEXT redraws all three areas once.
    EXPECT_EQ(p->drawn, (std::vector<Call>{{11, 0, 0, 0}, {12, 0, 0, 0}, {18, 0, 0, 0}}));
    header = numbering = true;
    p->KONTEXT(header, numbering, pageColour, areaColour);
    // Switching the header on in KONTEXT sets BOKF and draws the header again.
    EXPECT_TRUE(p->BOKF);
    EXPECT_TRUE(inkIn(p->Surface().Image(), QRectF(15, 7.5, 25, 6), dpi));
}

TEST_F(PageTest, PageKeys)
{
    struct Case { int key; int shift; QStringList calls; };
    const Case cases[] = {
        {112, 0, {"help"}},
        {27, 1, {"panel 15"}},
        {81, 4, {"end"}},
        {81, 0, {}},
        {83, 2, {"panel 10"}},
        {80, 2 | 4, {"panel 11"}},   // only the Ctrl bit counts
        {67, 2, {"panel 12"}},
        {87, 2, {"panel 13"}},
        {65, 2, {"panel 14"}},
        {80, 0, {}},
    };
    TestPage* p = page(ResultPageSpec());
    // Calls are cleared per case so each case sees only what its own key caused.
    for (const Case& c : cases) {
        host.calls.clear();
        p->Form_KeyDown(c.key, c.shift);
        EXPECT_EQ(host.calls, c.calls) << c.key << " " << c.shift;
    }
    // Page Down without the other page does nothing; with it, it switches pages.
    p->Form_KeyDown(34, 0);
    EXPECT_FALSE(p->parentWidget()->isHidden());
    // Page Up on the input page hides it and shows the result page maximised.
    TestPage* input = page(InputPageSpec());
    input->Form_KeyDown(33, 0);
    EXPECT_TRUE(input->parentWidget()->isHidden());
    EXPECT_FALSE(p->parentWidget()->isHidden());
    EXPECT_TRUE(p->parentWidget()->isMaximized());
    // A key pressed on the page is handled once the event is done.
    host.calls.clear();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(p, &f1);
    // Sending the event does not call anything yet; the handling is queued.
    EXPECT_TRUE(host.calls.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(host.calls, QStringList{"help"});
}

TEST_F(PageTest, KeysThatComeDueWhileThePagePrintsAreNotRun)
{
    TestPage* p = page(ResultPageSpec());
    // Esc arrives just before the printing's first yield, which runs due timers.
    bool sent = false;
    // The hook runs at every yield; the sent flag makes it send Esc only once.
    SetDoEventsHook([&] {
        if (sent)
            return;
        sent = true;
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(p, &esc);
    });
    host.calls.clear();
    p->DRUCKEN();
    // The hook is removed before the queue is drained, so processEvents runs only what was already
    // pending.
    SetDoEventsHook(nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sent);
    // The Esc that came during printing is dropped, not just delayed.
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(PageTest, ScrollBarRedrawsItsTable)
{
    TestPage* p = page(ResultPageSpec());
    p->BILD(12, 0, 0, 0);
    VScrollBar* bar = p->vscBILD(12);
    ASSERT_TRUE(bar->Visible());   // 13 rows do not fit
    p->drawn.clear();
    // Moving the bar to its end redraws only the table; 12 of the 13 rows fit, so rows 1 to 12 are
    // shown.
    bar->setValue(10000);
    EXPECT_EQ(p->drawn, (std::vector<Call>{{12, 0, 0, 0}}));
    EXPECT_EQ(p->TABELLE12->EEZ(), 1);
    EXPECT_EQ(p->TABELLE12->ELZ(), 12);
}

TEST_F(PageTest, RightClickOnTheDiagramOpensItsDialog)
{
    TestPage* p = page(ResultPageSpec());
    for (bool confirm : {false, true}) {
        p->drawn.clear();
        // The single-shot timer fires inside the modal dialog's own event loop, which the right
        // click below starts.
        QTimer::singleShot(0, [confirm] {
            auto* dialog = qobject_cast<frmKONTEXT11*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            (confirm ? dialog->cmdOK : dialog->cmdABBRECHEN)->click();
        });
        // press returns only after the timer has clicked a button and the dialog has closed.
        press(&p->picBILD(11), QPointF(50, 50), Qt::RightButton);
        // Confirmed: the diagram and the legend are redrawn, and the mark is cleared.
        const std::vector<Call> redrawn = confirm ? std::vector<Call>{{11, 0, 0, 0}, {18, 0, 0, 0}} : std::vector<Call>{};
        EXPECT_EQ(p->drawn, redrawn);
        // The Tag is empty after both Cancel and OK.
        EXPECT_EQ(p->Tag, QString());
    }
}

TEST_F(PageTest, CrossCursorShowsSectionCoordinates)
{
    // The German locale gives the comma in the tooltip's numbers.
    const LocaleScope german(German());
    // The G0 row for object 11 sets both MX and MY to 0.5; the expected tooltip below is the
    // position in millimetres times these values, 10 x 0.5 = 5 and 20 x 0.5 = 10.
    project.exec(QStringLiteral("INSERT INTO G0 (ID, IDOBJEKT, OX, OY, RL, RR, RO, RU, XMIN, XMAX, YMIN, YMAX, MX, MY) "
                                "VALUES (7, 11, 1, -1, 0, 0, 0, 0, 0, 124, 0, 115, 0.5, 0.5)"));
    TestPage* p = page(ResultPageSpec());
    p->diagram = true;
    p->BILD(11, 0, 0, 0);
    PictureBox& pic = p->picBILD(11);
    const double perMm = pic.pixelsPerUnitX();
    const QPointF at(10 * perMm, 20 * perMm);   // 10 mm, 20 mm
    // Before the cross is switched on, moving the mouse shows no tooltip.
    press(&pic, at, Qt::NoButton, QEvent::MouseMove);
    EXPECT_EQ(pic.toolTip(), QString());
    press(&pic, at, Qt::LeftButton);
    EXPECT_EQ(pic.cursor().shape(), Qt::CrossCursor);
    press(&pic, at, Qt::NoButton, QEvent::MouseMove);
    EXPECT_EQ(pic.toolTip(), QStringLiteral("x = 5,00; z = 10,00"));
    // A second left click switches the cross off again.
    press(&pic, at, Qt::LeftButton);
    EXPECT_NE(pic.cursor().shape(), Qt::CrossCursor);
    press(&pic, at, Qt::NoButton, QEvent::MouseMove);
    EXPECT_EQ(pic.toolTip(), QString());
    // While the hourglass shows, a click never switches the cross on.
    SetMousePointer(11);
    press(&pic, at, Qt::LeftButton);
    // The pointer is set back before the check, so the later tests start without the hourglass.
    SetMousePointer(0);
    EXPECT_NE(pic.cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(project.dialogs().shown.empty());
}

TEST_F(PageTest, ClickOnTheFreeAreaOpensThePageContext)
{
    // The context dialog is not modal, so it is found among the visible top-level windows.
    const auto contextShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmKONTEXT*>(w) && w->isVisible())
                return static_cast<frmKONTEXT*>(w);
        return static_cast<frmKONTEXT*>(nullptr);
    };
    TestPage* p = page(ResultPageSpec());
    p->BOKFS = false;
    // A click on an area is no click on the page.
    press(p, p->picBILD(12).geometry().center(), Qt::LeftButton, QEvent::MouseButtonRelease);
    EXPECT_EQ(contextShown(), nullptr);
    press(p, QPoint(5, 5), Qt::LeftButton, QEvent::MouseButtonRelease);
    frmKONTEXT* dialog = contextShown();
    ASSERT_NE(dialog, nullptr);
    // The check boxes mirror the page's flags: BOKF is still on, BOKFS was switched off above.
    EXPECT_EQ(CheckValue(*dialog->chkBOKF), 1);
    EXPECT_EQ(CheckValue(*dialog->chkBOKFS), 0);
}

TEST_F(PageTest, ActivationHidesTheSpareStatusPanel)
{
    TestPage* first = page(ResultPageSpec());
    page(InputPageSpec());
    host.calls.clear();
    // Activating the first page's sub-window, with a second page open, reports panel 14 as hidden.
    host.mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    EXPECT_EQ(host.calls, QStringList{"panel 14 hidden"});
}

TEST_F(PageTest, HeaderAndTableOnThePageAsAPersonSeesIt)
{
    TestPage* p = page(ResultPageSpec());
    p->Kopffusszeile(0);
    p->BILD(12, 0, 0, 0);
    const QImage shot = p->grab().toImage();
    const double dpi = p->Surface().pixelsPerInchY();
    // Millimetres go through twips to pixels, the way the table area is placed on the form.
    const auto at = [&](double mm) { return mm * TwipsPerMm / TwipsPerPixel; };   // placed as twips
    // The title 15 mm in and 7.5 mm down, the project at the right, the editor at the bottom.
    const QRect title = inkBox(shot, QRect(QPoint(px(14, dpi), px(7, dpi)), QPoint(px(60, dpi), px(16, dpi))));
    ASSERT_FALSE(title.isNull());
    EXPECT_NEAR(title.left(), px(15, dpi), 3);
    const double right = host.ScaleWidth() / 15 - px(15, dpi);   // the client area's right margin
    // The window for the project name reaches 120 pixels left of the right margin and 5 pixels
    // beyond it.
    const QRect project = inkBox(shot, QRect(QPoint(int(right) - 120, px(7, dpi)), QPoint(int(right) + 5, px(16, dpi))));
    ASSERT_FALSE(project.isNull());
    EXPECT_NEAR(project.right(), right, 3);
    const double bottom = host.ScaleHeight() / 15 - px(7.5, dpi);
    // The editor line is looked for in the 12 pixels above the margin 7.5 mm from the bottom.
    EXPECT_FALSE(inkBox(shot, QRect(QPoint(px(15, dpi), int(bottom) - 12), QPoint(px(50, dpi), int(bottom)))).isNull());
    // The table's frame in its area, and its first row.
    const QPoint table(int(at(137)), int(at(37)));
    EXPECT_TRUE(inked(shot, table.x() + px(1, dpi), table.y() + px(20, dpi))
                || inked(shot, table.x() + px(1, dpi) - 1, table.y() + px(20, dpi)));
    // The first row's text lies between 2 and 9 mm across and 12 and 15 mm down inside the area.
    EXPECT_FALSE(inkBox(shot, QRect(table + QPoint(px(2, dpi), px(12, dpi)), table + QPoint(px(9, dpi), px(15, dpi))))
                     .isNull());
    EXPECT_TRUE(p->vscBILD(12)->isVisible());
}

TEST_F(PageTest, LoadingAdvancesTheStartWindowsBar)
{
    std::vector<float> values;
    project.ctx().pgbBERECHNEN = [&](float v) { values.push_back(v); };
    // The subclass only makes progress callable from the test.
    struct Loading : TestPage {
        using TestPage::TestPage;
        void load()
        {
            progress(15);
            progress(100);
        }
    };
    Loading p(host, ResultPageSpec());
    p.load();
    // Each progress value reaches the start window's bar in the order it was given.
    EXPECT_EQ(values, (std::vector<float>{15, 100}));
}
