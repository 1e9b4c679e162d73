// Saves and starts held up by another save or another program using the project: each
// wait is told, can be given up, and never lets two saves cross.
#include "SharedProjectFixture.h"

namespace {

// When each box was shown, counted from the start of waited, and what is done then.
struct QuestionTimes {
    explicit QuestionTimes(ScriptedDialogService& dialogs) : dialogs_(dialogs)
    {
        dialogs_.onShow = [this](const ScriptedDialogService::Shown&) {
            askedAfter.push_back(waited.elapsed());
            if (whenAsked)
                whenAsked();
        };
    }
    ~QuestionTimes() { dialogs_.onShow = nullptr; }
    QuestionTimes(const QuestionTimes&) = delete;
    QuestionTimes& operator=(const QuestionTimes&) = delete;

    QElapsedTimer waited;
    std::vector<qint64> askedAfter;
    std::function<void()> whenAsked;

private:
    ScriptedDialogService& dialogs_;
};

} // namespace

// A save that finds another one's replacement under way (the lock beside the project
// held) waits for it, the busy pointer showing, and then checks against what that one
// saved, asking as ever. The lock file stays beside the project, open to those who may
// write the folder and to nobody else, and is taken for no left-over of a save.
TEST_F(SharedProject, ASaveWaitsForAnotherOneAndThenAsksAboutWhatItSaved)
{
    ASSERT_EQ(::chmod(QFile::encodeName(ParentFolder(projectDb())).constData(), 0775), 0);
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Edit(*main, "Beispiel", "hier");
    auto other = std::make_unique<ReplacementLock>(projectDb());
    ASSERT_TRUE(other->TryLock());
    int pointer = -1;
    const ScopedSingleShot otherSaves(300, [&] {
        pointer = MousePointer();
        Exec(projectDb(), QStringLiteral("UPDATE [E1] SET [KOM]='von der anderen' WHERE [KEN]='Spundwand'"));
        other.reset();
    });
    dialogs->msgAnswers = {MsgResult::No};
    main->mnuSPEICHERN_Click();
    EXPECT_EQ(pointer, 11);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, ReplaceQuestion(projectDb()));
    EXPECT_EQ(Comment(projectDb(), "Spundwand"), QStringLiteral("von der anderen"));
    EXPECT_NE(Comment(projectDb(), "Beispiel"), QStringLiteral("hier"));
    EXPECT_TRUE(main->Changed());

    dialogs->shown.clear();
    dialogs->msgAnswers = {MsgResult::Yes};
    main->mnuSPEICHERN_Click();
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Comment(projectDb(), "Beispiel"), QStringLiteral("hier"));
    const QString lockFile = projectDb() + QStringLiteral(".lock");
    EXPECT_EQ(QDir(ParentFolder(projectDb())).entryList(QDir::Files | QDir::System),
              (QStringList{QStringLiteral("TREMOL.mdb"), QStringLiteral("TREMOL.mdb.lock")}));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(lockFile).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0660u);   // the folder is 0775
    RemoveLeftOverPartials(projectDb(), std::chrono::seconds(0));
    EXPECT_TRUE(QFileInfo::exists(lockFile));
}

// Where the lock cannot be had (here an entry of that name that is a link, planted by
// someone who may write the project folder), the save says so, goes on as without the
// lock, and follows no link.
TEST_F(SharedProject, ASaveWithoutTheLockSaysSoAndGoesOn)
{
    const QString planted = root() + QStringLiteral("/angelegt");
    ASSERT_TRUE(QFile::link(planted, projectDb() + QStringLiteral(".lock")));
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Edit(*main, "Beispiel", "ohne Sperre");
    dialogs->msgAnswers = {MsgResult::OK};
    main->mnuSPEICHERN_Click();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, WithoutLockBox(QStringLiteral("TE0000.00"),
                                            QStringLiteral("Es wird ohne Sperre gespeichert: eine Speicherung eines "
                                                           "anderen Benutzers im selben Augenblick kann unbemerkt bleiben.")));
    EXPECT_EQ(boxes[0].title, QStringLiteral("&Speichern"));
    EXPECT_EQ(boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(Comment(projectDb(), "Beispiel"), QStringLiteral("ohne Sperre"));
    EXPECT_FALSE(main->Changed());
    EXPECT_FALSE(QFileInfo::exists(planted));
    EXPECT_TRUE(QFileInfo(projectDb() + QStringLiteral(".lock")).isSymLink());
}

// A save that finds another one under way for more than a few seconds (here the lock
// held by another process, as a hung program of another user, or anyone who may write the
// project, holds it) says so and asks whether to wait on. Giving up leaves the project as
// it is and keeps the changes, as a "No" at the question about another's save does;
// waiting on asks again after a while, and the question closes itself once the lock is
// free, the save then going on. This test waits the program's own delay before the
// question; the others about a wait's question set it short.
TEST_F(SharedProject, ASaveThatWaitsLongForAnotherAsksWhetherToWaitOn)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Edit(*main, "Beispiel", "hier");
    const QString saved = Comment(projectDb(), "Beispiel");
    QuestionTimes times(*dialogs);
    const QString question = WaitOnQuestion(QStringLiteral("TE0000.00"),
                                            QStringLiteral("das Speichern aufgeben; Ihre Arbeitskopie bleibt mit ihren "
                                                           "Änderungen erhalten und wird beim nächsten Start angeboten."));
    {
        SCOPED_TRACE("given up");
        const OtherProcessLock other(projectDb());
        ASSERT_TRUE(other.Held());
        dialogs->msgAnswers = {MsgResult::No};
        times.waited.start();
        main->mnuSPEICHERN_Click();
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, question);
        EXPECT_EQ(boxes[0].title, QStringLiteral("&Speichern"));
        EXPECT_EQ(boxes[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(boxes[0].icon, MsgIcon::Question);
        EXPECT_EQ(boxes[0].defaultButton, MsgResult::Yes);
        EXPECT_GE(times.askedAfter[0], 3000);
        EXPECT_EQ(Comment(projectDb(), "Beispiel"), saved);
        EXPECT_EQ(Comment(workingCopy(), "Beispiel"), QStringLiteral("hier"));
        EXPECT_TRUE(main->Changed());
        EXPECT_EQ(MousePointer(), 1);
    }
    {
        SCOPED_TRACE("waited on");
        dialogs->shown.clear();
        times.askedAfter.clear();
        auto other = std::make_unique<OtherProcessLock>(projectDb());
        ASSERT_TRUE(other->Held());
        times.whenAsked = [&] {
            if (times.askedAfter.size() == 2)
                other->Free();
        };
        dialogs->msgAnswers = {MsgResult::Yes};   // the second question closes itself
        times.waited.start();
        main->mnuSPEICHERN_Click();
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].text, question);
        EXPECT_GE(times.askedAfter[1] - times.askedAfter[0], 3000);
        EXPECT_EQ(Comment(projectDb(), "Beispiel"), QStringLiteral("hier"));
        EXPECT_FALSE(main->Changed());
    }
}

// Another program writing the project database for more than a few seconds (a
// transaction under way, its journal beside the file): the save says so and asks whether
// to wait on. Giving up keeps the working copy; waiting on saves once the other program
// has committed.
TEST_F(SharedProject, ASaveHeldUpByAnotherProgramWritingTheProjectAsksWhetherToWaitOn)
{
    const QuickWaitQuestions quick;
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Edit(*main, "Beispiel", "hier");
    const QString saved = Comment(projectDb(), "Beispiel");
    const QString journal = projectDb() + QStringLiteral("-journal");
    QFile live(journal);
    ASSERT_TRUE(live.open(QIODevice::WriteOnly));
    live.write(QByteArray(512, '\0'));
    live.close();
    auto other = std::make_unique<OtherProgramOnDatabase>(projectDb(), OtherProgramOnDatabase::Use::Writing, 15);
    ASSERT_TRUE(other->Held());
    QuestionTimes times(*dialogs);
    const auto save = [&] {
        times.waited.start();
        WithDeadline("the save", [&] { main->mnuSPEICHERN_Click(); }, [&] { other->Free(); }, 20000);
    };
    const QString question = WritingQuestion(
        QStringLiteral("TE0000.00"), QStringLiteral("das Speichern aufgeben; Ihre Arbeitskopie bleibt mit ihren "
                                                    "Änderungen erhalten und wird beim nächsten Start angeboten."));
    {
        SCOPED_TRACE("given up");
        dialogs->msgAnswers = {MsgResult::No};
        save();
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, question);
        EXPECT_EQ(boxes[0].title, QStringLiteral("&Speichern"));
        EXPECT_GE(times.askedAfter[0], QuickWaitQuestions::AskAfterMs);
        EXPECT_EQ(Comment(projectDb(), "Beispiel"), saved);
        EXPECT_EQ(Comment(workingCopy(), "Beispiel"), QStringLiteral("hier"));
        EXPECT_TRUE(main->Changed());
        EXPECT_TRUE(QFileInfo::exists(journal));
    }
    {
        SCOPED_TRACE("waited on");
        dialogs->shown.clear();
        times.askedAfter.clear();
        // The other program commits: its journal goes, and the question closes itself.
        times.whenAsked = [&] {
            QFile::remove(journal);
            other->Free();
        };
        save();
        EXPECT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Comment(projectDb(), "Beispiel"), QStringLiteral("hier"));
        EXPECT_FALSE(main->Changed());
    }
}

// Another program (someone's sqlite3 shell) holds a write transaction on the project and
// commits it while the save waits for it: after the wait, under its lock, the save checks
// again and asks about the change as about any other. "Nein" keeps the other program's
// change in the project and the changes in the working copy, at "Speichern" and at the
// save at exit alike. A program that holds only SQLite's lock for writing, nothing written
// yet, is waited for all the same.
TEST_F(SharedProject, ASaveThatWaitedForAnotherProgramAsksAboutWhatItCommitted)
{
    const QuickWaitQuestions quick;
    const QString waitQuestion = WritingQuestion(
        QStringLiteral("TE0000.00"), QStringLiteral("das Speichern aufgeben; Ihre Arbeitskopie bleibt mit ihren "
                                                    "Änderungen erhalten und wird beim nächsten Start angeboten."));
    const QString saveQuestion = QStringLiteral("Sollen die Änderungen in Projekt TE0000.00 gespeichert werden?");
    const struct {
        const char* name;
        bool atExit;
        OtherProgramWriting::Change change;
    } cases[] = {
        {"Speichern", false, OtherProgramWriting::Change::AtOnce},
        {"the save at exit", true, OtherProgramWriting::Change::AtOnce},
        {"the write lock alone held", false, OtherProgramWriting::Change::AtCommit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        Edit(*main, "Beispiel", "hier");
        const QString saved = Comment(projectDb(), "Beispiel");
        const QString committed = QString::fromUtf8(c.name);
        OtherProgramWriting other(
            projectDb(), QStringLiteral("UPDATE [E1] SET [KOM]='%1' WHERE [KEN]='Spundwand'").arg(committed), c.change);
        ASSERT_TRUE(other.Holding()) << other.Output();
        bool commitDone = false;
        dialogs->onShow = [&](const ScriptedDialogService::Shown& shown) {
            if (shown.box.text == waitQuestion)
                commitDone = other.Commit();
        };
        // The question about the other program closes itself once it has committed.
        dialogs->msgAnswers = c.atExit ? std::deque{MsgResult::Yes, MsgResult::No} : std::deque{MsgResult::No};
        WithDeadline(
            "the save", [&] { c.atExit ? main->mnuBEENDEN_Click() : main->mnuSPEICHERN_Click(); },
            [&] { other.Commit(); }, 20000);
        dialogs->onShow = nullptr;
        EXPECT_TRUE(commitDone) << other.Output();
        QStringList texts;
        for (const MsgBoxRequest& box : Boxes())
            texts << box.text;
        const QStringList asked{waitQuestion, ReplaceQuestion(projectDb())};
        EXPECT_EQ(texts, c.atExit ? QStringList{saveQuestion} + asked : asked);
        EXPECT_EQ(Comment(projectDb(), "Spundwand"), committed);
        EXPECT_EQ(Comment(projectDb(), "Beispiel"), saved);
        EXPECT_EQ(Comment(workingCopy(), "Beispiel"), QStringLiteral("hier"));
        if (c.atExit) {
            EXPECT_TRUE(main->unloaded());
            EXPECT_TRUE(ReadOrigin(workingCopy()).kept);
        } else {
            EXPECT_TRUE(main->Changed());
        }
    }
}

// A start held up for more than a few seconds: the project database holds the journal of
// a write cut short, which takes its rolling back, and another program reads the project
// meanwhile. The start says so and asks whether to wait on: giving up ends it, naming the
// cause; waiting on sets the working copy up once the other program is done.
TEST_F(SharedProject, AStartHeldUpByAnotherProgramReadingTheProjectAsksWhetherToWaitOn)
{
    const QuickWaitQuestions quick;
    const QString journal = projectDb() + QStringLiteral("-journal");
    ASSERT_NO_FATAL_FAILURE(LeaveCutShortWrite(projectDb()));
    auto other = std::make_unique<OtherProgramOnDatabase>(projectDb(), OtherProgramOnDatabase::Use::Reading, 15);
    ASSERT_TRUE(other->Held());
    QuestionTimes times(*dialogs);
    const auto start = [&] {
        times.waited.start();
        return WithDeadline("the start", [&] { return Start(); }, [&] { other->Free(); }, 20000);
    };
    {
        SCOPED_TRACE("given up");
        dialogs->msgAnswers = {MsgResult::No, MsgResult::OK};
        EXPECT_EQ(start(), frmMAIN::StartResult::Ended);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, ReadingQuestion(QStringLiteral("TE0000.00"),
                                                 QStringLiteral("den Start aufgeben; das Programm wird beendet.")));
        EXPECT_EQ(boxes[0].title, QStringLiteral("TREMOL"));
        EXPECT_GE(times.askedAfter[0], QuickWaitQuestions::AskAfterMs);
        EXPECT_EQ(boxes[1].text, QStringLiteral("Die Arbeitskopie des Projekts TE0000.00 kann nicht angelegt werden:\r\n")
                                     + projectDb() + QStringLiteral(": Die Datenbank wird von einem anderen Programm "
                                                                    "benutzt."));
        EXPECT_FALSE(QFileInfo::exists(workingCopy()));
        main.reset();
    }
    {
        SCOPED_TRACE("waited on");
        dialogs->shown.clear();
        times.whenAsked = [&] { other->Free(); };
        EXPECT_EQ(start(), frmMAIN::StartResult::Running);
        EXPECT_EQ(Boxes().size(), 1u);
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(Comment(workingCopy(), "Beispiel"), Comment(projectDb(), "Beispiel"));
    }
}

// A save that finds the journal of a write cut short beside the project rolls it back
// before its question; another program reading the project meanwhile holds that up, and
// the save asks whether to wait on. Giving up keeps the working copy with its changes, as
// the question says, with no further box.
TEST_F(SharedProject, ASaveHeldUpRollingBackAJournalGivesUpAsTheQuestionSays)
{
    const QuickWaitQuestions quick;
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Edit(*main, "Beispiel", "hier");
    ASSERT_NO_FATAL_FAILURE(LeaveCutShortWrite(projectDb()));
    const QByteArray project = BytesOf(projectDb());
    auto other = std::make_unique<OtherProgramOnDatabase>(projectDb(), OtherProgramOnDatabase::Use::Reading, 15);
    ASSERT_TRUE(other->Held());
    dialogs->msgAnswers = {MsgResult::No};
    WithDeadline(
        "the save", [&] { main->mnuSPEICHERN_Click(); }, [&] { other->Free(); }, 20000);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << boxes.back().text.toStdString();
    EXPECT_EQ(boxes[0].text, ReadingQuestion(QStringLiteral("TE0000.00"),
                                             QStringLiteral("das Speichern aufgeben; Ihre Arbeitskopie bleibt mit "
                                                            "ihren Änderungen erhalten und wird beim nächsten Start "
                                                            "angeboten.")));
    EXPECT_EQ(BytesOf(projectDb()), project);
    EXPECT_EQ(Comment(workingCopy(), "Beispiel"), QStringLiteral("hier"));
    EXPECT_TRUE(main->Changed());
}

// A program writing every record of a project database, in a process of its own, that
// stops in its commit, to be killed there: the file holds pages of the write, and the
// journal beside it the pages that take them back. Its environment names the database.
TEST(KilledWriter, DISABLED_StopsInItsCommit)
{
    const QByteArray db = qgetenv("TREMOL_WRITER");
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.constData(), &handle, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // A cache too small for the write: its pages go into the file before the commit.
    ASSERT_EQ(sqlite3_exec(handle, "PRAGMA cache_size=1; BEGIN; UPDATE [E1] SET [KOM]='weg' || [KOM]", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    std::printf("MITTEN\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(60);
}

namespace {

// Where the two saving programs of the test below meet: each marks that it reached a
// point and waits for the other to reach it too.
bool Meet(const QString& folder, const QString& self, const QString& other, const QString& point)
{
    QFile mark(folder + QLatin1Char('/') + self + QLatin1Char('-') + point);
    if (!mark.open(QIODevice::WriteOnly))
        return false;
    mark.close();
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(folder + QLatin1Char('/') + other + QLatin1Char('-') + point)) {
        if (waited.elapsed() > 60000)
            return false;
        QThread::usleep(100);
    }
    return true;
}

constexpr int SaverRounds = 40;

} // namespace

// One of the two saving programs of the test below, in a process of its own. Its
// environment names its program folder (its working copy lies beside it), the projects
// folder, its name and the other's, and the folder where they meet. Each round it sets a
// fresh working copy up, changes its record, meets the other and saves at once, keeping
// what the other saved when asked; it prints the round, its name, the result and the
// number of boxes it was shown.
TEST(SaverProcess, DISABLED_SavesWhenTheOtherDoes)
{
    const QStringList args = QString::fromLocal8Bit(qgetenv("TREMOL_SAVER")).split(QLatin1Char('|'));
    ASSERT_EQ(args.size(), 5);
    const QString &programFolder = args[0], &projects = args[1], &self = args[2], &other = args[3], &meet = args[4];
    auto dialogs = std::make_shared<ScriptedDialogService>();
    Context ctx;
    ctx.dialogs = dialogs;
    ctx.programFolder = programFolder;
    ctx.PROJEKTSPFAD = projects;
    ctx.PROJEKT = QStringLiteral("TE0000.00");
    for (int round = 1; round <= SaverRounds; ++round) {
        WorkingCopy workingCopy(ctx);
        ASSERT_FALSE(workingCopy.SetUp());
        ctx.cnnX->Execute(QStringLiteral("UPDATE [E1] SET [KOM]=? WHERE [KEN]=?"),
                          {QStringLiteral("%1 %2").arg(self).arg(round), self});
        workingCopy.MarkChanged();
        dialogs->shown.clear();
        dialogs->msgAnswers = {MsgResult::No};
        ASSERT_TRUE(Meet(meet, self, other, QStringLiteral("bereit%1").arg(round)));
        const WorkingCopy::SaveResult result = workingCopy.Save(QStringLiteral("&Speichern"), QStringLiteral("&Komprimieren"));
        std::printf("RUNDE %d %s %d %d\n", round, qPrintable(self), int(result), int(dialogs->shown.size()));
        std::fflush(stdout);
        Guarded(ctx.dlg(), RoutineBox(QStringLiteral("TREMOL")), [&](Guard& g) { workingCopy.Close(g); });
        workingCopy.Unlock();
        // A copy kept for the next start is not this test's next round.
        QFile::remove(workingCopy.Path());
        QFile::remove(OriginMarker(workingCopy.Path()));
        ASSERT_TRUE(Meet(meet, self, other, QStringLiteral("fertig%1").arg(round)));
    }
}

// Two programs (as two users run them, each with a working copy of his own) save one
// project at the same moment, round after round: one of them replaces the project, the
// other is asked and keeps that save. Never do both replace it without a question.
TEST_F(SharedProject, TwoSavesAtTheSameMomentNeverCross)
{
    const QString meet = root() + QStringLiteral("/treffpunkt");
    ASSERT_TRUE(QDir().mkpath(meet));
    const struct {
        QString name, other, programFolder;
    } savers[] = {
        {QStringLiteral("A"), QStringLiteral("B"), suite->programFolder()},
        {QStringLiteral("B"), QStringLiteral("A"), root() + QStringLiteral("/ZWEITER/TREMOL")},
    };
    ASSERT_TRUE(QDir().mkpath(savers[1].programFolder));
    // The saver names its record by its own name: the records get those designations.
    Exec(projectDb(), QStringLiteral("UPDATE [E1] SET [KEN]='A' WHERE [KEN]='Beispiel'"));
    Exec(projectDb(), QStringLiteral("UPDATE [E1] SET [KEN]='B' WHERE [KEN]='Spundwand'"));
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const auto& saver : savers) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TREMOL_SAVER"), QStringList{saver.programFolder, suite->projectsFolder(), saver.name,
                                                               saver.other, meet}
                                                       .join(QLatin1Char('|')));
        process->setProcessEnvironment(env);
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_also_run_disabled_tests"),
                        QStringLiteral("--gtest_filter=SaverProcess.DISABLED_SavesWhenTheOtherDoes")});
        processes.push_back(std::move(process));
    }
    std::map<int, std::vector<std::pair<int, int>>> rounds;   // round: (result, boxes) of each
    QString lastSaver;
    for (auto& process : processes) {
        ASSERT_TRUE(process->waitForFinished(300000));
        const QByteArray output = process->readAllStandardOutput();
        EXPECT_EQ(process->exitCode(), 0) << output.toStdString() << process->readAllStandardError().toStdString();
        for (const QByteArray& line : output.split('\n')) {
            const QList<QByteArray> parts = line.trimmed().split(' ');
            if (parts.size() != 5 || parts[0] != "RUNDE")
                continue;
            rounds[parts[1].toInt()].push_back({parts[3].toInt(), parts[4].toInt()});
            if (parts[1].toInt() == SaverRounds && parts[3].toInt() == int(WorkingCopy::SaveResult::Saved))
                lastSaver = QString::fromLatin1(parts[2]);
        }
    }
    ASSERT_EQ(int(rounds.size()), SaverRounds);
    int crossed = 0;
    for (const auto& [round, results] : rounds) {
        SCOPED_TRACE(round);
        ASSERT_EQ(results.size(), 2u);
        const int saved = int(std::count(results.begin(), results.end(), std::pair(int(WorkingCopy::SaveResult::Saved), 0)));
        const int kept = int(std::count(results.begin(), results.end(), std::pair(int(WorkingCopy::SaveResult::OtherKept), 1)));
        crossed += saved == 2;
        EXPECT_EQ(saved, 1);
        EXPECT_EQ(kept, 1);
    }
    EXPECT_EQ(crossed, 0);
    // The project holds the last round's save.
    ASSERT_FALSE(lastSaver.isEmpty());
    EXPECT_EQ(Comment(projectDb(), qPrintable(lastSaver)), QStringLiteral("%1 %2").arg(lastSaver).arg(SaverRounds));
}
