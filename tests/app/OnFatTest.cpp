// A suite on FAT, a file system without Unix modes or hard links.
#include "SharedProjectFixture.h"
#include "support/FatMount.h"
#include <optional>

// A suite whose users' folder and project folder lie on FAT (a USB stick, a share mounted
// without Unix modes or hard links): the start makes the users' folder, the user's own
// and his lock there, and "Speichern" saves under the saves' lock, without a box.
class OnFat : public SharedProject {
protected:
    void StartSaveAndEnd(const char* kom)
    {
        main.reset();
        dialogs->shown.clear();
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        Edit(*main, "Beispiel", kom);
        main->mnuSPEICHERN_Click();
        main->mnuBEENDEN_Click();
        EXPECT_TRUE(main->unloaded());
        main.reset();
        const auto boxes = Boxes();
        EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
        EXPECT_EQ(Comment(projectDb(), "Beispiel"), QString::fromUtf8(kom));
        EXPECT_TRUE(FileExists(ReplacementLock::LockFile(projectDb())));
        EXPECT_TRUE(FileExists(userFolder() + QStringLiteral("/TREMOL.lock")));
    }
    QString benutzer() const { return root() + QStringLiteral("/BENUTZER"); }

    // Puts the project folder, with its database as it was, on a FAT mount of its own that
    // lasts until the test ends; empty when it is mounted, otherwise why not.
    QString PutProjectOnFat()
    {
        const QString project = ParentFolder(projectDb());
        const QByteArray db = BytesOf(projectDb());
        if (!QDir(project).removeRecursively() || !QDir().mkdir(project)) {
            ADD_FAILURE() << "the project folder could not be made anew";
            return QStringLiteral("the project folder could not be made anew");
        }
        projectsOnFat.emplace(project);
        if (!projectsOnFat->whyNot().isEmpty())
            return projectsOnFat->whyNot();
        Write(projectDb(), db);
        return {};
    }
    // Another program's commands on the project, through a connection of its own, which it
    // closes at their end; its log left beside the file where keepLog says.
    void OtherProgram(const char* sql, bool keepLog = false)
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(projectDb()).constData(), &other), SQLITE_OK);
        if (keepLog)
            sqlite3_db_config(other, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        const int rc = sqlite3_exec(other, sql, nullptr, nullptr, nullptr);
        sqlite3_close(other);
        ASSERT_EQ(rc, SQLITE_OK) << sql;
    }
    // "Speichern", asked once whether to replace what was saved elsewhere, and "Ja".
    void SaveAskedOnce()
    {
        dialogs->shown.clear();
        dialogs->msgAnswers = {MsgResult::Yes};
        main->mnuSPEICHERN_Click();
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Das Projekt TE0000.00 wurde anderweitig gespeichert")))
            << boxes[0].text.toStdString();
        EXPECT_FALSE(main->Changed());
    }
    // Unmounted before the suite goes, as a mount in the test's own scope was.
    void TearDown() override
    {
        projectsOnFat.reset();
        SharedProject::TearDown();
    }
    std::optional<FatMount> projectsOnFat;
};

// Through calls refused as FAT refuses them, on a users' folder the start makes.
TEST_F(OnFat, StartsAndSavesUnderItsLock)
{
    for (const FatDriver driver : {FatDriver::Kernel, FatDriver::Fuse}) {
        SCOPED_TRACE(driver == FatDriver::Kernel ? "kernel's driver" : "FUSE");
        ASSERT_TRUE(QDir(benutzer()).removeRecursively());
        const AsOnFat fat(driver);
        ASSERT_NO_FATAL_FAILURE(StartSaveAndEnd(driver == FatDriver::Kernel ? "vfat" : "fusefat"));
    }
}

// On a real FAT, mounted through FUSE over the users' folder and the project folder.
TEST_F(OnFat, StartsAndSavesUnderItsLockOnARealFat)
{
    const QString project = ParentFolder(projectDb());
    const QByteArray db = BytesOf(projectDb());
    ASSERT_TRUE(QDir(benutzer()).removeRecursively() && QDir().mkdir(benutzer()));
    ASSERT_TRUE(QDir(project).removeRecursively() && QDir().mkdir(project));
    {
        const FatMount users(benutzer()), projects(project);
        // Both mounts fail for one reason where one does: it is told once.
        const QString whyNot = !users.whyNot().isEmpty() ? users.whyNot() : projects.whyNot();
        if (!whyNot.isEmpty())
            GTEST_SKIP() << "no FAT to mount: " << whyNot.toStdString();
        Write(projectDb(), db);
        ASSERT_NO_FATAL_FAILURE(StartSaveAndEnd("auf FAT"));
    }
}

// A users' folder on FAT shows every folder in it as the mount's, with the mount's modes:
// mounted for a user and open to his group, nobody can start (the mount's user finds
// others may write his folder, everybody else finds it another's), and the box says what
// works there; mounted so that only its user may write, he starts.
TEST_F(OnFat, AUsersFolderServesTheOneUserTheMountBelongsTo)
{
    REQUIRE_OTHER_USER("the user a FAT mount belongs to");
    const QString owner = QStringLiteral("uid=%1,gid=%2").arg(OtherUser::Uid()).arg(OtherUser::Gid());
    const QString onFat = QStringLiteral(
        "\r\nDer Ordner liegt auf einem Dateisystem ohne eigene Eigentümer und Rechte (fuse.fusefat): sie kommen aus "
        "seiner Einbindung. Ein Benutzerordner dort dient dem einen Benutzer, dem die Einbindung gehört, eingebunden "
        "so, dass kein anderer darin schreiben darf (etwa mit uid=BENUTZER,umask=022).");
    const auto refused = [&](const QString& user, const QString& fault) {
        return QStringLiteral("Die Arbeitskopie des Projekts TE0000.00 kann nicht angelegt werden:\r\nZugriff "
                              "verweigert: ")
               + benutzer() + QLatin1Char('/') + user + QStringLiteral("\r\n") + fault + onFat;
    };
    ASSERT_TRUE(QDir(benutzer()).removeRecursively() && QDir().mkdir(benutzer()));
    {
        const FatMount users(benutzer(), {QStringLiteral("allow_other"), owner, QStringLiteral("umask=002")});
        if (!users.whyNot().isEmpty())
            GTEST_SKIP() << "no FAT to mount: " << users.whyNot().toStdString();
        dialogs->msgAnswers = {MsgResult::OK};
        EXPECT_EQ(Start(), frmMAIN::StartResult::Ended);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, refused(UserName().toUpper(), QStringLiteral("Der Ordner gehört dem Benutzer ")
                                                                     + OtherUser::Name() + QStringLiteral(", nicht Ihnen.")));
        EXPECT_EQ(RefusedStartOfB().text,
                  refused(OtherUser::Name(), QStringLiteral("Andere Benutzer dürfen in dem Ordner schreiben.")));
    }
    {
        const FatMount users(benutzer(), {QStringLiteral("allow_other"), owner, QStringLiteral("umask=022")});
        ASSERT_EQ(users.whyNot(), QString());
        EXPECT_EQ(StartB(), frmMAIN::StartResult::Running);
        const OtherUser b;
        mainB->mnuBEENDEN_Click();
        EXPECT_TRUE(mainB->unloaded());
        mainB.reset();
    }
}

// A driver that gives a new file back otherwise than it was written (as the FUSE one does
// with files of a few MB): the full check refuses the new copy and the project is kept.
// The box names the file that failed, the new copy in the project folder, and that folder's
// file system, not the working copy it came from, which is sound.
TEST_F(OnFat, ANewCopyThatReadsBackDamagedIsToldAsTheProjectFoldersFault)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Edit(*main, "Beispiel", "zurückgelesen");
    const QByteArray before = BytesOf(projectDb());
    const QString folder = QFileInfo(ParentFolder(projectDb())).canonicalFilePath();
    // The new copy's first page, as the file system gives it back.
    SetSyncHook([&](const QString& path) {
        QFile partial(path);
        if (ParentFolder(path) == folder && path.contains(QStringLiteral(".partial-")) && partial.open(QIODevice::ReadWrite)
            && partial.seek(100))
            partial.write(QByteArray(400, '\xff'));
    });
    dialogs->msgAnswers = {MsgResult::OK};
    main->mnuSPEICHERN_Click();
    SetSyncHook(nullptr);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("VB-Error: -2147467259\n") + folder
                                 + QStringLiteral("/TREMOL.mdb: Die neue Kopie der Datei ist beim Zurücklesen beschädigt: "
                                                  "das Dateisystem ihres Ordners hat sie anders zurückgegeben, als sie "
                                                  "geschrieben wurde. Die Datei ")
                                 + workingCopy()
                                 + QStringLiteral(", aus der sie kopiert wurde, ist unversehrt.\r\nDie Projektdatenbank "
                                                  "bleibt unverändert."));
    EXPECT_EQ(BytesOf(projectDb()), before);
    EXPECT_TRUE(main->Changed());
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.partial-*")}, QDir::Files | QDir::System), QStringList());
}

// A project another program switched to write-ahead logging on FAT, which gives no shared
// memory for the log's index (a program can do it there only in exclusive locking mode):
// the save settles, holds and replaces it, and the start reads it, in exclusive locking mode, which
// needs none. The new file has a rollback journal, and nothing is left beside it.
TEST_F(OnFat, AProjectInWriteAheadLoggingIsSavedAndReadOnARealFat)
{
    const QString project = ParentFolder(projectDb());
    if (const QString whyNot = PutProjectOnFat(); !whyNot.isEmpty())
        GTEST_SKIP() << "no FAT to mount: " << whyNot.toStdString();
    const auto header = [&] { return BytesOf(projectDb()).mid(18, 2); };
    const auto toWriteAheadLogging = [&] {
        ASSERT_NO_FATAL_FAILURE(
            OtherProgram("PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; SELECT count(*) FROM [E1]"));
        ASSERT_EQ(header(), QByteArray("\x02\x02", 2));
    };
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Edit(*main, "Beispiel", "auf FAT");
    ASSERT_NO_FATAL_FAILURE(toWriteAheadLogging());
    // The other program wrote the file (its header), which is asked about once, as on any
    // file system: about the file back in a rollback journal, as the save's hold leaves it.
    ASSERT_NO_FATAL_FAILURE(SaveAskedOnce());
    EXPECT_EQ(header(), QByteArray("\x01\x01", 2));
    EXPECT_EQ(QStringList(Entries(project).filter(QStringLiteral("TREMOL.mdb-"))), QStringList());
    main->mnuBEENDEN_Click();
    main.reset();
    EXPECT_EQ(Comment(projectDb(), "Beispiel"), QStringLiteral("auf FAT"));

    ASSERT_NO_FATAL_FAILURE(toWriteAheadLogging());
    dialogs->shown.clear();
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Comment(workingCopy(), "Beispiel"), QStringLiteral("auf FAT"));
}

// The same with commits of that program still in its log, which it left there at its end:
// the save takes them into the old file under its hold (cutting the file to the size it has,
// which the driver refuses) and replaces the project, with nothing left beside it.
TEST_F(OnFat, AProjectWithCommitsInItsWriteAheadLogIsSavedOnARealFat)
{
    const QString project = ParentFolder(projectDb());
    if (const QString whyNot = PutProjectOnFat(); !whyNot.isEmpty())
        GTEST_SKIP() << "no FAT to mount: " << whyNot.toStdString();
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Edit(*main, "Beispiel", "auf FAT");
    ASSERT_NO_FATAL_FAILURE(OtherProgram("PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; "
                                         "UPDATE [E1] SET [KOM]='im Protokoll' WHERE [KEN]='Spundwand'",
                                         true));
    ASSERT_GT(QFileInfo(projectDb() + QStringLiteral("-wal")).size(), 0);
    // Asked about, though the driver keeps the file's times.
    ASSERT_NO_FATAL_FAILURE(SaveAskedOnce());
    EXPECT_EQ(BytesOf(projectDb()).mid(18, 2), QByteArray("\x01\x01", 2));
    EXPECT_EQ(QStringList(Entries(project).filter(QStringLiteral("TREMOL.mdb-"))), QStringList());
    EXPECT_EQ(Comment(projectDb(), "Beispiel"), QStringLiteral("auf FAT"));
}

// Another program's commit after the start, in place (a rollback journal) or in write-ahead
// logging (in exclusive locking mode, as FAT allows it, its log taken in as the program
// ends): the save asks about it on an ordinary folder and on FAT alike, though the FUSE FAT
// driver keeps the file's size and times through a write in place. The header's change
// counter, the log and the file read whole in write-ahead logging show it.
TEST_F(OnFat, AnotherProgramsCommitAfterTheStartIsAskedAboutOnEveryFileSystem)
{
    const struct {
        const char* what;
        const char* sql;
    } commits[] = {
        {"in place", "UPDATE [E1] SET [KOM]='vom anderen Programm' WHERE [KEN]='Spundwand'"},
        {"in write-ahead logging", "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; "
                                   "UPDATE [E1] SET [KOM]='im Protokoll' WHERE [KEN]='Spundwand'"},
    };
    for (const bool onFat : {false, true}) {
        SCOPED_TRACE(onFat ? "on FAT" : "on an ordinary folder");
        if (onFat) {
            if (const QString whyNot = PutProjectOnFat(); !whyNot.isEmpty())
                GTEST_SKIP() << "no FAT to mount: " << whyNot.toStdString();
        }
        for (const auto& commit : commits) {
            SCOPED_TRACE(commit.what);
            ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
            Edit(*main, "Beispiel", commit.what);
            ASSERT_NO_FATAL_FAILURE(OtherProgram(commit.sql));
            ASSERT_NO_FATAL_FAILURE(SaveAskedOnce());
            main->mnuBEENDEN_Click();
            main.reset();
            EXPECT_EQ(Comment(projectDb(), "Beispiel"), QString::fromUtf8(commit.what));
        }
    }
}
