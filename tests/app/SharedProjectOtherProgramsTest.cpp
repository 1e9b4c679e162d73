// A save (and a compaction) against other programs using the file it replaces: from its
// last check until the new file has the name, nobody else writes the old one, and nothing
// of the old one stays beside the new one to be read as its own.
#include "SharedProjectFixture.h"

namespace {

// Calls act once, with the new file on the disk and every check done, just before the
// file is renamed into the place of the one it replaces (its second flush to the disk).
class JustBeforeTheRename {
public:
    explicit JustBeforeTheRename(std::function<void()> act)
    {
        SetSyncHook([this, act = std::move(act)](const QString& path) {
            if (!acted_ && QFileInfo(path).isFile() && ++flushes_[path] == 2) {
                acted_ = true;
                act();
            }
        });
    }
    ~JustBeforeTheRename() { SetSyncHook(nullptr); }
    JustBeforeTheRename(const JustBeforeTheRename&) = delete;
    JustBeforeTheRename& operator=(const JustBeforeTheRename&) = delete;

private:
    std::map<QString, int> flushes_;
    bool acted_ = false;
};

} // namespace

// Another program acts on the file that "Speichern" or "Komprimieren" replaces, just before
// the rename: its commit is refused as busy, never lost; a writer killed in the middle of
// its write leaves nothing that the next opener rolls back onto the new file. The save's
// last check reads the project (its look changed, not its content).
TEST_F(SharedProject, TheFileAReplacementTakesIsHeldAgainstOtherProgramsUntilTheRename)
{
    // Enough rows that a write spills into the file before its commit.
    Exec(projectDb(), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                     "INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) "
                                     "SELECT 100 + i, 'R' || i, 'alt' || hex(zeroblob(50)), 0 FROM n"));
    enum class Act { Commits, KilledInItsWrite };
    const struct {
        const char* name;
        bool save;
        Act act;
    } cases[] = {
        {"Speichern, a commit", true, Act::Commits},
        {"Speichern, a writer killed", true, Act::KilledInItsWrite},
        {"Komprimieren, a commit", false, Act::Commits},
        {"Komprimieren, a writer killed", false, Act::KilledInItsWrite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        Edit(*main, "Beispiel", "hier");
        const QString file = c.save ? projectDb() : workingCopy();
        if (c.save) {
            QFile project(projectDb());
            ASSERT_TRUE(project.open(QIODevice::ReadWrite));
            ASSERT_TRUE(project.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        }
        int commit = -1;
        {
            const JustBeforeTheRename window([&] {
                OtherSqlProgram other(file);
                if (c.act == Act::Commits) {
                    commit = other.Run(QStringLiteral("UPDATE [E1] SET [KOM]='im Fenster' WHERE [KEN]='Spundwand'"));
                    EXPECT_TRUE(other.End()) << other.Output();
                } else {
                    other.Run(QStringLiteral("PRAGMA cache_size=1; BEGIN; UPDATE [E1] SET [KOM]='weg' || [KOM]"));
                    other.Kill();
                }
            });
            // The compaction's report.
            dialogs->msgAnswers = c.save ? std::deque<MsgResult>{} : std::deque{MsgResult::OK};
            c.save ? main->mnuSPEICHERN_Click() : main->mnuKOMPRIMIEREN_Click();
        }
        EXPECT_EQ(Boxes().size(), c.save ? 0u : 1u);
        EXPECT_EQ(QStringList(Entries(ParentFolder(file)).filter(QStringLiteral("TREMOL.mdb-"))), QStringList());
        // Refused as busy (its busy timeout none), the commit is in neither file.
        if (c.act == Act::Commits) {
            EXPECT_EQ(commit, SQLITE_BUSY);
        }
        EXPECT_NE(Comment(file, "Spundwand"), QStringLiteral("im Fenster"));
        main.reset();
        // As the next start reads it: nothing is rolled back into it.
        const QByteArray replaced = BytesOf(file);
        EXPECT_EQ(Comment(file, "Beispiel"), QStringLiteral("hier"));
        EXPECT_EQ(BytesOf(file), replaced);
        EXPECT_EQ(CStr(Scalar(file, QStringLiteral("PRAGMA integrity_check"))), QStringLiteral("ok"));
        EXPECT_EQ(CLng(Scalar(file, QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KOM] LIKE 'weg%'"))), 0);
    }
}

// A program that switched the project to write-ahead logging (as database browsers may)
// and keeps it open has its commits in the log beside the file: the save waits for it as
// for a program writing the project, and given up keeps the working copy. A log that no
// program holds open any more (its program killed) is taken into the file before the
// question: its commits are asked about once, as another's save, and neither they nor the
// save are undone or lost afterwards.
TEST_F(SharedProject, ASaveWaitsForAProgramHoldingTheProjectInWriteAheadLoggingAndTakesItsLogIn)
{
    const QuickWaitQuestions quick;
    auto other = std::make_unique<OtherSqlProgram>(projectDb());
    ASSERT_EQ(other->Run(QStringLiteral("PRAGMA journal_mode=WAL; SELECT COUNT(*) FROM [E1]")), SQLITE_OK)
        << other->Output();
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Edit(*main, "Beispiel", "hier");
    const QString saved = Comment(projectDb(), "Beispiel");
    ASSERT_EQ(other->Run(QStringLiteral("UPDATE [E1] SET [KOM]='im Protokoll' WHERE [KEN]='Spundwand'")), SQLITE_OK)
        << other->Output();
    const QString projectFolder = ParentFolder(projectDb());
    const QStringList alone{QStringLiteral("TREMOL.mdb"), QStringLiteral("TREMOL.mdb.lock")};
    {
        SCOPED_TRACE("held open, given up");
        dialogs->msgAnswers = {MsgResult::No};
        WithDeadline("the save", [&] { main->mnuSPEICHERN_Click(); }, [&] { other->Kill(); }, 20000);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, WritingQuestion(QStringLiteral("TE0000.00"),
                                                 QStringLiteral("das Speichern aufgeben; Ihre Arbeitskopie bleibt mit "
                                                                "ihren Änderungen erhalten und wird beim nächsten Start "
                                                                "angeboten.")));
        EXPECT_TRUE(main->Changed());
        EXPECT_EQ(Comment(workingCopy(), "Beispiel"), QStringLiteral("hier"));
        EXPECT_EQ(Comment(projectDb(), "Beispiel"), saved);
        EXPECT_EQ(Comment(projectDb(), "Spundwand"), QStringLiteral("im Protokoll"));
    }
    {
        SCOPED_TRACE("its log left by a program killed");
        other->Kill();
        ASSERT_TRUE(QFileInfo::exists(projectDb() + QStringLiteral("-wal")));
        dialogs->shown.clear();
        dialogs->msgAnswers = {MsgResult::No};
        main->mnuSPEICHERN_Click();
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, ReplaceQuestion(projectDb()));
        EXPECT_TRUE(main->Changed());
        EXPECT_EQ(Entries(projectFolder), QStringList{QStringLiteral("TREMOL.mdb")});
        EXPECT_EQ(Comment(projectDb(), "Spundwand"), QStringLiteral("im Protokoll"));
        EXPECT_EQ(Comment(projectDb(), "Beispiel"), saved);
    }
    {
        SCOPED_TRACE("replaced knowingly");
        dialogs->shown.clear();
        dialogs->msgAnswers = {MsgResult::Yes};
        main->mnuSPEICHERN_Click();
        EXPECT_EQ(Boxes().size(), 1u);
        EXPECT_FALSE(main->Changed());
        EXPECT_EQ(Entries(projectFolder), alone);
        EXPECT_EQ(Comment(projectDb(), "Beispiel"), QStringLiteral("hier"));
    }
}

// The same for the working copy's compaction: a program that switched the working copy to
// write-ahead logging and keeps it open is waited for, and once it has closed it, its
// commit is compacted with the rest, and no log is left beside the compacted file.
TEST_F(SharedProject, ACompactionWaitsForAProgramHoldingTheWorkingCopyInWriteAheadLogging)
{
    const QuickWaitQuestions quick;
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Edit(*main, "Beispiel", "hier");
    OtherSqlProgram other(workingCopy());
    ASSERT_EQ(other.Run(QStringLiteral("PRAGMA journal_mode=WAL; UPDATE [E1] SET [KOM]='im Protokoll' WHERE [KEN]='Spundwand'")),
              SQLITE_OK)
        << other.Output();
    const QString waitQuestion = QStringLiteral("Ein anderes Programm schreibt in die Datei ");
    dialogs->onShow = [&](const ScriptedDialogService::Shown& shown) {
        if (shown.box.text.startsWith(waitQuestion)) {
            EXPECT_TRUE(other.End()) << other.Output();
        }
    };
    dialogs->msgAnswers = {MsgResult::OK};   // the report; the question closes itself
    WithDeadline("the compaction", [&] { main->mnuKOMPRIMIEREN_Click(); }, [&] { other.Kill(); }, 20000);
    dialogs->onShow = nullptr;
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].text.startsWith(waitQuestion)) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("Datenbank wurde um "))) << boxes[1].text.toStdString();
    EXPECT_EQ(CStr(ScalarOf(main->cnnX(), QStringLiteral("SELECT [KOM] FROM [E1] WHERE [KEN]='Spundwand'"))),
              QStringLiteral("im Protokoll"));
    main.reset();
    EXPECT_EQ(QStringList(Entries(userFolder()).filter(QStringLiteral("TREMOL.mdb-"))), QStringList());
    EXPECT_EQ(Comment(workingCopy(), "Beispiel"), QStringLiteral("hier"));
    EXPECT_EQ(Comment(workingCopy(), "Spundwand"), QStringLiteral("im Protokoll"));
}
