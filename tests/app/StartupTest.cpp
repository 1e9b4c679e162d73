// Start-up from the frame program's admin row, its refusals, development mode,
// the status panels and the lock against a second running copy.
#include "AppFixture.h"
#include "app/frmMAIN.h"
#include "platform/files/FileOps.h"
#include "platform/files/InstanceLock.h"
#include "setup/SuiteSetup.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <sys/stat.h>

// Each of its tests runs twice, German for false and English for true, through the instantiation
// below.
class RefusalTest : public AppFixture, public ::testing::WithParamInterface<bool> {};
using StartupTest = AppFixture;

TEST_P(RefusalTest, NoAdminRowEndsAtOnceWithOneMessageAndWritesNothing)
{
    const bool english = GetParam();
    LocaleScope locale(english ? English() : German());
    // Deleting every row leaves none for the current user.
    Exec(archive(), QStringLiteral("DELETE FROM [ADMIN]"));
    dialogs->msgAnswers = {MsgResult::OK};

    EXPECT_EQ(Start(), frmMAIN::StartResult::Ended);

    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, english ? QStringLiteral("Program TREMOL can used only via the frame program!")
                                     : QStringLiteral("Programm TREMOL kann nur über das Rahmenprogramm ausgeführt werden!"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("TREMOL"));
    EXPECT_EQ(boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(boxes[0].buttons, MsgButtons::OK);
    // Still 0 rows: the refused start wrote nothing into the archive.
    EXPECT_EQ(CLng(Scalar(archive(), QStringLiteral("SELECT COUNT(*) FROM [ADMIN]"))), 0);
    EXPECT_FALSE(FileExists(workingCopy()));
    EXPECT_FALSE(main->isVisible());
}

// The box names the project from the admin row; the row was reached, so PROG holds the program's
// own name, and the refusal does not hand it back.
TEST_P(RefusalTest, MissingProjectFolderNamesTheProjectAndLeavesProgInTheRow)
{
    const bool english = GetParam();
    LocaleScope locale(english ? English() : German());
    ASSERT_TRUE(QDir(suite->projectsFolder() + QStringLiteral("/TE0000.00")).removeRecursively());
    dialogs->msgAnswers = {MsgResult::OK};

    EXPECT_EQ(Start(), frmMAIN::StartResult::Ended);

    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, english ? QStringLiteral("Project directory TE0000.00 dosn't exist!")
                                     : QStringLiteral("Projektsverzeichnis TE0000.00 existiert nicht!"));
    EXPECT_EQ(Prog(), QStringLiteral("TREMOL"));
    EXPECT_FALSE(FileExists(workingCopy()));
}

// What lies in place of the project folder is named as it is: a named pipe or a file at its
// name, and a name in the admin row that is no UTF-8 text (another program wrote it), shown
// with its bytes rather than garbled. Only where nothing lies there does it "not exist".
TEST_F(StartupTest, WhatLiesInPlaceOfTheProjectFolderIsNamedAsItIs)
{
    // Computed on each call, since every case makes a new suite.
    const auto folder = [&] { return suite->projectsFolder() + QStringLiteral("/TE0000.00"); };
    // Removes the example project folder so something else can be put at its name.
    const auto away = [&] { ASSERT_TRUE(QDir(folder()).removeRecursively()); };
    const QString unusable = QStringLiteral("Projektsverzeichnis TE0000.00 kann nicht benutzt werden:\r\n");
    const struct {
        const char* name;
        std::function<void()> plant;
        std::function<QString()> box;
    } cases[] = {
        {"a named pipe",
         [&] {
             away();
             ASSERT_EQ(::mkfifo(QFile::encodeName(folder()).constData(), 0666), 0);
         },
         [&] { return unusable + folder() + QStringLiteral(": Das ist kein Ordner, sondern eine benannte Pipe."); }},
        {"a file",
         [&] {
             away();
             // Opening for writing creates an empty regular file at the folder's name; it is
             // closed when file leaves the lambda.
             QFile file(folder());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         [&] { return unusable + folder() + QStringLiteral(": Das ist kein Ordner, sondern eine Datei."); }},
        {"a name that is no UTF-8 text",
         [&] {
             // The folder is made under a name given as raw bytes rather than through a QString.
             ASSERT_EQ(::mkdir((QFile::encodeName(suite->projectsFolder())
                                + "/TE\xe4"
                                  "0000.00")
                                   .constData(),
                               0777),
                       0);
             // The blob literal cast to TEXT puts raw bytes into PROJEKT, unconverted, as a
             // program not writing UTF-8 would.
             Exec(archive(), QStringLiteral("UPDATE [ADMIN] SET [PROJEKT]=CAST(X'5445E4303030302E3030' AS TEXT)"));
         },
         [] {
             // The name is shown with its bytes escaped in \x notation rather than garbled.
             return QStringLiteral(
                 "Projektsverzeichnis TE\\xE40000.00 kann nicht benutzt werden:\r\nSein Name ist "
                 "kein UTF-8-Text; nur unter einem solchen Namen erreicht das Programm einen Ordner.");
         }},
        {"nothing", away, [] { return QStringLiteral("Projektsverzeichnis TE0000.00 existiert nicht!"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main.reset();
        dialogs->shown.clear();
        // The old suite is destroyed before the new one is made, so the pipe, file or folder of
        // the previous case does not carry over.
        suite.reset();
        suite = std::make_unique<TempSuite>();
        c.plant();
        dialogs->msgAnswers = {MsgResult::OK};
        EXPECT_EQ(Start(), frmMAIN::StartResult::Ended);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box());
        EXPECT_FALSE(FileExists(workingCopy()));
    }
}

// A project whose path is longer than SQLite takes a file's name (512 bytes) is started and
// saved as any other: its databases are reached through their folders held.
TEST_F(StartupTest, AProjectPathLongerThanSqliteTakesIsStartedAndSaved)
{
    // Folder names of 200, 200 and 100 characters: with separators and /TE0000.00/TREMOL.mdb that
    // is 523 bytes before the projects folder is counted, over the 512 guarded below.
    const QString deep = suite->projectsFolder() + QLatin1Char('/') + QString(200, QLatin1Char('a')) + QLatin1Char('/')
                         + QString(200, QLatin1Char('b')) + QLatin1Char('/') + QString(100, QLatin1Char('c'));
    const QString project = deep + QStringLiteral("/TE0000.00/TREMOL.mdb");
    ASSERT_GT(QFile::encodeName(project).size(), 512);
    ASSERT_TRUE(QDir().mkpath(ParentFolder(project)));
    ASSERT_TRUE(QFile::copy(projectDb(), project));
    // deep is quoted by SqlQuoted and put in place of the one '?', so the UPDATE holds it as a
    // literal.
    Exec(archive(), QStringLiteral("UPDATE [ADMIN] SET [PROJEKTSPFAD]=?").replace(QLatin1Char('?'), SqlQuoted(deep)));
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    // A change in the working copy, saved by mnuSPEICHERN_Click; the check reads KOM from the
    // database at the long path.
    main->cnnX()->Execute(QStringLiteral("UPDATE [E1] SET [KOM]='tief' WHERE [KEN]='Beispiel'"));
    main->MarkChanged();
    main->mnuSPEICHERN_Click();
    // On failure the first box's text is printed with the message.
    EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? std::string() : Boxes()[0].text.toStdString());
    EXPECT_EQ(CStr(Scalar(project, QStringLiteral("SELECT [KOM] FROM [E1] WHERE [KEN]='Beispiel'"))),
              QStringLiteral("tief"));
}

TEST_P(RefusalTest, MissingTemplateAsksForReinstallation)
{
    const bool english = GetParam();
    LocaleScope locale(english ? English() : German());
    // Deleting the empty template from the program folder refuses the start with the
    // reinstallation message, while PROG keeps the program's own name.
    DeleteFile(suite->programFolder() + QStringLiteral("/TREMOL.mdb"));
    dialogs->msgAnswers = {MsgResult::OK};

    EXPECT_EQ(Start(), frmMAIN::StartResult::Ended);

    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, english ? QStringLiteral("The empty database TREMOL.mdb dosn't exist!\r\n"
                                                      "Stratega has to be installed again!")
                                     : QStringLiteral("Die leere Datenbank TREMOL.mdb existiert nicht!\r\n"
                                                      "Stratega muß neu installiert werden!"));
    EXPECT_EQ(Prog(), QStringLiteral("TREMOL"));
}

// The name generator gives the instances the suffixes German and English.
INSTANTIATE_TEST_SUITE_P(BothLanguages, RefusalTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "English" : "German"; });

TEST_F(StartupTest, ValidRowStartsWithPanelsWorkingCopyAndStartWindow)
{
    // A valid row: no box, PROG now holds the program's own name, and the fields read at the
    // start, the status panels, the working copy, both connections and the start window are
    // checked together.
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);

    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Prog(), QStringLiteral("TREMOL"));
    EXPECT_EQ(main->PROJEKT(), QStringLiteral("TE0000.00"));
    EXPECT_EQ(main->PROJEKTSPFAD(), suite->projectsFolder());
    EXPECT_EQ(main->DATENBANKPFAD(), suite->datenFolder());
    // 3 with a comma, as for the German-speaking locales in the language test below; English gives
    // 1 and a point.
    EXPECT_EQ(main->SPRACHE(), 3);
    EXPECT_EQ(main->DEZIMALPUNKT(), QStringLiteral(","));
    EXPECT_FALSE(main->EBOINF());

    StatusBar& stb = *main->stbMAIN;
    EXPECT_EQ(stb.Panels(1).toolTip(), suite->projectsFolder());
    // Panel 1 shows the path shortened by KurzerProjektspfad, tested below, with the full path as
    // tooltip.
    EXPECT_EQ(stb.Panels(1).text(), KurzerProjektspfad(suite->projectsFolder()));
    EXPECT_EQ(stb.Panels(2).text(), QStringLiteral("TE0000.00"));
    EXPECT_EQ(stb.Panels(2).toolTip(), main->BEARBEITER());
    EXPECT_FALSE(main->BEARBEITER().isEmpty());
    EXPECT_EQ(stb.Panels(4).text(), QStringLiteral("TREMOL"));
    EXPECT_EQ(stb.Panels(4).toolTip(), QStringLiteral("Tremola"));
    // The example project has one active record.
    EXPECT_EQ(stb.Panels(6).text(), QStringLiteral("Beispiel"));

    // The working copy: the user's folder beside the program folder, the project's content.
    EXPECT_EQ(main->XMDBPFAD(), workingCopy());
    EXPECT_TRUE(FileExists(workingCopy()));
    // The same E4 row count in the working copy and the project shows the copy holds the project's
    // content.
    EXPECT_EQ(CLng(Scalar(workingCopy(), QStringLiteral("SELECT COUNT(*) FROM [E4]"))),
              CLng(Scalar(projectDb(), QStringLiteral("SELECT COUNT(*) FROM [E4]"))));
    // A fresh copy is not marked as changed, so an immediate Quit asks nothing.
    EXPECT_FALSE(main->Changed());
    ASSERT_TRUE(main->cnnX() && main->cnnX()->isOpen());
    ASSERT_TRUE(main->cnnX_V() && main->cnnX_V()->isOpen());

    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->isMaximized());
    mdiAUTOSTART& start = main->AUTOSTART();
    EXPECT_TRUE(start.isVisible());
    // The start window is shown with its progress bar hidden, and it is the active sub-window.
    EXPECT_FALSE(start.pgbBERECHNEN->isVisible());
    EXPECT_EQ(main->mdiArea->activeSubWindow()->widget(), &start);
}

// Only the language counts: German with Austria and French both give 3 and a comma, both English
// locales give 1 and a point.
TEST_F(StartupTest, LanguageFollowsTheLocaleLanguageOnly)
{
    const struct {
        QLocale locale;
        int sprache;
        const char* separator;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Austria), 3, ","},
        {QLocale(QLocale::French, QLocale::France), 3, ","},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), 1, "."},
        {English(), 1, "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        LocaleScope locale(c.locale);
        // Each pass starts a fresh main form under its own locale and quits it; nothing is
        // changed, so Quit asks nothing.
        main.reset();
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        EXPECT_EQ(main->SPRACHE(), c.sprache);
        EXPECT_EQ(main->DEZIMALPUNKT(), QString::fromUtf8(c.separator));
        main->mnuBEENDEN_Click();
    }
}

TEST_F(StartupTest, MissingArchiveGivesErrorBoxesThenTheRefusal)
{
    DeleteFile(archive());
    // Four OK answers, one for each box expected.
    dialogs->msgAnswers.assign(4, MsgResult::OK);
    EXPECT_EQ(Start(), frmMAIN::StartResult::Ended);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 4u);   // open, query, test; then the refusal
    // The first three are error boxes under the program's title; their error numbers are not
    // checked.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(boxes[i].text.startsWith(QStringLiteral("VB-Error: "))) << boxes[i].text.toStdString();
        EXPECT_EQ(boxes[i].title, QStringLiteral("TREMOL"));
    }
    EXPECT_EQ(boxes[3].text, QStringLiteral("Programm TREMOL kann nur über das Rahmenprogramm ausgeführt werden!"));
    EXPECT_FALSE(FileExists(workingCopy()));
}

// The presets database is not needed to run: one error box, then the start goes on with the
// working copy open and the row reached.
TEST_F(StartupTest, MissingPresetsDatabaseGivesOneErrorBoxAndRuns)
{
    DeleteFile(suite->datenFolder() + QStringLiteral("/VORGABE.mdb"));
    dialogs->msgAnswers = {MsgResult::OK};
    EXPECT_EQ(Start(), frmMAIN::StartResult::Running);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("VB-Error: ")));
    EXPECT_TRUE(main->cnnX()->isOpen());
    EXPECT_EQ(Prog(), QStringLiteral("TREMOL"));
}

// Cancel on that same error box stops the start where it stood: the window shows with no
// sub-window and no working-copy connection, and PROG is untouched.
TEST_F(StartupTest, CancelInAnErrorBoxShowsTheWindowAsFarAsSetUp)
{
    DeleteFile(suite->datenFolder() + QStringLiteral("/VORGABE.mdb"));
    dialogs->msgAnswers = {MsgResult::Cancel};
    EXPECT_EQ(Start(), frmMAIN::StartResult::Running);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(main->mdiArea->subWindowList().isEmpty());
    EXPECT_FALSE(main->cnnX());
    EXPECT_EQ(Prog(), QStringLiteral("KALMARO"));   // the row was not reached
}

// Left with Cancel before its working copy, the start shows the window without one:
// every command that needs it says so in the program's error box, and none reaches the
// missing connection or opens a window.
TEST_F(StartupTest, WithoutAWorkingCopyTheCommandsThatNeedItSaySo)
{
    DeleteFile(suite->datenFolder() + QStringLiteral("/VORGABE.mdb"));
    dialogs->msgAnswers = {MsgResult::Cancel};
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    ASSERT_FALSE(main->cnnX());
    // Counts modal widgets; the timer closes any every 20 ms, so a command that opened a real
    // dialog would be counted instead of blocking the test.
    int dialogsOpened = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++dialogsOpened;
            modal->close();
        }
    });
    closer.start(20);
    const struct {
        const char* menu;
        std::function<void()> command;
    } commands[] = {
        {"mnuNEU", [&] { main->mnuNEU_Click(); }},
        {"mnuOEFFNEN", [&] { main->mnuOEFFNEN_Click(); }},
        {"mnuAUSWAHL", [&] { main->mnuAUSWAHL_Click(); }},
        {"mnuLOESCHEN", [&] { main->mnuLOESCHEN_Click(); }},
        {"mnuEXPIMP", [&] { main->mnuEXPIMP_Click(); }},
        {"mnuAUSWERTEN", [&] { main->mnuAUSWERTEN_Click(); }},
        {"mnuEINGABEGRAFIK", [&] { main->mnuEINGABEGRAFIK_Click(); }},
        {"mnuBERECHNEN", [&] { main->mnuBERECHNEN_Click(); }},
        {"mnuNEUBERECHNEN", [&] { main->mnuNEUBERECHNEN_Click(); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.menu);
        dialogs->shown.clear();
        dialogs->msgAnswers = {MsgResult::OK};
        // Each command, with a fresh box list and one OK scripted, must show exactly the 3704 box,
        // titled with its menu's caption, and open no dialog or sub-window.
        c.command();
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("VB-Error: 3704\nDie Arbeitskopie ist nicht geöffnet: ohne sie kann der "
                                                "Befehl nicht ausgeführt werden. Beenden Sie das Programm und starten "
                                                "Sie es neu."));
        EXPECT_EQ(boxes[0].title, main->Caption(QLatin1String(c.menu)));
        EXPECT_EQ(boxes[0].buttons, MsgButtons::OK);
        EXPECT_EQ(dialogsOpened, 0);
        EXPECT_EQ(main->mdiArea->subWindowList().size(), 0);
    }
}

// The inserted row's user name holds a quote, written doubled in the SQL literal; AdminAbfrage
// takes the field list and the user name as plain text.
TEST_F(StartupTest, UserNameWithQuoteCannotBreakTheAdminQuery)
{
    // The query is built with the quote doubled and finds exactly that user's row.
    Exec(archive(), QStringLiteral("INSERT INTO [ADMIN] ([BENUTZER],[PROG]) VALUES ('O''BRIEN','X')"));
    auto cnn = OpenDatabase(archive());
    Recordset rs;
    // Fields(0) is the one field asked for, PROG, which is 'X' in the inserted row.
    rs.Open(AdminAbfrage(QStringLiteral("[PROG]"), QStringLiteral("O'BRIEN")), cnn);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(CStr(rs.Fields(0).Value()), QStringLiteral("X"));
    rs.Close();
    // Eof: the OR condition in the name did not widen the WHERE clause.
    rs.Open(AdminAbfrage(QStringLiteral("*"), QStringLiteral("X' OR '1'='1")), cnn);
    EXPECT_TRUE(rs.Eof());
    rs.Close();
    cnn->Close();
}

TEST_F(StartupTest, DevelopmentModeNeedsNoAdminRowAndLeavesItAlone)
{
    // A program folder below a folder named "source" (any case).
    const QString base = root() + QStringLiteral("/source");
    // The program folder base/TREMOL lies below a folder named source; the project folder is put
    // beside it, in base.
    const QString program = base + QStringLiteral("/TREMOL");
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/TE0000.00")));
    ASSERT_TRUE(QFile::copy(projectDb(), base + QStringLiteral("/TE0000.00/TREMOL.mdb")));
    // PROG is set to a marker so it can be seen afterwards that neither the start nor Quit wrote
    // to the row.
    Exec(archive(), QStringLiteral("UPDATE [ADMIN] SET [PROG]='UNVERAENDERT'"));

    ASSERT_EQ(Start(program), frmMAIN::StartResult::Running);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(main->PROJEKT(), QStringLiteral("TE0000.00"));
    EXPECT_EQ(main->PROJEKTSPFAD(), base);
    // The editor is the system user name in upper case, not a name from the row, and cnnX_V is
    // never opened.
    EXPECT_EQ(main->BEARBEITER(), UserName().toUpper());
    EXPECT_FALSE(main->cnnX_V());
    // The working copy lies in base/BENUTZER/, in a folder named with the upper-case user name.
    EXPECT_TRUE(FileExists(base + QStringLiteral("/BENUTZER/") + UserName().toUpper() + QStringLiteral("/TREMOL.mdb")));

    main->mnuBEENDEN_Click();
    EXPECT_TRUE(main->unloaded());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Prog(), QStringLiteral("UNVERAENDERT"));
}

TEST_F(StartupTest, SecondRunningCopyForTheSameUserIsRefused)
{
    // The lock file lies in the user's folder, which must exist for Acquire.
    ASSERT_TRUE(QDir().mkpath(userFolder()));
    InstanceLock other;
    // Holding this lock stands for another copy running for the same user.
    ASSERT_TRUE(other.Acquire(userFolder() + QStringLiteral("/TREMOL.lock")));
    dialogs->msgAnswers = {MsgResult::OK};

    EXPECT_EQ(Start(), frmMAIN::StartResult::Ended);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Programm TREMOL läuft bereits für Benutzer ") + UserName().toUpper()
                                 + QLatin1Char('!'));
    EXPECT_FALSE(FileExists(workingCopy()));

    // Once the other copy has gone, the program starts.
    other.Release();
    dialogs->shown.clear();
    // With the lock released, the same start runs.
    EXPECT_EQ(Start(), frmMAIN::StartResult::Running);
    EXPECT_TRUE(Boxes().empty());

    // A lock file that cannot be written is an error, not another running copy.
    InstanceLock unwritable;
    // A lock in a folder that does not exist makes Acquire fail with PermissionDenied instead of
    // reporting a second copy.
    EXPECT_EQ(VbErrorOf([&] { unwritable.Acquire(userFolder() + QStringLiteral("/missing/TREMOL.lock")); }),
              VbErr::PermissionDenied);
}

TEST_F(StartupTest, ActiveRecordsPanel)
{
    // Per case: the E1 rows as SQL VALUES tuples of ID, KEN, KOM and AKT, and panel 6's expected
    // text and tooltip.
    const struct {
        const char* name;
        const char* rows;   // E1 rows to put into the project
        const char* text;
        const char* tip;
    } cases[] = {
        {"none", "", "-", ""},
        {"one with null comment", "(5,'Wand1',NULL,1),(6,'Wand2','zwei',0)", "Wand1", ""},
        {"one with comment", "(5,'Wand1','links',1)", "Wand1", "links"},
        {"three", "(7,'C','c',1),(5,'A','a',1),(6,'B',NULL,1)", "A,...", "A, B, C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main.reset();
        Exec(projectDb(), QStringLiteral("DELETE FROM [E1]"));
        // An empty rows string leaves E1 empty for the "none" case, whose panel shows "-".
        if (*c.rows)
            Exec(projectDb(), QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES %1").arg(QLatin1String(c.rows)));
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        // Rows with AKT 0 are not listed; one active row shows its KEN with its comment as
        // tooltip, empty for NULL; several show the first KEN and ",...", all names joined with ",
        // " in the tooltip, A, B, C though inserted as C, A, B.
        EXPECT_EQ(main->stbMAIN->Panels(6).text(), QString::fromUtf8(c.text));
        EXPECT_EQ(main->stbMAIN->Panels(6).toolTip(), QString::fromUtf8(c.tip));
        main->mnuBEENDEN_Click();
    }
}

// Up to 20 characters are shown whole with a '/' appended; from 21 on " ... " precedes the end.
// The 27-character /srv path: its last 20 characters begin inside a folder name, and the part
// shown starts at the next separator.
TEST(ProjectFolderPanel, ShortensAtSeparatorsAndNeverHangs)
{
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {
        {"/home/anna/Projekte", "/home/anna/Projekte/"},
        {"/home/anna/Projekte1", "/home/anna/Projekte1/"},   // exactly 20
        {"/home/anna/Projekte12", " ... home/anna/Projekte12/"},
        {"/srv/stratega/projekte/2024", " ... /projekte/2024/"},
        {"C:/Projekte/Stadt/Bauvorhaben", " ... /Stadt/Bauvorhaben/"},
        {"C:/Abcdefghijklmnopqr", " ... :/Abcdefghijklmnopqr/"},
        // The last folder name alone is longer than 20: kept as it stands.
        {"/p/Bauvorhaben_Flussufer_Nord", " ... p/Bauvorhaben_Flussufer_Nord/"},
        {"Bauvorhaben_Flussufer_Nord_Ost", " ... auvorhaben_Flussufer_Nord_Ost/"},
    };
    // Each failure prints the path that was shortened.
    for (const auto& c : cases)
        EXPECT_EQ(KurzerProjektspfad(QString::fromUtf8(c.path)), QString::fromUtf8(c.shown)) << c.path;
}

// Qt's plugins come from Qt's installed folders only: folders planted in the program
// folder are never searched, from the platform's plugin on (Qt names each folder it
// searches when asked to), nor is a qt.conf there read that names them. The program runs
// until Qt has searched its own folder of image formats, then is ended.
TEST(ProgramStart, QtPluginsAreNeverSearchedForInTheProgramFolder)
{
    const QString built = BuildProgramFolder() + QStringLiteral("/TREMOL");
    // The test needs the built program and is skipped without it.
    if (!QFileInfo(built).isExecutable())
        GTEST_SKIP() << "the program is not built";
    QTemporaryDir dir;
    // The canonical path, so the folder matches the paths Qt prints, with symbolic links in the
    // temporary folder resolved.
    const QString program = QDir(dir.path()).canonicalPath() + QStringLiteral("/TREMOL");
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QFile::copy(built, program + QStringLiteral("/TREMOL")));
    // Each plugin folder is planted both directly in the program folder and below plugins, the
    // folder the planted qt.conf names.
    for (const char* planted : {"platforms", "imageformats", "styles", "platformthemes"}) {
        ASSERT_TRUE(QDir().mkpath(program + QLatin1Char('/') + QLatin1String(planted)));
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/plugins/") + QLatin1String(planted)));
    }
    {
        QFile conf(program + QStringLiteral("/qt.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("[Paths]\nPrefix=" + QFile::encodeName(program) + "\nPlugins=plugins\n");
    }
    QProcess tremol;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_DEBUG_PLUGINS makes Qt print each folder it searches on standard error; offscreen needs
    // no display; XDG_CONFIG_HOME points into the temporary folder, and without QT_PLUGIN_PATH no
    // folder is added from the environment.
    env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
    env.remove(QStringLiteral("QT_PLUGIN_PATH"));
    tremol.setProcessEnvironment(env);
    tremol.start(program + QStringLiteral("/TREMOL"), {});
    // The closing quote after the folder is part of the match, so only Qt's own imageformats
    // folder counts, not a longer name beginning with it.
    const QString qtsImageFormats = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats\"");
    QString searched;
    QElapsedTimer waited;
    waited.start();
    // Reads standard error until Qt's imageformats folder appears, the program ends, or 30 s pass.
    while (!searched.contains(qtsImageFormats) && tremol.state() != QProcess::NotRunning && waited.elapsed() < 30000) {
        tremol.waitForReadyRead(200);
        searched += QString::fromLocal8Bit(tremol.readAllStandardError());
    }
    // Killed once enough is read; what was left in standard error is read as well.
    tremol.kill();
    tremol.waitForFinished();
    searched += QString::fromLocal8Bit(tremol.readAllStandardError());
    EXPECT_TRUE(searched.contains(qtsImageFormats)) << searched.toStdString();
    // The trailing '/' makes any path below the program folder count as a search there.
    EXPECT_FALSE(searched.contains(program + QLatin1Char('/'))) << searched.toStdString();
}
