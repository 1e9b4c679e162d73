// Shutdown: the save question, the hand-back in the admin row, the start of the
// frame program, unloading the forms and deleting the working copy.
#include "AppFixture.h"
#include "platform/files/FileOps.h"
#include "platform/files/Process.h"
#include "platform/runtime/SessionEnd.h"
#include "support/OtherUser.h"
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <csignal>

namespace {

// A form whose unload handler notes whether the working copy was still open.
class ProbeForm : public QWidget {
public:
    // The form keeps its own shared_ptr to the connection so its destructor can still ask isOpen,
    // and it holds the log by reference, so the vector must live until every ProbeForm is
    // destroyed.
    ProbeForm(std::shared_ptr<Connection> cnn, std::vector<bool>& log) : cnn_(std::move(cnn)), log_(log) {}
    // Runs when the form is destroyed during unloading; each entry is the connection's open state
    // at that moment, so a false entry means the connection closed before this form went.
    ~ProbeForm() override { log_.push_back(cnn_->isOpen()); }

private:
    std::shared_ptr<Connection> cnn_;
    std::vector<bool>& log_;
};

} // namespace

// Tests script the answers to the boxes through dialogs->msgAnswers, in the order the boxes
// appear, and clear dialogs->shown where boxes shown earlier must not be counted by Boxes().
class ShutdownTest : public AppFixture {
protected:
    // Starts the program and leaves one unsaved change: a row with KEN 'Neu' written through cnnX,
    // then MarkChanged so ending asks the save question. Its ASSERT returns only from this helper,
    // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void StartChanged()
    {
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        // The row goes into the working copy only; the project database gains it only if a save
        // carries it over, which SavedRows tells.
        main->cnnX()->Execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (9,'Neu',0)"));
        main->MarkChanged();
    }
    // Counts the 'Neu' rows in the project database itself, not in the working copy: 1 after
    // StartChanged's row was saved, 0 when nothing was saved.
    int32_t SavedRows() const
    {
        return CLng(Scalar(projectDb(), QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='Neu'")));
    }
};

TEST_F(ShutdownTest, ChangedAndQuitAsksSavesAndHandsBackWithoutStartingTheFrame)
{
    // Both languages run in one test, so each pass destroys the previous main form, forgets the
    // boxes shown and deletes the row the previous pass saved; without the DELETE the second pass
    // would count 2 saved rows.
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "German");
        LocaleScope locale(english ? English() : German());
        main.reset();
        dialogs->shown.clear();
        Exec(projectDb(), QStringLiteral("DELETE FROM [E1] WHERE [KEN]='Neu'"));
        ASSERT_NO_FATAL_FAILURE(StartChanged());
        dialogs->msgAnswers = {MsgResult::Yes};

        main->mnuBEENDEN_Click();

        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, english ? QStringLiteral("Do you want to save changes to project TE0000.00?")
                                         : QStringLiteral("Sollen die Änderungen in Projekt TE0000.00 gespeichert werden?"));
        EXPECT_EQ(boxes[0].title, english ? QStringLiteral("&Quit") : QStringLiteral("&Beenden"));
        EXPECT_EQ(boxes[0].buttons, MsgButtons::YesNoCancel);
        // After Yes: unloaded, the row is in the project, PROG is handed back to the frame
        // program's name, the working copy is gone, and the frame program is not started.
        EXPECT_TRUE(main->unloaded());
        EXPECT_EQ(SavedRows(), 1);
        EXPECT_EQ(Prog(), QStringLiteral("KALMARO"));
        EXPECT_FALSE(FileExists(workingCopy()));
        // FrameStarted waits at most the given milliseconds; 500 is enough where no start is
        // expected, while the checks that expect a real start wait 5000.
        EXPECT_FALSE(FrameStarted(500));
    }
}

// No discards the change: the project holds no 'Neu' row, yet the working copy is deleted just as
// after Yes.
TEST_F(ShutdownTest, SaveQuestionNoLeavesTheProjectUnchanged)
{
    ASSERT_NO_FATAL_FAILURE(StartChanged());
    dialogs->msgAnswers = {MsgResult::No};
    main->mnuBEENDEN_Click();
    EXPECT_TRUE(main->unloaded());
    EXPECT_EQ(SavedRows(), 0);
    EXPECT_FALSE(FileExists(workingCopy()));
}

TEST_F(ShutdownTest, UnchangedWindowCloseAsksNothingStartsTheFrameAndDeletesTheCopy)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    bool ended = false;
    // Connected before close so the Ended signal is caught; the lambda captures the local flag by
    // reference, which lives as long as the test.
    QObject::connect(main.get(), &frmMAIN::Ended, [&] { ended = true; });

    EXPECT_TRUE(main->close());   // the window's own close: unload mode 0

    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(ended);
    EXPECT_TRUE(FrameStarted(5000));
    EXPECT_FALSE(FileExists(workingCopy()));
    EXPECT_EQ(Prog(), QStringLiteral("KALMARO"));
}

// Cancel on Done's save question keeps the window, the working copy and the program's own name in
// PROG; a later Quit answered No unloads without starting the frame program, although Done had
// been asked for first.
TEST_F(ShutdownTest, DoneThenCancelKeepsTheWindowAndQuitDoesNotStartTheFrame)
{
    ASSERT_NO_FATAL_FAILURE(StartChanged());
    dialogs->msgAnswers = {MsgResult::Cancel};
    main->mnuSCHLIESSEN_Click();
    EXPECT_FALSE(main->unloaded());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(Prog(), QStringLiteral("TREMOL"));
    EXPECT_TRUE(FileExists(workingCopy()));

    dialogs->msgAnswers = {MsgResult::No};
    main->mnuBEENDEN_Click();
    EXPECT_TRUE(main->unloaded());
    // Two boxes in all: the question cancelled under Done and the one answered No under Quit.
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_FALSE(FrameStarted(500));
}

// Done without changes starts the frame program; with its file deleted, a second Done just
// unloads, shows no box and writes no frame log.
TEST_F(ShutdownTest, DoneStartsTheFrameAndWithoutOneEndsSilently)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    main->mnuSCHLIESSEN_Click();
    EXPECT_TRUE(FrameStarted(5000));

    main.reset();
    // The log of the first start is removed, so a log at the end could only come from a start in
    // the second half.
    QFile::remove(frameLog());
    DeleteFile(root() + QStringLiteral("/KALMARO"));
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    main->mnuSCHLIESSEN_Click();
    EXPECT_TRUE(main->unloaded());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(FileExists(frameLog()));
}

// Both entries true show the forms were destroyed while cnnX was still open; it is closed only
// after them.
TEST_F(ShutdownTest, FormsUnloadBeforeTheConnectionsClose)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    std::vector<bool> openAtUnload;
    // The form becomes the widget of a new sub-window of the MDI area, so it goes when the main
    // form unloads its sub-windows.
    main->mdiArea->addSubWindow(new ProbeForm(main->cnnX(), openAtUnload))->show();
    main->mdiArea->addSubWindow(new ProbeForm(main->cnnX(), openAtUnload))->show();

    main->mnuBEENDEN_Click();

    EXPECT_EQ(openAtUnload, (std::vector<bool>{true, true}));
    EXPECT_TRUE(main->mdiArea->subWindowList().isEmpty());
    EXPECT_FALSE(main->cnnX()->isOpen());
}

// A save at exit that fails may be tried again once the cause is mended; ending
// instead keeps the working copy for the recovery at the next start.
TEST_F(ShutdownTest, FailedSaveAtExitOffersRetryOrEndsKeepingTheWorkingCopy)
{
    // Each pass removes the project folder to make the save fail, so the database's bytes are kept
    // here and written back at the start of every pass.
    const QString project = suite->projectsFolder() + QStringLiteral("/TE0000.00");
    const QByteArray database = BytesOf(projectDb());
    for (const MsgResult choice : {MsgResult::Cancel, MsgResult::Retry}) {
        SCOPED_TRACE(choice == MsgResult::Retry ? "Retry" : "Cancel");
        main.reset();
        dialogs->shown.clear();
        // Restores the state before StartChanged: no working copy left over, the project folder
        // and its database as they were.
        QFile::remove(workingCopy());
        ASSERT_TRUE(QDir().mkpath(project));
        QFile restored(projectDb());
        ASSERT_TRUE(restored.open(QIODevice::WriteOnly));
        restored.write(database);
        restored.close();
        ASSERT_NO_FATAL_FAILURE(StartChanged());
        // With the folder gone after the start, the save at exit has nowhere to write and fails.
        ASSERT_TRUE(QDir(project).removeRecursively());
        // The user mends the cause while the question is shown.
        dialogs->onShow = [&](const ScriptedDialogService::Shown& shown) {
            if (shown.box.buttons == MsgButtons::RetryCancel)
                QDir().mkpath(project);
        };
        // Yes to the save question, OK to the failed save's box, then the choice on the
        // Retry/Cancel box; Retry adds OK for the box reporting that the database was made anew.
        dialogs->msgAnswers = {MsgResult::Yes, MsgResult::OK, choice};
        if (choice == MsgResult::Retry)
            dialogs->msgAnswers.push_back(MsgResult::OK);

        main->mnuBEENDEN_Click();
        // Cleared at once, so the lambda, which captures project by reference, is not called
        // outside this pass.
        dialogs->onShow = nullptr;

        EXPECT_TRUE(main->unloaded());
        const auto boxes = Boxes();
        // Saved again, the project database is made anew in the folder made again, and
        // the save says so.
        ASSERT_EQ(boxes.size(), choice == MsgResult::Retry ? 4u : 3u);
        EXPECT_EQ(boxes[1].title, QStringLiteral("&Speichern"));
        EXPECT_EQ(boxes[2].text, QStringLiteral("Die Änderungen wurden nicht gespeichert.\r\nWiederholen: noch einmal "
                                                "speichern. Abbrechen: beenden; die Arbeitskopie bleibt erhalten und "
                                                "wird beim nächsten Start angeboten."));
        EXPECT_EQ(boxes[2].buttons, MsgButtons::RetryCancel);
        if (choice == MsgResult::Retry) {
            // canonicalFilePath resolves only a path that exists; it does here because the folder
            // was made again before Retry.
            EXPECT_EQ(boxes[3].text, QStringLiteral("Die Projektdatenbank ") + QFileInfo(project).canonicalFilePath()
                                         + QStringLiteral("/TREMOL.mdb fehlte; sie wurde aus Ihrer Arbeitskopie neu "
                                                          "angelegt."));
            EXPECT_EQ(SavedRows(), 1);
            EXPECT_FALSE(FileExists(workingCopy()));
        } else {
            // After Cancel the folder was made again but stays empty, so no project database
            // exists; the working copy still holds the unsaved row for the next start.
            EXPECT_FALSE(FileExists(projectDb()));
            EXPECT_EQ(CLng(Scalar(workingCopy(), QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='Neu'"))), 1);
        }
    }
}

TEST_F(ShutdownTest, EndsFromOutsideNeverAskAndKeepAChangedCopy)
{
    // Per case: the unload mode, whether there is a change, whether Done was cancelled first, and
    // the expected fate of the working copy and the frame program.
    const struct {
        int mode;
        bool changed;
        bool afterDoneCancelled;
        bool copyKept;
        bool frame;
    } cases[] = {
        {UnloadMode::SessionEnd, true, false, true, false},
        {UnloadMode::TaskKill, true, false, true, false},
        {UnloadMode::TaskKill, false, false, false, false},
        // "&Schließen" cancelled earlier: the return-to-frame flag stays set.
        {UnloadMode::SessionEnd, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " changed " << c.changed << " done "
                                        << c.afterDoneCancelled);
        main.reset();
        dialogs->shown.clear();
        QFile::remove(frameLog());
        QFile::remove(workingCopy());
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        if (c.changed)
            main->MarkChanged();
        // Cancel on Done's save question leaves the program running; its boxes are cleared so only
        // boxes of the end from outside are counted.
        if (c.afterDoneCancelled) {
            dialogs->msgAnswers = {MsgResult::Cancel};
            main->mnuSCHLIESSEN_Click();
            dialogs->shown.clear();
        }

        // Unload returns true in every case: an end from outside is never refused.
        EXPECT_TRUE(main->Unload(c.mode));

        // No box in any case, even with a change that would have asked the save question under
        // Quit.
        EXPECT_TRUE(Boxes().empty());
        // The copy is kept only where there is a change; the unchanged TaskKill case deletes it as
        // a normal end does.
        EXPECT_EQ(FileExists(workingCopy()), c.copyKept);
        EXPECT_EQ(Prog(), QStringLiteral("KALMARO"));
        EXPECT_EQ(FrameStarted(c.frame ? 5000 : 300), c.frame);
    }
}

TEST_F(ShutdownTest, TerminationSignalUnloadsWithoutQuestion)
{
    ASSERT_NO_FATAL_FAILURE(StartChanged());
    // The handler is given the unload mode and forwards it to Unload of this test's main form.
    InstallSessionEndHandler([this](int mode) { main->Unload(mode); });
    std::raise(SIGTERM);
    // Events are processed for up to 5 s, so an unload the handler does not run at once can still
    // happen before the checks.
    QElapsedTimer t;
    t.start();
    while (!main->unloaded() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Removed before the checks so no later signal reaches a handler that refers to this fixture's
    // main form.
    InstallSessionEndHandler(nullptr);

    EXPECT_TRUE(main->unloaded());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(FileExists(workingCopy()));
    EXPECT_EQ(Prog(), QStringLiteral("KALMARO"));
}

TEST_F(ShutdownTest, FrameProgramThatIsNotExecutableIsReportedAsSuch)
{
    const QString frame = root() + QStringLiteral("/KALMARO");
    // Owner read and write only: the frame program's file loses every execute bit.
    ASSERT_TRUE(QFile::setPermissions(frame, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    dialogs->msgAnswers = {MsgResult::OK};

    main->mnuSCHLIESSEN_Click();

    EXPECT_TRUE(main->unloaded());
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // Error 70 with the path of the file that cannot be run, titled with the program's name;
    // unloading still completes.
    EXPECT_EQ(boxes[0].text, QStringLiteral("VB-Error: 70\nDas Programm ist nicht ausführbar: ") + frame);
    EXPECT_EQ(boxes[0].title, QStringLiteral("TREMOL"));
    EXPECT_FALSE(FrameStarted(300));
}

// The frame program runs as whoever closes the window: it is started only where nobody
// but the program folder's owner or root can have put it there or changed it. Anything
// else is named with its owner in a box, and nothing of another user's runs.
TEST_F(ShutdownTest, OnlyAFrameProgramNobodyElseCanChangeIsStarted)
{
    REQUIRE_OTHER_USER("a frame program of another user");
    const QString frame = root() + QStringLiteral("/KALMARO"), real = root() + QStringLiteral("/KALMARO.echt");
    const QString hisFolder = root() + QStringLiteral("/seins"), open = root() + QStringLiteral("/offen");
    const QString his = OtherUser::Name(), maker = OwnerName(::geteuid());
    // The stub's bytes, written back at the start of every case because several cases move, delete
    // or replace the file.
    const QByteArray stub = BytesOf(frame);
    // The reason shared by every case where the file, or the link at its name, belongs to the
    // other user.
    const QString onlyMakers = QStringLiteral(": gestartet wird nur eines des Benutzers ") + maker
                               + QStringLiteral(", dem der Programmordner gehört, oder von root.");
    // lchown changes the owner of a symbolic link itself rather than its target, and of a plain
    // file or FIFO as chown would; the ASSERT returns only from this lambda.
    const auto giveOther = [](const QString& path) {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), OtherUser::Uid(), OtherUser::Gid()), 0);
    };
    // Moves the frame program to target and leaves a symbolic link to it at the frame program's
    // name, so the name and the file to check differ.
    const auto linkTo = [&](const QString& target) {
        ASSERT_TRUE(QFile::rename(frame, target));
        ASSERT_TRUE(QFile::link(target, frame));
    };
    const struct {
        const char* name;
        std::function<void()> plant;
        QString refused;   // the box's reason, "" where the frame program starts
    } cases[] = {
        {"the maker's", [] {}, QString()},
        {"his file in its place", [&] { giveOther(frame); },
         frame + QStringLiteral(" des Benutzers ") + his + onlyMakers},
        {"his FIFO in its place",
         [&] {
             // The regular file is replaced by a FIFO of the other user's; it is refused for its
             // owner as a file would be.
             ASSERT_TRUE(QFile::remove(frame));
             ASSERT_EQ(::mkfifo(QFile::encodeName(frame).constData(), 0666), 0);
             giveOther(frame);
         },
         frame + QStringLiteral(" des Benutzers ") + his + onlyMakers},
        {"the maker's, others may write it", [&] { SetMode(frame, 0777); },
         frame + QStringLiteral(" des Benutzers ") + maker + QStringLiteral(": andere Benutzer dürfen es schreiben.")},
        {"his link to the maker's",
         [&] {
             linkTo(real);
             giveOther(frame);
         },
         frame + QStringLiteral(" des Benutzers ") + his + QStringLiteral(" (eine Verknüpfung auf ") + real
             + QLatin1Char(')') + onlyMakers},
        {"the maker's link to his file",
         [&] {
             linkTo(real);
             giveOther(real);
         },
         real + QStringLiteral(" des Benutzers ") + his + onlyMakers},
        {"the maker's link to a file of the maker's in his folder",
         [&] {
             // The folder is the other user's, so he may replace entries in it, the maker's file
             // among them.
             ASSERT_TRUE(QDir().mkdir(hisFolder));
             giveOther(hisFolder);
             linkTo(hisFolder + QStringLiteral("/KALMARO"));
         },
         hisFolder + QStringLiteral("/KALMARO des Benutzers ") + maker + QStringLiteral(": der Benutzer ") + his
             + QStringLiteral(" darf es in seinem Ordner ") + hisFolder + QStringLiteral(" ersetzen.")},
        {"the maker's link to a file of the maker's, in a folder of his whose folder above others may write",
         [&] {
             // unten stays the maker's, but open is made 0777 without the sticky bit, so any user
             // may replace unten and with it the file below.
             ASSERT_TRUE(QDir().mkpath(open + QStringLiteral("/unten")));
             SetMode(open, 0777);
             linkTo(open + QStringLiteral("/unten/KALMARO"));
         },
         open + QStringLiteral("/unten/KALMARO des Benutzers ") + maker
             + QStringLiteral(": andere Benutzer dürfen den Ordner ") + open
             + QStringLiteral("/unten auf seinem Weg im Ordner ") + open + QStringLiteral(" ersetzen.")},
        {"the maker's, in a suite folder others may write without the sticky bit", [&] { SetMode(root(), 0777); },
         frame + QStringLiteral(" des Benutzers ") + maker + QStringLiteral(": andere Benutzer dürfen es im Ordner ")
             + root() + QStringLiteral(" ersetzen.")},
        {"the maker's, in a suite folder others may write with the sticky bit", [&] { SetMode(root(), 01777); },
         QString()},
    };
    // Permission bits only, 07777 masking away the file type; restored before each case and after
    // the loop because the last two cases change the suite folder's mode.
    const mode_t suiteMode = ModeOf(root()) & 07777;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(frame);
        QFile::remove(real);
        QDir(hisFolder).removeRecursively();
        QDir(open).removeRecursively();
        QFile::remove(frameLog());
        {
            // The inner scope closes the file before its mode is set and the program started.
            QFile maker(frame);
            ASSERT_TRUE(maker.open(QIODevice::WriteOnly));
            maker.write(stub);
        }
        // 0755: only the owner may write the stub, the baseline the first case expects to start.
        SetMode(frame, 0755);
        SetMode(root(), suiteMode);
        // Planted before Start, so the check made at Done sees the planted state.
        c.plant();
        main.reset();
        dialogs->shown.clear();
        dialogs->msgAnswers = {MsgResult::OK};
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);

        main->mnuSCHLIESSEN_Click();

        EXPECT_TRUE(main->unloaded());
        if (c.refused.isEmpty()) {
            EXPECT_TRUE(Boxes().empty());
            EXPECT_TRUE(FrameStarted(5000));
        } else {
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].text, QStringLiteral("VB-Error: 70\nDas Programm wird nicht gestartet: ") + c.refused);
            EXPECT_FALSE(FrameStarted(300));
        }
    }
    // The last case left the suite folder at 01777; in a sticky folder others cannot replace a
    // file they do not own, which is why that case starts the frame program.
    SetMode(root(), suiteMode);
}

// The frame program started is the file checked, from the descriptor the check held: a file
// put at its name between the check and the start (the moment a hook stands for) is not the
// one that runs.
TEST_F(ShutdownTest, TheFrameProgramStartedIsTheFileChecked)
{
    // other is a script that would append anderes to the log, so the log shows which file ran.
    const QString frame = root() + QStringLiteral("/KALMARO"), other = root() + QStringLiteral("/anderes");
    {
        QFile script(other);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho anderes >> KALMARO.log\n");
    }
    SetMode(other, 0755);
    // The hook runs between the check and the start; rename puts the script at the frame program's
    // name in one step, so the name already names another file when the start comes.
    SetStartHook(
        [&] { ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(frame).constData()), 0); });
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    main->mnuSCHLIESSEN_Click();
    SetStartHook(nullptr);
    EXPECT_TRUE(Boxes().empty());
    ASSERT_TRUE(FrameStarted(5000));
    // The stub's own line is in the log and the script's is not: the file started is the one the
    // check held.
    EXPECT_TRUE(BytesOf(frameLog()).contains("KALMARO gestartet")) << BytesOf(frameLog()).toStdString();
    EXPECT_FALSE(BytesOf(frameLog()).contains("anderes"));
}
