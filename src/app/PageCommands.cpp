/*
 * Runs the evaluate-menu commands and the page-button commands of the main window. Each command is
 * a sequence of steps handed to a Guard inside Guarded, titled with the menu caption. When Guarded
 * reports an incomplete run, the command restores the window, progress bar and pointer itself. The
 * page commands share an order: PageCommandBegins records the page in front, disables the window
 * and shows the bar, then LoadPage builds or reuses a hidden page, then FinishProgress and
 * ShowPage run, then PageCommandEnds disables the File menu, which SeitenSchliessen enables again.
 */
#include "PageCommands.h"
#include "Pictures.h"
#include "frmMAIN.h"
#include "calc/clsBERECHNEN.h"
#include "pages/common/PageForm.h"
#include "pages/common/PageList.h"
#include "pages/common/frmANZEIGEN.h"
#include "pages/input/mdiESEITE1.h"
#include "pages/result/mdiSEITE1.h"
#include "platform/database/Ado.h"
#include "platform/runtime/App.h"
#include "platform/files/Documents.h"
#include "platform/dialogs/ErrorGuard.h"
#include "platform/files/FileOps.h"
#include "platform/surfaces/PictureDocument.h"
#include "platform/surfaces/PrinterSurface.h"
#include "platform/surfaces/ScreenCopy.h"
#include "platform/runtime/Yield.h"
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The page forms of the evaluate commands.
using PageMaker = PageForm* (*)(PageHost&);
// Only these two names can be built by LoadPage; any other name that is not already loaded is an
// error.
const std::pair<const char*, PageMaker> kPageForms[] = {
    {"mdiESEITE1", [](PageHost& host) -> PageForm* { return new mdiESEITE1(host); }},
    {"mdiSEITE1", [](PageHost& host) -> PageForm* { return new mdiSEITE1(host); }},
};

PageMaker PageMakerOf(const QString& name)
{
    for (const auto& [form, make] : kPageForms)
        if (name == QLatin1String(form))
            return make;
    return nullptr;
}

// The record's result row, by its ID.
QString ResultRowQuery(int32_t id)
{
    // The ID is written into the query text through SqlNumber rather than bound as a parameter.
    return QStringLiteral("SELECT [ID],[BONEU] FROM [A1] WHERE [ID]=") + SqlNumber(Variant(id));
}

bool IsTrue(const Variant& v)
{
    // Only a boolean or numeric value counts. A null or text BONEU reads as false, which enables
    // the results command.
    return (v.type() == VarType::Boolean || v.isNumber()) && CBool(v);
}

} // namespace

// ---------------------------------------------------------------- evaluate menu

void PageCommands::mnuAUSWERTEN_Click()
{
    Context& ctx = main_.context();
    QAction* eingabegrafik = main_.Menu(QStringLiteral("mnuEINGABEGRAFIK"));
    QAction* berechnen = main_.Menu(QStringLiteral("mnuBERECHNEN"));
    QAction* neuberechnen = main_.Menu(QStringLiteral("mnuNEUBERECHNEN"));
    const bool complete = Guarded(ctx.dlg(), RoutineBox(main_.Caption(QStringLiteral("mnuAUSWERTEN"))), [&](Guard& g) {
        g.step([&] { SetMousePointer(11); });
        long count = 0;
        int32_t id = 0;
        Recordset rs;
        g.step([&] { rs.Open(QStringLiteral("SELECT [ID],[KEN] FROM [E1] WHERE [AKT]=true"), ctx.cnnX); });
        g.step([&] {
            if (rs.Eof())
                return;
            // The count is read after moving to the last row. The ID is kept only when exactly one
            // record is active.
            rs.MoveLast();
            count = rs.RecordCount();
            if (count == 1)
                id = CLng(rs.Fields(QStringLiteral("ID")).Value());
        });
        g.step([&] { rs.Close(); });
        // With no active record, or with several, all three page commands are disabled.
        if (count != 1) {
            for (QAction* item : {eingabegrafik, berechnen, neuberechnen})
                g.step([&] { item->setEnabled(false); });
        } else {
            g.step([&] { eingabegrafik->setEnabled(true); });
            Recordset a1;
            g.step([&] { a1.Open(ResultRowQuery(id), ctx.cnnX); });
            // A record without a result row gets one with BONEU true, as a record never calculated
            // has it, so the results command starts disabled for it.
            if (g.test([&] { return a1.Eof(); })) {
                g.step([&] { a1.AddNew(); });
                g.step([&] { a1.Fields(QStringLiteral("ID")) = Variant(id); });
                g.step([&] { a1.Fields(QStringLiteral("BONEU")) = Variant(true); });
                g.step([&] { a1.Update(); });
            }
            // The results command is enabled only while BONEU is false, which a completed
            // recalculation sets.
            g.step([&] { berechnen->setEnabled(!IsTrue(a1.Fields(QStringLiteral("BONEU")).Value())); });
            g.step([&] { a1.Close(); });
            g.step([&] { neuberechnen->setEnabled(true); });
        }
        g.step([&] { SetMousePointer(0); });
    });
    // The last step may not have run, so the pointer is reset here.
    if (!complete)
        SetMousePointer(0);
}

void PageCommands::mnuEINGABEGRAFIK_Click()
{
    const QString name = QStringLiteral("mdiESEITE1");
    const QString title = main_.Caption(QStringLiteral("mnuEINGABEGRAFIK"));
    const bool complete = Guarded(main_.context().dlg(), RoutineBox(title), [&](Guard& g) {
        g.step([&] { SetMousePointer(11); });
        PageCommandBegins(g);
        PageForm* page = nullptr;
        // The page is loaded hidden, and the bar is finished before the window is enabled and the
        // page is shown.
        g.step([&] { page = LoadPage(name); });
        FinishProgress(g);
        g.step([&] { main_.setEnabled(true); });
        g.step([&] { DoEvents(); });
        g.step([&] { ShowPage(page); });
        g.step([&] { PageButtons(); });
        PageCommandEnds(g);
    });
    if (!complete)
        PageCommandFailed();
}

void PageCommands::mnuBERECHNEN_Click()
{
    const QString title = main_.Caption(QStringLiteral("mnuBERECHNEN"));
    const bool complete = Guarded(main_.context().dlg(), RoutineBox(title), [&](Guard& g) {
        g.step([&] { SetMousePointer(11); });
        PageCommandBegins(g);
        g.step([&] { DoEvents(); });
        PageForm* page = nullptr;
        // Here the bar is finished only after the results page is shown.
        g.step([&] { page = LoadPage(QStringLiteral("mdiSEITE1")); });
        g.step([&] { DoEvents(); });
        g.step([&] { main_.setEnabled(true); });
        g.step([&] { ShowPage(page); });
        g.step([&] { PageButtons(); });
        FinishProgress(g);
        PageCommandEnds(g);
    });
    if (!complete)
        PageCommandFailed();
}

void PageCommands::mnuNEUBERECHNEN_Click()
{
    Context& ctx = main_.context();
    const QString title = main_.Caption(QStringLiteral("mnuNEUBERECHNEN"));
    const bool complete = Guarded(ctx.dlg(), RoutineBox(title), [&](Guard& g) {
        PageCommandBegins(g);
        int32_t id = 0;
        {
            Recordset active;
            g.step([&] {
                // Takes the first active record by KEN. The evaluate menu enables this command
                // only when exactly one record is active.
                active.Open(QStringLiteral("SELECT [ID],[KEN] FROM [E1] WHERE [AKT]=true ORDER BY [KEN]"), ctx.cnnX);
            });
            g.step([&] { id = CLng(active.Fields(QStringLiteral("ID")).Value()); });
            g.step([&] { active.Close(); });
        }
        // The record's result row is made anew with the flag of new results; this
        // cursor stays on it until the page is shown.
        Recordset a1;
        g.step([&] { a1.Open(ResultRowQuery(id), ctx.cnnX); });
        // Any old result row is deleted and a new one is added with BONEU true, so a calculation
        // that fails leaves the record marked as having new results.
        g.step([&] {
            if (a1.Eof())
                return;
            a1.MoveFirst();
            a1.Delete();
        });
        g.step([&] { a1.AddNew(); });
        g.step([&] { a1.Fields(QStringLiteral("ID")) = Variant(id); });
        g.step([&] { a1.Fields(QStringLiteral("BONEU")) = Variant(true); });
        g.step([&] { a1.Update(); });
        g.step([&] { DoEvents(); });
        g.step([&] { SetMousePointer(11); });
        bool calculated = false;
        {
            std::unique_ptr<clsBERECHNEN> calculation;
            g.step([&] { calculation = std::make_unique<clsBERECHNEN>(ctx); });
            // A failed calculation brings back the previous page and leaves the lambda; the A1 row
            // keeps BONEU true.
            g.step([&] { calculated = calculation && calculation->BERECHNUNG(); });
            if (!calculated) {
                g.step([&] { PageCommandFailed(); });
                return;
            }
            g.step([&] { DoEvents(); });
            // The page is built while the flag still says new: it starts from the default layout.
            PageForm* page = nullptr;
            g.step([&] { page = LoadPage(QStringLiteral("mdiSEITE1")); });
            // The calculation object is released once the page has been built from its results.
            calculation.reset();
            g.step([&] { DoEvents(); });
            g.step([&] { main_.setEnabled(true); });
            g.step([&] { ShowPage(page); });
        }
        g.step([&] { DoEvents(); });
        g.step([&] { PageButtons(); });
        // BONEU is cleared only after the page is shown, through the cursor kept open since the
        // row was made. This enables the results command at the next opening of the evaluate menu.
        g.step([&] { a1.Fields(QStringLiteral("BONEU")) = Variant(false); });
        g.step([&] { a1.Update(); });
        g.step([&] { a1.Close(); });
        FinishProgress(g);
        PageCommandEnds(g);
    });
    if (!complete)
        PageCommandFailed();
}

void PageCommands::PageCommandBegins(Guard& g)
{
    // The bar is on the start window: it comes to the front for the load, while the
    // window can still be activated, and the page built takes its place.
    g.step([&] {
        // qobject_cast gives null when the form in front is not a page, such as the start window;
        // a failure then brings back no page.
        vorherigeSeite_ = qobject_cast<PageForm*>(main_.ActiveForm());
        main_.StartWindowToFront();
    });
    g.step([&] { main_.setEnabled(false); });
    g.step([&] { main_.AUTOSTART().pgbBERECHNEN->setVisible(true); });
}

void PageCommands::PageCommandFailed()
{
    // Runs outside the Guard, after Guarded has returned false, to undo what PageCommandBegins
    // set.
    main_.setEnabled(true);
    main_.AUTOSTART().pgbBERECHNEN->setVisible(false);
    // No page was built: the page that was in front comes back.
    if (vorherigeSeite_)
        ShowPage(vorherigeSeite_);
    SetMousePointer(0);
}

void PageCommands::PageCommandEnds(Guard& g)
{
    g.step([&] { main_.MarkChanged(); });
    // The File menu stays disabled while pages are open; SeitenSchliessen enables it again.
    g.step([&] { main_.Menu(QStringLiteral("mnuDATEI"))->setEnabled(false); });
    g.step([&] { SetMousePointer(0); });
}

void PageCommands::ShowPage(PageForm* page)
{
    // A page that could not be loaded arrives here as null and is reported as an unset object.
    if (!page)
        throw VbError(VbErr::ObjectNotSet);
    ShowMaximized(page);
}

PageForm* PageCommands::LoadPage(const QString& name)
{
    // A page already among the forms is returned as it is, without being built again or running
    // Form_Load again.
    for (QWidget* form : main_.Forms())
        if (form->objectName() == name)
            return qobject_cast<PageForm*>(form);
    const PageMaker make = PageMakerOf(name);
    if (!make)
        throw VbError(VbErr::ObjectNotSet);
    PageForm* page = make(main_);
    // Loaded hidden: the command shows it once it is built.
    QMdiSubWindow* sub = main_.mdiArea->addSubWindow(page);
    sub->setObjectName(name + QStringLiteral("_Window"));
    sub->setWindowIcon(SuiteIcon());
    sub->hide();
    // Form_Load runs after the sub window is added, so the page already sits in the MDI area while
    // it builds.
    page->Form_Load();
    return page;
}

void PageCommands::PageButtons()
{
    // Panels 10 to 13 and 15 are shown raised as page buttons, and panel 14 is left as it is.
    // SeitenSchliessen hides panels 10 through 15.
    for (int n : {10, 11, 12, 13, 15}) {
        main_.stbMAIN->Panels(n).SetVisible(true);
        main_.stbMAIN->Panels(n).SetBevel(PanelBevel::Raised);
    }
}

void PageCommands::FinishProgress(Guard& g)
{
    QProgressBar* bar = main_.AUTOSTART().pgbBERECHNEN;
    // The bar is set full, and the events are run so that it is painted. It then stays for
    // pagePause_ before it is hidden and set back to 0 for the next command.
    g.step([&] { bar->setValue(100); });
    g.step([&] { DoEvents(); });
    g.step([&] { Sleep(pagePause_); });
    g.step([&] { bar->setVisible(false); });
    g.step([&] { bar->setValue(0); });
}

// ---------------------------------------------------------------- page buttons

void PageCommands::SeitenAnzeigen(Guard& g)
{
    g.step([&] { frmANZEIGEN::instance(main_).Show(); });
}

void PageCommands::SeitenDrucken(Guard& g)
{
    const Context& ctx = main_.context();
    const QList<QWidget*> pages = PageList(main_);
    const int N = int(pages.size());
    if (N == 0)
        return;   // no page to print: the command ends without a word
    // With a form that is no page in front the range starts at the first page.
    const int A = std::max(ActivePageNumber(pages, main_.ActiveForm()), 1);
    PrintRangeRequest dialog;
    dialog.printer = &main_.Printer().printer();
    dialog.Min = 1;
    dialog.Max = N;
    dialog.FromPage = A;
    dialog.ToPage = A;
    // A file is proposed in the project's folder, named after the project and the record.
    QString record = main_.stbMAIN->Panels(6).text();
    record.replace(QLatin1Char('/'), QLatin1Char('_'));
    dialog.fileName = ctx.PROJEKTSPFAD + QLatin1Char('/') + ctx.PROJEKT + QLatin1Char('/') + ctx.PROJEKT
                      + (record == QLatin1String("-") ? QString() : QLatin1Char('_') + record) + QStringLiteral(".pdf");
    g.step([&] {
        // Cancelling throws DialogCancelled, which ends the command before the pointer changes.
        if (!ctx.dlg().ShowPrinter(dialog))
            throw VbError(VbErr::DialogCancelled);
    });
    g.step([&] { SetMousePointer(11); });
    // All pages kept and collated: the whole list; any other choice: the pages given.
    const bool alle = dialog.allPages && dialog.collate;
    // The range is clamped to 1..N. With FromPage 0 and ToPage 7 on three pages, pages 1 to 3 are
    // printed.
    const int von = std::max(alle ? dialog.Min : dialog.FromPage, 1);
    const int bis = std::min(alle ? dialog.Max : dialog.ToPage, N);
    // A QPointer turns null when its page is deleted while printing runs, and dynamic_cast of null
    // gives null, so such a page is passed over.
    std::vector<QPointer<QWidget>> bereich;
    for (int n = von; n <= bis; ++n)
        bereich.emplace_back(pages[n - 1]);
    // One document for all pages printed: one job on a printer, one file of sheets.
    PrintRun run(main_.Printer());
    for (const QPointer<QWidget>& page : bereich)
        g.step([&] {
            if (auto* form = dynamic_cast<PageForm*>(page.data()))
                form->DRUCKEN();
        });
    g.step([&] { run.End(); });
    g.step([&] { SetMousePointer(0); });
}

void PageCommands::Bildschirmkopie(Guard& g)
{
    const Context& ctx = main_.context();
    QString pfad;
    g.step([&] {
        // Images go into a JPG folder under the folder named by panel 2, which is made when it is
        // missing.
        pfad = ctx.PROJEKTSPFAD + QLatin1Char('/') + main_.stbMAIN->Panels(2).text() + QStringLiteral("/JPG");
    });
    g.step([&] {
        if (!FolderExists(pfad))
            CreateFolder(pfad);
    });
    pfad += QLatin1Char('/');
    // The default name is panel 6's text followed by "-1"; the box shows it with the path and
    // ".bmp".
    const QString vorgabe = main_.stbMAIN->Panels(6).text() + QStringLiteral("-1");
    QString name;
    g.step([&] {
        name = ctx.dlg().InputBox(QString::fromUtf8("Bitte bestätigen oder ändern Sie den Dateinamen. Vorgabe: ") + pfad
                                      + vorgabe + QStringLiteral(".bmp"),
                                  QStringLiteral("KOPIE"), vorgabe);
    });
    // An empty answer ends the command before the pointer is changed, so nothing needs resetting.
    if (name.isEmpty())
        return;
    g.step([&] { SetMousePointer(11); });
    QImage bild;
    g.step([&] { bild = PrintScreen(main_); });
    g.step([&] { DoEvents(); });
    g.step([&] { SaveBitmap(bild, pfad + name + QStringLiteral(".bmp")); });
    g.step([&] { DoEvents(); });
    g.step([&] { SetMousePointer(0); });
}

void PageCommands::SeiteNachWord(Guard& g)
{
    g.step([&] { SetMousePointer(11); });
    std::vector<NamedPicture> bilder;
    QString name = App::Title();
    g.step([&] {
        QWidget* form = main_.ActiveForm();
        if (!form)
            return;   // nothing in front: an empty document
        // The document is named after the program title and the page's object name. Only the
        // visible picture boxes of a page form are taken, each with its name.
        name += QLatin1Char('-') + form->objectName();
        if (auto* page = dynamic_cast<PageForm*>(form))
            for (PictureBox* box : page->PictureBoxes())
                if (!box->isHidden())
                    bilder.push_back({box->objectName(), box->Image()});
    });
    QString dokument;
    g.step([&] { dokument = WritePictureDocument(name, bilder); });
    // An empty path means no document was written, so nothing is opened.
    if (!dokument.isEmpty())
        g.step([&] { OpenHandedOverDocument(dokument, main_.OpenerBox(main_.stbMAIN->Panels(13).text())); });
    g.step([&] { SetMousePointer(0); });
}

void PageCommands::SeitenSchliessen(Guard& g)
{
    g.step([&] { SetMousePointer(11); });
    for (QWidget* form : main_.Forms()) {
        // Only forms inside an MDI sub window are closed, and the start window mdiAUTOSTART always
        // stays.
        auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        // Out of the area at once, deleted once the event is done with: the command
        // may have come from a key on the page itself.
        if (sub && form->objectName() != QLatin1String("mdiAUTOSTART"))
            g.step([&] {
                main_.mdiArea->removeSubWindow(sub);
                sub->deleteLater();
            });
    }
    g.step([&] { main_.StartWindowToFront(); });
    // All page panels 10 through 15 are hidden, and the File and Extras menus are enabled again.
    for (int n = 10; n <= 15; ++n)
        g.step([&] { main_.stbMAIN->Panels(n).SetVisible(false); });
    g.step([&] { main_.Menu(QStringLiteral("mnuDATEI"))->setEnabled(true); });
    g.step([&] { main_.Menu(QStringLiteral("mnuEXTRAS"))->setEnabled(true); });
    g.step([&] { SetMousePointer(0); });
}
