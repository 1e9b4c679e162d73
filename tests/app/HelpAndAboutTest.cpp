// The "?" menu's gate, the help request, the documents and the about box.
#include "AppFixture.h"
#include "platform/runtime/App.h"
#include "app/clsADRESSE.h"
#include "app/frmINFO.h"
#include "platform/files/Documents.h"
#include "platform/files/FileOps.h"
#include "platform/runtime/LateReport.h"
#include "platform/runtime/Yield.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>
#include <QTimer>

// The help handed to the desktop, as the real dialog service does.
class DesktopHelp : public ScriptedDialogService {
public:
    // The request is first recorded by the scripted service, so `dialogs->shown` sees it, and then
    // the help file goes to the document opener with the same failure callback, so a failure the
    // opener reports later reaches the box of the command that asked.
    void ShowHelp(const QString& helpFile, int context, const OpenerFailed& failed) override
    {
        ScriptedDialogService::ShowHelp(helpFile, context, failed);
        OpenDocument(helpFile, failed);
    }
};

// SetUp removes the three documents from the program folder, so each test starts without them and
// creates with Touch only those it needs; TearDown clears the opener hook, whose lambdas in the
// tests capture their locals by reference.
class HelpTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        for (const char* name : {"TREMOL.html", "TREMOL.odt", "TREMOL_H.odt"})
            QFile::remove(suite->programFolder() + QLatin1Char('/') + QLatin1String(name));
    }
    void TearDown() override
    {
        SetDocumentOpenerHook(nullptr);
        AppFixture::TearDown();
    }
    void Touch(const char* name)
    {
        // Creates the file, or truncates it, to one byte; the tests need only that a file exists
        // at the name.
        QFile f(suite->programFolder() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    bool Enabled(const char* item) const { return main->Menu(QLatin1String(item))->isEnabled(); }
};

TEST_F(HelpTest, MenuGateFollowsTheFilesAtEachOpening)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    // Before the first opening everything is enabled, as stored.
    EXPECT_TRUE(Enabled("mnuREADME"));

    // With only the HTML help present, Hilfe is enabled, ReadMe and Hinweise are not, and Info is
    // enabled regardless of the files.
    Touch("TREMOL.html");
    main->mnuFRAGEZEICHEN_Click();
    EXPECT_TRUE(Enabled("mnuHILFE"));
    EXPECT_FALSE(Enabled("mnuREADME"));
    EXPECT_FALSE(Enabled("mnuHINWEISE"));
    EXPECT_TRUE(Enabled("mnuINFO"));

    // Adding TREMOL.odt enables ReadMe alone, so ReadMe follows that file and Hinweise another.
    Touch("TREMOL.odt");
    main->mnuFRAGEZEICHEN_Click();
    EXPECT_TRUE(Enabled("mnuREADME"));
    EXPECT_FALSE(Enabled("mnuHINWEISE"));

    // The menu runs the gate when it opens.
    QFile::remove(suite->programFolder() + QStringLiteral("/TREMOL.html"));
    // Emitting aboutToShow directly tests the menu's connection to the gate without showing the
    // menu; the HTML file just removed now disables Hilfe.
    emit main->Menu(QStringLiteral("mnuFRAGEZEICHEN"))->menu()->aboutToShow();
    EXPECT_FALSE(Enabled("mnuHILFE"));
}

TEST_F(HelpTest, HelpOpensTheHelpFileWithTheActiveControlsContext)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    main->mnuFRAGEZEICHEN_Click();
    // With no help file, Hilfe is disabled, yet calling its handler still issues the request.
    ASSERT_FALSE(Enabled("mnuHILFE"));   // the request does not depend on the item

    // The start window sets no context, so the request carries context 0, and the mouse pointer is
    // back at 0 afterwards.
    main->mnuHILFE_Click();   // the start window, no control of its own context
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_EQ(dialogs->shown[0].kind, QStringLiteral("ShowHelp"));
    EXPECT_EQ(dialogs->shown[0].box.helpFile, suite->programFolder() + QStringLiteral("/TREMOL.html"));
    EXPECT_EQ(dialogs->shown[0].helpContext, 0);
    EXPECT_EQ(MousePointer(), 0);

    // A child window whose focused control has its own context number.
    auto* form = new QWidget;
    // The form's own context, 12, is what the request should carry once its control loses focus.
    form->setProperty("HelpContextID", 12);
    auto* edit = new QLineEdit(form);
    edit->setProperty("HelpContextID", 77);
    // The sub window takes the form, so the fixture's teardown of the main window also disposes of
    // it.
    QMdiSubWindow* sub = main->mdiArea->addSubWindow(form);
    sub->show();
    main->mdiArea->setActiveSubWindow(sub);
    edit->setFocus();
    // The focused control's context, 77, wins over its form's 12.
    main->mnuHILFE_Click();
    EXPECT_EQ(dialogs->shown.back().helpContext, 77);
    edit->clearFocus();
    form->setFocus();
    main->mnuHILFE_Click();
    EXPECT_EQ(dialogs->shown.back().helpContext, 12);
}

TEST_F(HelpTest, DocumentsOpenOrShowTheErrorBox)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    QStringList opened;
    // The hook records each path and reports success, so no desktop opener runs.
    SetDocumentOpenerHook([&](const QString& path) {
        opened << path;
        return true;
    });

    dialogs->msgAnswers = {MsgResult::Cancel};
    // The pointer is set to 1 first, so the check below shows that the handler resets it even when
    // the document is missing.
    SetMousePointer(1);
    main->mnuREADME_Click();   // missing document
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // A missing document gives error 53, in a box titled with the menu and its item.
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("VB-Error: 53")));
    EXPECT_EQ(boxes[0].title, QStringLiteral("?/ReadMe"));
    EXPECT_EQ(MousePointer(), 0);
    EXPECT_TRUE(opened.isEmpty());

    dialogs->msgAnswers = {MsgResult::Cancel};
    main->mnuHINWEISE_Click();
    EXPECT_EQ(Boxes().back().title, QStringLiteral("?/Hinweise"));

    // Once the file exists, its full path goes to the opener and no box appears.
    Touch("TREMOL_H.odt");
    dialogs->shown.clear();
    main->mnuHINWEISE_Click();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(opened, QStringList{suite->programFolder() + QStringLiteral("/TREMOL_H.odt")});
    EXPECT_EQ(MousePointer(), 0);

    // A document no application accepts.
    SetDocumentOpenerHook([](const QString&) { return false; });
    dialogs->msgAnswers = {MsgResult::Cancel};
    main->mnuHINWEISE_Click();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].text.startsWith(QStringLiteral("VB-Error: 429")));
}

TEST_F(HelpTest, HelpThatNothingOpensShowsTheErrorBox)
{
    // A desktop with no program for the help file.
    class NoHelpViewer : public ScriptedDialogService {
    public:
        void ShowHelp(const QString& helpFile, int context, const OpenerFailed& failed) override
        {
            ScriptedDialogService::ShowHelp(helpFile, context, failed);
            // The throw comes after the request is recorded, so the handler must turn it into its
            // own box.
            throw VbError(VbErr::CannotCreateObject);
        }
    };
    // Set before Start, so the started window uses this service.
    dialogs = std::make_shared<NoHelpViewer>();
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    dialogs->msgAnswers = {MsgResult::OK};

    main->mnuHILFE_Click();

    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("?/Hilfe"));
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("VB-Error: 429\n")));
    EXPECT_EQ(MousePointer(), 0);
}

// The desktop's opener needs seconds to find that no program takes a file: the
// commands return at once, and its failure is told whenever it comes, in the box of
// the command that asked.
TEST_F(HelpTest, OpenerThatFailsLateIsToldInTheCommandsBox)
{
    dialogs = std::make_shared<DesktopHelp>();
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Touch("TREMOL.html");
    Touch("TREMOL.odt");
    // The opener script holds each opener until release and then ends with a failure.
    const FakeDesktopOpener desktop("hold; exit 3");
    QElapsedTimer t;
    t.start();
    main->mnuHILFE_Click();
    main->mnuREADME_Click();
    // The commands returned while the openers ran: nothing waited for them (and, a hang
    // guard, nothing waited long).
    EXPECT_LT(t.elapsed(), 10000);
    // No opener has ended yet, so no failure has been told and the commands did not wait for one.
    EXPECT_TRUE(desktop.ended().empty());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(MousePointer(), 0);

    dialogs->msgAnswers = {MsgResult::OK, MsgResult::OK};
    desktop.release();
    // The two failures come in no fixed order, so the titles are sorted before they are compared.
    ASSERT_TRUE(WaitFor([&] { return Boxes().size() == 2; }, 20000));
    QStringList titles;
    for (const MsgBoxRequest& box : Boxes()) {
        titles << box.title;
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("VB-Error: 429\n"))) << box.text.toStdString();
        EXPECT_EQ(box.buttons, MsgButtons::OK);
    }
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"?/Hilfe", "?/ReadMe"}));
}

// A failure that comes while a command runs waits until the command has returned:
// told inside its yield or under its modal dialog, the box would hold the command's
// transaction and the working copy's lock until answered.
TEST_F(HelpTest, LateFailureIsToldOnlyWhenNoCommandRuns)
{
    dialogs = std::make_shared<DesktopHelp>();
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Touch("TREMOL.html");
    const FakeDesktopOpener desktop("exit 3");
    dialogs->msgAnswers = {MsgResult::OK, MsgResult::OK};
    // A failure has come once its report is queued or its box has been shown.
    const auto failureCame = [&] { return ReportsWaiting() > 0 || !Boxes().empty(); };

    // A command that yields: the failure comes in one of its yields and waits.
    main->mnuHILFE_Click();
    QElapsedTimer t;
    t.start();
    while (!failureCame() && t.elapsed() < 20000) {
        DoEvents();
        QThread::msleep(5);
    }
    ASSERT_TRUE(failureCame());
    // The further DoEvents rounds show that a queued report is not told while DoEvents runs.
    for (int i = 0; i < 20; ++i) {
        DoEvents();
        QThread::msleep(5);
    }
    EXPECT_TRUE(Boxes().empty());
    ASSERT_TRUE(WaitFor([&] { return Boxes().size() == 1; }, 10000));   // the command has returned
    EXPECT_EQ(Boxes()[0].title, QStringLiteral("?/Hilfe"));
    EXPECT_EQ(ReportsWaiting(), 0);

    // A command's modal dialog: the failure waits until it is closed.
    main->mnuHILFE_Click();
    bool toldUnderTheDialog = true;
    // The timer fires inside the modal event loop that mnuINFO_Click opens; it waits there for the
    // failure, notes whether a second box was shown under the dialog, and then closes the dialog.
    QTimer::singleShot(0, [&] {
        auto* info = qobject_cast<frmINFO*>(QApplication::activeModalWidget());
        ASSERT_NE(info, nullptr);
        WaitFor([&] { return ReportsWaiting() > 0 || Boxes().size() > 1; }, 20000);
        toldUnderTheDialog = Boxes().size() > 1;
        info->cmdSCHLIESSEN->click();
    });
    main->mnuINFO_Click();
    EXPECT_FALSE(toldUnderTheDialog);
    ASSERT_TRUE(WaitFor([&] { return Boxes().size() == 2; }, 10000));
    EXPECT_TRUE(Boxes()[1].text.startsWith(QStringLiteral("VB-Error: 429\n")));
}

TEST(AboutBox, DevelopersLineIsCutAfterACommaFromPosition50)
{
    // Builds a string of x of the given length, with commas at the given 1-based positions.
    const auto line = [](int length, std::initializer_list<int> commas) {
        QString d(length, QLatin1Char('x'));
        for (int p : commas)
            d[p - 1] = QLatin1Char(',');
        return d;
    };
    EXPECT_EQ(Entwicklerzeile(line(50, {20})), line(50, {20}));
    // With commas at 20 and 55, the first comma from position 50 on is at 55, so the line is cut
    // after it: 55 characters and " ...".
    EXPECT_EQ(Entwicklerzeile(line(60, {20, 55})), line(60, {20, 55}).left(55) + QStringLiteral(" ..."));
    // With its only comma at 20, before position 50, the 60-character line is kept whole.
    EXPECT_EQ(Entwicklerzeile(line(60, {20})), line(60, {20}));
    // A comma exactly at 50 already counts: 51 characters become the first 50 and " ...".
    EXPECT_EQ(Entwicklerzeile(line(51, {50})), line(51, {50}).left(50) + QStringLiteral(" ..."));
    EXPECT_EQ(Entwicklerzeile(line(60, {49})), line(60, {49}));
}

TEST(AboutBox, InstitutionLinesFollowTheLanguage)
{
    int sprache = 1;
    // The language is read through the callback at each call, so one object answers for each value
    // the test sets.
    const clsADRESSE adresse([&] { return sprache; });
    const QString en[] = {adresse.FIRMA1(), adresse.FIRMA2(), adresse.PLZ()};
    sprache = 3;
    const QString de[] = {adresse.FIRMA1(), adresse.FIRMA2(), adresse.PLZ()};
    sprache = 2;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(en[i].isEmpty());
        EXPECT_FALSE(de[i].isEmpty());
        EXPECT_NE(en[i], de[i]);
    }
    // Language 2 gives empty institution lines, while the street stays the same in every language.
    EXPECT_EQ(adresse.FIRMA1(), QString());
    EXPECT_EQ(adresse.FIRMA2(), QString());
    EXPECT_EQ(adresse.PLZ(), QString());
    EXPECT_FALSE(adresse.STR().isEmpty());   // the same in every language
}

TEST(AboutBox, TextsInBothLanguagesRepeatTheStartWindow)
{
    // Language 1 is English and 3 is German.
    for (const int sprache : {1, 3}) {
        SCOPED_TRACE(sprache);
        const bool english = sprache == 1;
        mdiAUTOSTART start(sprache);
        start.Form_Load(12000, 8000);
        ScriptedDialogService dialogs;
        frmINFO info(sprache, start, dialogs, nullptr);
        const clsADRESSE adresse([&] { return sprache; });

        // Building the about box shows no dialog of its own.
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_EQ(info.windowTitle(), english ? QStringLiteral("Info of TREMOL") : QStringLiteral("Info zu TREMOL"));
        EXPECT_EQ(info.cmdSCHLIESSEN->text(), english ? QStringLiteral("Done") : QStringLiteral("Schließen"));
        EXPECT_TRUE(info.cmdSCHLIESSEN->isDefault());
        EXPECT_EQ(info.lblINFO[0]->text(), QStringLiteral("Stratega"));
        EXPECT_EQ(info.lblINFO[1]->text(), QStringLiteral("Tremola"));
        EXPECT_EQ(info.lblINFO[2]->text(), QString());
        EXPECT_EQ(info.lblINFO[3]->text(), QStringLiteral("(TREMOL.exe)"));
        EXPECT_EQ(info.lblINFO[4]->text(), english ? QStringLiteral("Version March 2003") : QStringLiteral("Version März 2003"));
        EXPECT_EQ(info.lblINFO[5]->text(), App::LegalCopyright());
        // The developers' line goes through the same cut as the test above.
        EXPECT_EQ(info.lblINFO[6]->text(), (english ? QStringLiteral("Program developed by: ")
                                                    : QStringLiteral("Programmentwicklung: "))
                                               + Entwicklerzeile(App::LegalTrademarks()));
        EXPECT_EQ(info.lblPALO[0]->text(), adresse.FIRMA1());
        EXPECT_EQ(info.lblPALO[2]->text(), adresse.PLZ() + QStringLiteral(", ") + adresse.STR());
        EXPECT_EQ(info.lblPALO[3]->text(), (english ? QStringLiteral("Head of Found.: ") : QStringLiteral("Vorsitzender: "))
                                               + adresse.VORSITZ());
        EXPECT_EQ(info.lblPALO[4]->text(), (english ? QStringLiteral("Phone: ") : QStringLiteral("Telefon: ")) + adresse.TEL());
        EXPECT_EQ(info.lblPALO[5]->text(), QStringLiteral("Fax: ") + adresse.FAX());
        EXPECT_EQ(info.lblPALO[7]->text(), QStringLiteral("Internet: ") + adresse.URL());
        EXPECT_EQ(info.size(), QSize(597, 486));
    }
}

TEST_F(HelpTest, InfoShowsTheAboutBoxModallyOverTheMainWindow)
{
    LocaleScope locale(English());
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    QString title;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        // If no modal about box is found, the title stays empty and the checks below fail instead
        // of the test hanging on the dialog.
        if (auto* box = qobject_cast<frmINFO*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            // The box must be modal and a child of the main window, not a free top-level window.
            modal = box->isModal() && box->parentWidget() == main.get();
            box->cmdSCHLIESSEN->click();
        }
    });
    main->mnuINFO_Click();
    EXPECT_EQ(title, QStringLiteral("Info of TREMOL"));
    EXPECT_TRUE(modal);
}
