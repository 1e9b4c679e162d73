// The page chooser, the page context dialog and the diagram context dialog as widgets
// on the offscreen platform, with pages on a main-window stand-in.
#include "PageFixture.h"
#include "pages/common/frmANZEIGEN.h"
#include "pages/common/frmKONTEXT.h"
#include "pages/common/frmKONTEXT11.h"
#include "data/clsDATEN.h"
#include "platform/runtime/Colors.h"
#include "platform/dialogs/Controls.h"
#include "platform/runtime/Locale.h"
#include "platform/runtime/Yield.h"
#include "support/TestHelpers.h"
#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

// Builds on HostedPages, whose host, project and page() every test here uses; the two helpers
// below judge a page only by the subwindow frame around it.
class DialogTest : public HostedPages {
protected:
    // The result page loaded first, then the input page; the result page active.
    std::pair<TestPage*, TestPage*> bothPages()
    {
        TestPage* result = page(ResultPageSpec());
        TestPage* input = page(InputPageSpec());
        // The result page's subwindow is made active explicitly, so the chooser and the context
        // dialogs opened afterwards find it as the active page.
        host.mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(result->parentWidget()));
        // Returned input first, though it is loaded second, so callers unpack the pair as [input,
        // result].
        return {input, result};
    }
    // Both read the page's parent widget, the QMdiSubWindow it sits in, so a page counts as hidden
    // or maximized by what that frame does.
    static bool shown(QWidget* form) { return !form->parentWidget()->isHidden(); }
    static bool maximized(QWidget* form) { return form->parentWidget()->isMaximized(); }
};

// ---------------------------------------------------------------- page chooser

TEST_F(DialogTest, ChooserListsThePagesInPageOrderAndShowsTheChosenOne)
{
    const auto [input, result] = bothPages();
    // The chooser comes from instance(host) and is parented to the host, unlike the page context
    // dialog further down, which has no parent.
    frmANZEIGEN& chooser = frmANZEIGEN::instance(host);
    EXPECT_EQ(chooser.parentWidget(), &host);
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Anzeigen"));
    // The second label holds the number of pages loaded: two here.
    EXPECT_EQ(chooser.lblSEITEN[1]->text(), QStringLiteral("2"));
    EXPECT_EQ(chooser.txtSEITE->text(), QStringLiteral("2"));   // the result page is page 2
    // A single character, so only page numbers 1 to 9 can be typed into the field.
    EXPECT_EQ(chooser.txtSEITE->maxLength(), 1);
    chooser.txtSEITE->setText(QStringLiteral("1"));
    // OK shows page 1 maximized and hides the result page without unloading it.
    chooser.cmdOK->click();
    EXPECT_TRUE(shown(input));
    EXPECT_TRUE(maximized(input));
    EXPECT_FALSE(shown(result));
    EXPECT_EQ(host.Forms().size(), 2);   // hidden, still loaded
    // Loaded again, it lists the hidden page as well.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmANZEIGEN::instance(host).lblSEITEN[1]->text(), QStringLiteral("2"));
}

TEST_F(DialogTest, ChooserFieldBecomesAPageNumber)
{
    bothPages();
    frmANZEIGEN& chooser = frmANZEIGEN::instance(host);
    // Show() puts focus on the field with its number selected, so typing replaces it.
    chooser.Show();
    EXPECT_EQ(chooser.focusWidget(), chooser.txtSEITE);
    EXPECT_EQ(chooser.txtSEITE->selectedText(), QStringLiteral("2"));
    // At the lower right of the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Left edge at the screen width less one and a half frame widths, top at the screen height
    // less two frame heights; a 1920 by 1080 screen and a 200 by 100 frame give (1620, 880).
    EXPECT_EQ(chooser.frameGeometry().left(), screen.width() - qRound(1.5 * chooser.frameGeometry().width()));
    EXPECT_EQ(chooser.frameGeometry().top(), screen.height() - 2 * chooser.frameGeometry().height());
    struct Case { const char* typed; const char* number; };
    // Above the count, "5" becomes the last page, 2; zero, a letter, a sign or nothing becomes 1;
    // a valid "2" stays as it is.
    for (const Case c : {Case{"5", "2"}, Case{"0", "1"}, Case{"a", "1"}, Case{"-", "1"}, Case{"", "1"}, Case{"2", "2"}}) {
        chooser.txtSEITE->setText(QString::fromUtf8(c.typed));
        // A focus-out event sent straight to the field runs its leave handling without moving
        // focus anywhere.
        QFocusEvent leave(QEvent::FocusOut);
        QCoreApplication::sendEvent(chooser.txtSEITE, &leave);
        EXPECT_EQ(chooser.txtSEITE->text(), QString::fromUtf8(c.number)) << c.typed;
    }
}

TEST_F(DialogTest, ChooserWithoutPagesOrWithoutAPageActive)
{
    // No page: count 0, OK closes and changes nothing.
    {
        frmANZEIGEN& chooser = frmANZEIGEN::instance(host);
        EXPECT_EQ(chooser.lblSEITEN[1]->text(), QStringLiteral("0"));
        chooser.cmdOK->click();
        // With nothing to show, OK only hides the chooser.
        EXPECT_FALSE(chooser.isVisible());
    }
    // The empty chooser is deleted here, so the chooser below is loaded with the pages present.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The start window active: the field stays empty; OK shows page 1.
    const auto [input, result] = bothPages();
    // The input page is hidden so that OK has to bring it back.
    HideForm(input);
    auto* start = new QWidget;
    // A plain widget named mdiAUTOSTART, loaded last, stands for the start window as the active
    // form; being no page, it gives the field no number.
    start->setObjectName(QStringLiteral("mdiAUTOSTART"));
    host.load(start);
    frmANZEIGEN& chooser = frmANZEIGEN::instance(host);
    EXPECT_EQ(chooser.txtSEITE->text(), QString());
    chooser.cmdOK->click();
    EXPECT_TRUE(shown(input));
    EXPECT_FALSE(shown(result));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // No active form at all.
    host.noActiveForm = true;
    EXPECT_EQ(frmANZEIGEN::instance(host).txtSEITE->text(), QString());
}

TEST_F(DialogTest, ChooserSkipsAPageUnloadedWhileItIsOpen)
{
    const auto [input, result] = bothPages();
    frmANZEIGEN& chooser = frmANZEIGEN::instance(host);
    // Deleting the subwindow unloads the input page after the chooser has already counted both
    // pages.
    delete input->parentWidget();
    chooser.txtSEITE->setText(QStringLiteral("2"));
    chooser.cmdOK->click();
    // Page 2 is still found and shown, so the page gone since the chooser opened does not break
    // the lookup.
    EXPECT_TRUE(shown(result));
}

TEST_F(DialogTest, ChooserAndPageContextInEnglish)
{
    // SPRACHE 1 gives the English texts; 3, set further down, gives the German ones.
    project.ctx().SPRACHE = 1;
    frmANZEIGEN& chooser = frmANZEIGEN::instance(host);
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Show"));
    EXPECT_EQ(chooser.lblSEITEN[0]->text(), QStringLiteral("Available Pages:"));
    EXPECT_EQ(chooser.lblSEITE->text(), QStringLiteral("Show Page Nr.: "));
    // The labels are wide enough for their texts, and stay clear of the field.
    for (QLabel* label : {chooser.lblSEITEN[0], chooser.lblSEITE}) {
        // Each label's size hint must fit inside its geometry, so the longer English texts are not
        // clipped.
        EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
        EXPECT_LE(label->sizeHint().height(), label->height()) << label->text().toStdString();
    }
    EXPECT_LT(chooser.lblSEITE->geometry().right(), chooser.txtSEITE->geometry().left());
    EXPECT_EQ(chooser.cmdABBRECHEN->text(), QStringLiteral("Cancel"));
    frmKONTEXT& context = frmKONTEXT::instance(host);
    EXPECT_EQ(context.windowTitle(), QStringLiteral("context menue of page"));
    EXPECT_EQ(context.fraSKALEN->title(), QStringLiteral("page layout"));
    EXPECT_EQ(context.cmdFARBEN[0]->text(), QStringLiteral("color of page"));
    EXPECT_EQ(context.cmdFARBEN[1]->text(), QStringLiteral("color of pictureboxes"));
    EXPECT_EQ(context.chkBOKF->text(), QStringLiteral("draw head and foot line "));
    EXPECT_EQ(context.chkBOKFS->text(), QStringLiteral("draw page numbering "));
    EXPECT_EQ(context.cmdABBRECHEN->text(), QStringLiteral("Cancel"));
    // The dialogs take the language when they are loaded, so the change shows only after both are
    // closed and loaded again.
    project.ctx().SPRACHE = 3;
    context.close();
    chooser.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmKONTEXT::instance(host).chkBOKF->text(), QString::fromUtf8("Kopf / Fußzeile darstellen"));
    EXPECT_EQ(frmANZEIGEN::instance(host).lblSEITE->text(), QStringLiteral("Anzeigen: "));
}

// ---------------------------------------------------------------- page context dialog

TEST_F(DialogTest, PageContextChecksFollowTheHeaderSwitch)
{
    frmKONTEXT& dialog = frmKONTEXT::instance(host);
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    // The tags carry the settings the dialog starts from; Show() turns "1" or "0" into the check
    // values.
    SetTag(*dialog.chkBOKF, QStringLiteral("1"));
    SetTag(*dialog.chkBOKFS, QStringLiteral("1"));
    dialog.Show();
    EXPECT_EQ(CheckValue(*dialog.chkBOKF), 1);
    EXPECT_EQ(CheckValue(*dialog.chkBOKFS), 1);
    // At 96 dots per inch, 20 mm is 75.6 pixels, rounded to 76, and 35 mm is 132.3, rounded to
    // 132.
    EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint(76, 132));   // 20 and 35 mm
    // Unticking the header also unticks the numbering and disables it; ticking the header again
    // brings the numbering back ticked and enabled.
    SetCheckValue(*dialog.chkBOKF, 0);
    EXPECT_EQ(CheckValue(*dialog.chkBOKFS), 0);
    EXPECT_FALSE(dialog.chkBOKFS->isEnabled());
    SetCheckValue(*dialog.chkBOKF, 1);
    EXPECT_EQ(CheckValue(*dialog.chkBOKFS), 1);
    EXPECT_TRUE(dialog.chkBOKFS->isEnabled());
    SetTag(*dialog.chkBOKF, QStringLiteral("0"));
    SetTag(*dialog.chkBOKFS, QStringLiteral("0"));
    // Show() reads the tags anew, so the "0" tags override the checks left from before.
    dialog.Show();
    EXPECT_EQ(CheckValue(*dialog.chkBOKF), 0);
    EXPECT_EQ(CheckValue(*dialog.chkBOKFS), 0);
    EXPECT_FALSE(dialog.chkBOKFS->isEnabled());
}

TEST_F(DialogTest, PageContextOkHandsTheSettingsToTheActivePage)
{
    TestPage* p = page(ResultPageSpec());
    // Area 11 keeps its colour while area 12 turns yellow, so the preset checked below has to come
    // from area 11.
    p->picBILD(12).setBackColor(LongFromColor(QColor(Qt::yellow)));   // not the first area
    // A click on the page opens its context dialog, the instance fetched next.
    p->Form_Click();
    frmKONTEXT& dialog = frmKONTEXT::instance(host);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.cdlFARBEN[0].Color, p->BackColor());
    EXPECT_EQ(dialog.cdlFARBEN[1].Color, p->picBILD(11).BackColor());
    // A colour chosen for the areas; the header unticked takes the numbering with it.
    const QColor green(0, 128, 0);
    project.dialogs().colorAnswers = {green};
    dialog.cmdFARBEN[1]->click();
    ASSERT_EQ(project.dialogs().shown.size(), 1u);
    EXPECT_EQ(project.dialogs().shown[0].box.title, QStringLiteral("Pictureboxfarben"));
    dialog.chkBOKF->click();
    // Earlier draws are cleared so that only the redraws made by OK are compared.
    p->drawn.clear();
    // Kept to show that OK leaves the page colour alone when only the area colour was chosen.
    const int32_t page = p->BackColor();
    dialog.cmdOK->click();
    EXPECT_FALSE(p->BOKF);
    EXPECT_FALSE(p->BOKFS);
    EXPECT_EQ(p->BackColor(), page);
    for (int nr : {11, 12, 18})
        EXPECT_EQ(p->picBILD(int16_t(nr)).BackColor(), LongFromColor(green)) << nr;
    // Each area is redrawn once after OK, in the order 11, 12, 18, with zero arguments.
    EXPECT_EQ(p->drawn, (std::vector<TestPage::Call>{{11, 0, 0, 0}, {12, 0, 0, 0}, {18, 0, 0, 0}}));
    EXPECT_FALSE(dialog.isVisible());
    // After OK the mouse pointer is back at 0.
    EXPECT_EQ(MousePointer(), 0);
}

TEST_F(DialogTest, PageContextCancelAndOkWithoutAPage)
{
    TestPage* p = page(ResultPageSpec());
    p->Form_Click();
    // instance(host) returns the dialog Form_Click has already opened, so the click lands on that
    // one.
    frmKONTEXT::instance(host).chkBOKF->click();
    p->drawn.clear();
    frmKONTEXT::instance(host).cmdABBRECHEN->click();
    // Cancel hands nothing to the page: no redraw, and the header stays on although its box was
    // unticked.
    EXPECT_TRUE(p->drawn.empty());
    EXPECT_TRUE(p->BOKF);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Esc unloads it as well.
    p->Form_Click();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Esc sent to a child control reaches the dialog and closes it.
    QCoreApplication::sendEvent(frmKONTEXT::instance(host).chkBOKF, &esc);
    EXPECT_FALSE(frmKONTEXT::instance(host).isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The pages closed while the dialog stayed open: OK closes it and calls nothing.
    p->Form_Click();
    frmKONTEXT& dialog = frmKONTEXT::instance(host);
    // The only page is unloaded and the start window becomes the active form while the dialog is
    // still open.
    delete p->parentWidget();
    auto* start = new QWidget;
    start->setObjectName(QStringLiteral("mdiAUTOSTART"));
    host.load(start);
    // With no page to hand the settings to, OK only closes the dialog and resets the pointer.
    dialog.cmdOK->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(MousePointer(), 0);
}

// ---------------------------------------------------------------- diagram context dialog

class DiagramDialogTest : public DialogTest {
protected:
    // Every column of the row with ID 7 and object 11, as text, with nulls as "Null", so two
    // snapshots compare the whole row at once.
    QStringList row()
    {
        QStringList values;
        Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM G0 WHERE ID = 7 AND IDOBJEKT = 11"), project.cnnX());
        for (; !rs.Eof(); rs.MoveNext())
            for (int i = 0; i < rs.FieldCount(); ++i)
                values << (rs.Fields(i).Value().isNull() ? QStringLiteral("Null") : CStr(rs.Fields(i).Value()));
        rs.Close();
        return values;
    }
    float column(const char* name)
    {
        // Read as a Single, so comparisons with float literals are exact for the values these
        // tests store.
        return CSng(project.scalar(QStringLiteral("SELECT %1 FROM G0 WHERE ID = 7 AND IDOBJEKT = 11")
                                       .arg(QLatin1String(name))));
    }
    void storeRow(const QString& values)
    {
        // OX 1 and OY -1 are fixed; the values given fill XMIN, XMAX, YMIN, YMAX, MX, MY and MSP
        // in that order.
        project.exec(QStringLiteral("INSERT INTO G0 (ID, IDOBJEKT, OX, OY, XMIN, XMAX, YMIN, YMAX, MX, MY, MSP) "
                                    "VALUES (7, 11, 1, -1, %1)").arg(values));
    }
    static void select(QComboBox& list, const char* entry)
    {
        // The entry is chosen by its text; an entry that is not in the list gives index -1, which
        // leaves nothing selected.
        SetListIndex(list, int(list.findText(QString::fromUtf8(entry))));
    }
};

TEST_F(DiagramDialogTest, ListsOfBoundsAndRanges)
{
    TestPage* p = page(InputPageSpec());
    frmKONTEXT11 dialog(host, *p);
    // Both bound lists have 65 entries and both range lists 42; the ranges skip some values, such
    // as 7 and 29.
    EXPECT_EQ(ListCount(*dialog.cboXMIN), 65);
    EXPECT_EQ(ListCount(*dialog.cboYMIN), 65);
    EXPECT_EQ(ListCount(*dialog.cboXDIFF), 42);
    EXPECT_EQ(ListCount(*dialog.cboYDIFF), 42);
    for (const char* absent : {"7", "29"})
        EXPECT_EQ(dialog.cboXDIFF->findText(QLatin1String(absent)), -1);
    struct Case { QComboBox* list; const char* entry; int index; };
    // From -10 to 20 the bounds step by one: index 18 is -10, 28 is 0 and 48 is 20, so 31 of the
    // 65 entries lie in that stretch.
    for (const Case c : {Case{dialog.cboXMIN, "-100", 0}, Case{dialog.cboXMIN, "-10", 18}, Case{dialog.cboXMIN, "0", 28},
                         Case{dialog.cboXMIN, "20", 48}, Case{dialog.cboYMIN, "100", 64},
                         Case{dialog.cboXDIFF, "25", 23}, Case{dialog.cboXDIFF, "40", 29},
                         Case{dialog.cboYDIFF, "200", 41}})
        EXPECT_EQ(List(*c.list, c.index), QLatin1String(c.entry));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Kontextmenü Diagramm"));
    QFont bold = QApplication::font();   // wide enough for its title in a title bar
    bold.setBold(true);
    // Bold, because a title bar draws its title bold; the 100 pixels leave room for the title
    // bar's buttons.
    EXPECT_GE(dialog.width(), QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + 100);
    EXPECT_EQ(dialog.lblDEX->text(), QString::fromUtf8("Δ"));
    // Not editable: only listed entries can be chosen, so a stored value that is not in the list
    // shows as no selection.
    EXPECT_FALSE(dialog.cboXMIN->isEditable());
}

TEST_F(DiagramDialogTest, PresetFromTheStoredRow)
{
    // XMIN -10 and XMAX 30 give a range of 40, YMIN 0 and YMAX 25 a range of 25; MSP is 5.
    storeRow(QStringLiteral("-10, 30, 0, 25, 0.2, 0.2, 5"));
    const auto [input, result] = bothPages();
    frmKONTEXT11 dialog(host, *result);
    // BOSEITE1 is set because the result page is loaded; with it the scale frame is shown.
    EXPECT_TRUE(dialog.BOSEITE1);
    EXPECT_FALSE(dialog.fraMSP->isHidden());
    EXPECT_EQ(ListIndex(*dialog.cboXDIFF), 29);   // "40"
    EXPECT_EQ(ListIndex(*dialog.cboXMIN), 18);    // "-10"
    EXPECT_EQ(ListIndex(*dialog.cboYDIFF), 23);   // "25"
    EXPECT_EQ(ListIndex(*dialog.cboYMIN), 28);    // "0"
    // The field shows ten times the stored scale: a stored 5 shows as 50.
    EXPECT_EQ(dialog.txtMSP->text(), QStringLiteral("50"));
    EXPECT_EQ(dialog.parentWidget(), &host);
    dialog.show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // At 60 % of the screen width and 10 % of its height; a 1920 by 1080 screen gives (1152, 108).
    EXPECT_EQ(dialog.pos(), QPoint(qRound(0.6 * screen.width()), qRound(0.1 * screen.height())));
}

TEST_F(DiagramDialogTest, OkWritesTheRowAndMarksThePageThatOpenedIt)
{
    storeRow(QStringLiteral("-10, 30, 0, 25, 0.2, 0.2, 5"));
    const auto [input, result] = bothPages();
    // Opened from the input page while the result page is loaded: the scale is shown,
    // and the input page is the one marked.
    frmKONTEXT11 dialog(host, *input);
    select(*dialog.cboXMIN, "-19");
    select(*dialog.cboXDIFF, "28");
    select(*dialog.cboYMIN, "2");
    select(*dialog.cboYDIFF, "12");
    dialog.txtMSP->setText(QStringLiteral("75"));
    dialog.cmdOK->click();
    // MX and MY are written as 0, although the stored row held 0.2 for both.
    EXPECT_EQ(column("MX"), 0.0f);
    EXPECT_EQ(column("MY"), 0.0f);
    EXPECT_EQ(column("XMIN"), -19.0f);
    // Upper bounds are the lower bound plus the range: -19 + 28 = 9 and 2 + 12 = 14; the 75 typed
    // is stored as a tenth, 7.5.
    EXPECT_EQ(column("XMAX"), 9.0f);
    EXPECT_EQ(column("YMIN"), 2.0f);
    EXPECT_EQ(column("YMAX"), 14.0f);
    EXPECT_EQ(column("MSP"), 7.5f);
    // Tag "OK" marks the page the dialog was opened from; the result page's tag stays empty.
    EXPECT_EQ(input->Tag, QStringLiteral("OK"));
    EXPECT_EQ(result->Tag, QString());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.DATENG0, nullptr);   // the view is released with the dialog's unload
}

TEST_F(DiagramDialogTest, OnlyTheInputPageLoaded)
{
    storeRow(QStringLiteral("-10, 30, 0, 25, 0.2, 0.2, 0.5"));
    TestPage* input = page(InputPageSpec());
    frmKONTEXT11 dialog(host, *input);
    EXPECT_FALSE(dialog.BOSEITE1);
    // Without the result page the scale frame is hidden and its field left empty.
    EXPECT_TRUE(dialog.fraMSP->isHidden());
    EXPECT_EQ(dialog.txtMSP->text(), QString());
    dialog.txtMSP->setText(QStringLiteral("75"));
    dialog.cmdOK->click();
    EXPECT_EQ(column("MSP"), 0.5f);   // neither read nor written
    // The bounds are written unchanged: -10 plus the preset range 40 gives 30 again.
    EXPECT_EQ(column("XMAX"), 30.0f);
    EXPECT_EQ(input->Tag, QStringLiteral("OK"));
}

TEST_F(DiagramDialogTest, PressureScaleText)
{
    struct Case { QLocale locale; const char* stored; const char* shown; const char* typed; float saved; };
    const Case cases[] = {
        {German(), "0.5", "5", "7,5", 0.75f},
        {German(), "0.75", "7,5", " 12 ", 1.2f},
        {German(), "0", "0", "0", 0.0f},   // as shown: kept, though no scale one may type
        {English(), "0.25", "2.5", "12.5", 1.25f},
    };
    for (const Case& c : cases) {
        // The locale holds for this case only and decides the decimal sign the field shows and
        // accepts.
        const LocaleScope scope(c.locale);
        // The row is removed first, so storeRow can insert this case's row afresh.
        project.exec(QStringLiteral("DELETE FROM G0"));
        storeRow(QStringLiteral("0, 10, 0, 10, 1, 1, ") + QLatin1String(c.stored));
        const auto [input, result] = bothPages();
        frmKONTEXT11 dialog(host, *result);
        // The stored scale is shown ten times larger with the locale's decimal sign: 0.75 shows as
        // "7,5" in German.
        EXPECT_EQ(dialog.txtMSP->text(), QString::fromUtf8(c.shown));
        dialog.txtMSP->setText(QString::fromUtf8(c.typed));
        dialog.cmdOK->click();
        EXPECT_EQ(column("MSP"), c.saved) << c.typed;
        // Both pages are unloaded so the next case loads them anew.
        delete input->parentWidget();
        delete result->parentWidget();
    }
}

// Whatever is typed into the scale and confirmed with Enter: a scale that is no positive
// number a Single holds is refused with the value check's box, the dialog stays open at
// the field, and nothing of it is written, the axes neither. (From the input-graphic
// page of the running program: the application's tests.)
TEST_F(DiagramDialogTest, ScaleRefusesWhatIsNoScaleAndWritesNothing)
{
    storeRow(QStringLiteral("-10, 30, 0, 25, 0.2, 0.2, 5"));
    // A snapshot of the whole row, compared after every case.
    const QStringList before = row();
    TestPage* result = bothPages().second;
    const QString noNumber = QString::fromUtf8("Eingegeber Wert ist kein gültiges Zahlenformat!");
    const QString outside = QString::fromUtf8("Zahlenwert außerhalb der vorgegeben Schranken:\r\n"
                                              "Minimum: 0,01, Maximum: 3,402823E+37");
    struct Case {
        QString typed, box;
    };
    const Case cases[] = {
        {QStringLiteral("1e40"), noNumber},
        {QStringLiteral("-1e40"), noNumber},
        {QStringLiteral("1E-50"), noNumber},   // a Single would hold it as 0
        {QStringLiteral("abc"), noNumber},
        {QStringLiteral("1.5"), noNumber},     // under a German locale no number
        {QStringLiteral("0"), outside},
        {QStringLiteral("-1"), outside},
        {QStringLiteral("0,001"), outside},    // would show and stand as 0
        {QString(), noNumber},
        {QStringLiteral("   "), noNumber},
        {QString(10000, QLatin1Char('9')), noNumber},
        {QString(QChar(0)), noNumber},        // the field takes no NUL: it stays empty
        {QStringLiteral("'; DROP TABLE E1; --"), noNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.left(20).toStdString());
        // Each case starts with no recorded requests and one OK queued to answer its box.
        project.dialogs().shown.clear();
        project.dialogs().msgAnswers = {MsgResult::OK};
        frmKONTEXT11 dialog(host, *result);
        dialog.show();
        // A bound is changed as well, so the unchanged row also shows that the axes are not
        // written.
        select(*dialog.cboXMIN, "-19");
        // Select all and Delete empty the field before the keys are typed.
        QTest::keyClick(dialog.txtMSP, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog.txtMSP, Qt::Key_Delete);
        // The text is typed key by key, so the field's own input handling applies, as with "the
        // field takes no NUL".
        TypeKeys(dialog.txtMSP, c.typed);
        // Return confirms the dialog, which runs the value check on the scale.
        QTest::keyClick(dialog.txtMSP, Qt::Key_Return);
        const std::vector<MsgBoxRequest> boxes = project.dialogs().boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_EQ(boxes[0].title, QString::fromUtf8("Spannungsmaßstab"));
        EXPECT_EQ(boxes[0].buttons, MsgButtons::OK);
        EXPECT_EQ(boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.txtMSP);
        EXPECT_EQ(row(), before);
        EXPECT_EQ(result->Tag, QString());
    }
    // E1 still counts one row after the last case.
    EXPECT_EQ(project.scalar(QStringLiteral("SELECT COUNT(*) FROM E1")), Variant(int32_t(1)));
}

TEST_F(DiagramDialogTest, CancelWritesNothing)
{
    storeRow(QStringLiteral("-10, 30, 0, 25, 0.2, 0.2, 5"));
    const QStringList before = row();
    const auto [input, result] = bothPages();
    // The three ways of leaving: the cancel button, Esc on a control, and closing the window.
    for (int way = 0; way < 3; ++way) {
        frmKONTEXT11 dialog(host, *result);
        select(*dialog.cboXMIN, "-19");
        dialog.txtMSP->setText(QStringLiteral("75"));
        dialog.show();
        if (way == 0) {
            dialog.cmdABBRECHEN->click();
        } else if (way == 1) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(dialog.cboXMIN, &esc);
        } else {
            dialog.close();
        }
        EXPECT_FALSE(dialog.isVisible()) << way;
        // Every way of leaving releases the view, as OK does.
        EXPECT_EQ(dialog.DATENG0, nullptr) << way;
    }
    // None of the three ways wrote the changed bound or scale.
    EXPECT_EQ(row(), before);
    EXPECT_EQ(result->Tag, QString());
    EXPECT_EQ(input->Tag, QString());
}

TEST_F(DiagramDialogTest, ValuesThatAreNoEntriesAreKept)
{
    // A range of 12.5 is no entry: its list stays without a selection, and OK keeps it.
    storeRow(QStringLiteral("-10, 2.5, 1.5, 21.5, 0.2, 0.2, 5"));
    TestPage* input = page(InputPageSpec());
    {
        frmKONTEXT11 dialog(host, *input);
        EXPECT_EQ(ListIndex(*dialog.cboXDIFF), -1);
        EXPECT_EQ(ListIndex(*dialog.cboXMIN), 18);
        EXPECT_EQ(ListIndex(*dialog.cboYMIN), -1);   // 1.5
        EXPECT_EQ(ListIndex(*dialog.cboYDIFF), 18);  // 20
        // The new lower bound keeps the stored range: -9 + 12.5 = 3.5.
        select(*dialog.cboXMIN, "-9");
        dialog.cmdOK->click();
    }
    EXPECT_EQ(column("XMIN"), -9.0f);
    EXPECT_EQ(column("XMAX"), 3.5f);
    EXPECT_EQ(column("YMIN"), 1.5f);
    EXPECT_EQ(column("YMAX"), 21.5f);

    // Without a row: "0" preset as lower bound, no range; OK makes the row.
    project.exec(QStringLiteral("DELETE FROM G0"));
    frmKONTEXT11 dialog(host, *input);
    EXPECT_EQ(ComboText(*dialog.cboXMIN), QStringLiteral("0"));
    EXPECT_EQ(ComboText(*dialog.cboYMIN), QStringLiteral("0"));
    EXPECT_EQ(ListIndex(*dialog.cboXDIFF), -1);
    EXPECT_EQ(ListIndex(*dialog.cboYDIFF), -1);
    // With the lower bounds at 0, only the x range is chosen: XMAX becomes 0 + 40 = 40, while
    // YMAX, with no range chosen, is stored as 0.
    select(*dialog.cboXDIFF, "40");
    dialog.cmdOK->click();
    EXPECT_EQ(project.scalar(QStringLiteral("SELECT COUNT(*) FROM G0 WHERE ID = 7 AND IDOBJEKT = 11")),
              Variant(int32_t(1)));
    EXPECT_EQ(column("XMAX"), 40.0f);
    EXPECT_EQ(column("YMAX"), 0.0f);
}

} // namespace
