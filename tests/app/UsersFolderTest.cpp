// The user's own folder for his working copy: one anyone else may have put something in,
// moved aside or replaced while the program runs, is never used.
#include "SharedProjectFixture.h"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>

// A user's own folder that anyone else may have put something in is refused: the start
// ends with a box naming the folder and what is wrong, and writes nothing there, nor
// through a link in it to a file of the user's.
class PlantedFolder : public SharedProject {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SharedProject::SetUp());
        victim = root() + QStringLiteral("/privat/geheim.txt");
        ASSERT_TRUE(QDir().mkpath(ParentFolder(victim)));
        SetMode(ParentFolder(victim), 0700);
        Write(victim, "nur für mich");
    }
    void ExpectRefused(const QString& folder, const QString& fault)
    {
        const QStringList entries = Entries(folder);
        dialogs->shown.clear();
        dialogs->msgAnswers = {MsgResult::OK};
        EXPECT_EQ(Start(), frmMAIN::StartResult::Ended);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Die Arbeitskopie des Projekts TE0000.00 kann nicht angelegt werden:\r\n"
                                                "Zugriff verweigert: ")
                                     + userFolder() + QStringLiteral("\r\n") + fault);
        EXPECT_EQ(boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(BytesOf(victim), QByteArray("nur für mich"));
        EXPECT_EQ(Entries(folder), entries);
    }

    // A file of the user's own, in a folder of his alone.
    QString victim;
};

TEST_F(PlantedFolder, ByAnotherUserBeforeTheFirstStart)
{
    REQUIRE_OTHER_USER("a folder planted by another user");
    const QString folderOfA = userFolder();
    {
        const OtherUser b;
        ASSERT_TRUE(QDir().mkpath(folderOfA));   // in BENUTZER, where each may add his entries
        SetMode(folderOfA, 0777);
        ASSERT_TRUE(QFile::link(victim, folderOfA + QStringLiteral("/TREMOL.mdb.origin")));
    }
    ExpectRefused(userFolder(), QStringLiteral("Der Ordner gehört dem Benutzer ") + OtherUser::Name()
                                    + QStringLiteral(", nicht Ihnen."));
}

// The same whoever made it so: one others may write (open to all, to its group), or a
// link to another folder.
TEST_F(PlantedFolder, OpenToOthersOrALinkHoweverItCameToBe)
{
    const QString otherFolder = root() + QStringLiteral("/anderswo");
    const struct {
        const char* name;
        mode_t mode;   // 0: a link to another folder
        const char* fault;
    } cases[] = {
        {"open to all", 0777, "Andere Benutzer dürfen in dem Ordner schreiben."},
        {"open to its group", 02775, "Andere Benutzer dürfen in dem Ordner schreiben."},
        {"a link", 0, "Der Ordner ist eine symbolische Verknüpfung."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main.reset();
        QFile::remove(userFolder());
        QDir(userFolder()).removeRecursively();
        QDir(otherFolder).removeRecursively();
        const QString folder = c.mode ? userFolder() : otherFolder;
        ASSERT_TRUE(QDir().mkpath(folder));
        SetMode(folder, c.mode ? c.mode : 0755);
        if (!c.mode) {
            ASSERT_TRUE(QFile::link(otherFolder, userFolder()));
        }
        ASSERT_TRUE(QFile::link(victim, folder + QStringLiteral("/TREMOL.mdb.origin")));
        ExpectRefused(folder, QString::fromUtf8(c.fault));
    }
}

// Made at the first start, the user's folder is written by him alone under every
// file-creation mask, and the program works in it.
TEST_F(PlantedFolder, TheOwnFolderIsMadeForItsOwnerAloneUnderEveryMask)
{
    for (const mode_t mask : {0000, 0002, 0022, 0077}) {
        SCOPED_TRACE(mask);
        main.reset();
        QDir(root() + QStringLiteral("/BENUTZER")).removeRecursively();
        const mode_t before = ::umask(mask);
        const frmMAIN::StartResult started = Start();
        ::umask(before);
        ASSERT_EQ(started, frmMAIN::StartResult::Running);
        EXPECT_EQ(ModeOf(userFolder()) & 0777, 0755 & ~mask);
        ASSERT_TRUE(main->cnnX() && main->cnnX()->isOpen());
        main->mnuBEENDEN_Click();
        EXPECT_TRUE(main->unloaded());
    }
}

// In the user's own folder, links at the marker's and the working copy's names are
// replaced or set aside, never written through; one at the lock's name is refused.
TEST_F(PlantedFolder, LinksInTheOwnFolderAreNotFollowed)
{
    const QString victimDb = ParentFolder(victim) + QStringLiteral("/TREMOL.mdb");
    CopyDatabase(projectDb(), victimDb);
    const QByteArray db = BytesOf(victimDb);
    const struct {
        const char* name;
        QString at;
        QString to;
    } cases[] = {
        {"marker", workingCopy() + QStringLiteral(".origin"), victim},
        {"working copy", workingCopy(), victimDb},
        {"lock", userFolder() + QStringLiteral("/TREMOL.lock"), victim},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main.reset();
        dialogs->shown.clear();
        QDir(userFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(userFolder()));
        SetMode(userFolder(), 0755);
        ASSERT_TRUE(QFile::link(c.to, c.at));
        dialogs->msgAnswers = {MsgResult::OK};

        const frmMAIN::StartResult started = Start();
        if (c.at.endsWith(QStringLiteral(".lock"))) {
            EXPECT_EQ(started, frmMAIN::StartResult::Ended);
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].text, QStringLiteral("Die Arbeitskopie des Projekts TE0000.00 kann nicht angelegt "
                                                      "werden:\r\nZugriff verweigert: ")
                                           + c.at + QStringLiteral(": Sie ist keine gewöhnliche Datei."));
        } else {
            ASSERT_EQ(started, frmMAIN::StartResult::Running);
            EXPECT_FALSE(QFileInfo(c.at).isSymLink());
            // The working copy's work lands in the working copy only.
            main->cnnX()->Execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (9,'Neu',0)"));
            main->MarkChanged();
            main->mnuSPEICHERN_Click();
            main->mnuBEENDEN_Click();
            EXPECT_TRUE(main->unloaded());
            EXPECT_EQ(CLng(Scalar(projectDb(), QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='Neu'"))), 1);
            Exec(projectDb(), QStringLiteral("DELETE FROM [E1] WHERE [KEN]='Neu'"));
        }
        EXPECT_EQ(BytesOf(victim), QByteArray("nur für mich"));
        EXPECT_EQ(BytesOf(victimDb), db);
    }
}

// A suite whose folders lie elsewhere behind links (a share mounted elsewhere, the users'
// folders on a local disk): the suite itself, the projects' folder, the project's folder
// or the users' folder a link. The start makes the working copy, "Speichern" and the save
// at exit put the change into the project the link names, the compaction replaces the
// working copy, and the links stay links.
TEST_F(SharedProject, AFolderBehindALinkIsStartedOnAndSavedInto)
{
    const QString elsewhere = root() + QStringLiteral("/anderswo");
    const QString suiteLink = root() + QStringLiteral("/verweis");
    struct Case {
        const char* name;
        QString folder;   // the folder moved elsewhere, a link taking its place
    };
    const Case cases[] = {
        {"PROJEKTE", suite->projectsFolder()},
        {"project folder", ParentFolder(projectDb())},
        {"BENUTZER", root() + QStringLiteral("/BENUTZER")},
        {"suite", QString()},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString moved = elsewhere + QLatin1Char('/') + QString::number(++round);
        QString programFolder = suite->programFolder();
        if (c.folder.isEmpty()) {
            // The whole suite reached through a link: the program, its users' folder and
            // the projects.
            ASSERT_TRUE(QFile::link(root(), suiteLink));
            programFolder = suiteLink + QStringLiteral("/TREMOL");
            WriteAdminRow(archive(), suiteLink + QStringLiteral("/PROJEKTE"), QStringLiteral("TE0000.00"));
        } else {
            ASSERT_TRUE(QDir().mkpath(moved));
            if (QFileInfo::exists(c.folder))
                ASSERT_TRUE(QDir().rename(c.folder, moved + QStringLiteral("/ziel")));
            else
                ASSERT_TRUE(QDir().mkpath(moved + QStringLiteral("/ziel")));
            ASSERT_TRUE(QFile::link(moved + QStringLiteral("/ziel"), c.folder));
        }
        dialogs->shown.clear();
        ASSERT_EQ(Start(programFolder), frmMAIN::StartResult::Running);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_TRUE(QFileInfo(workingCopy()).isFile());
        Edit(*main, "Beispiel", "gespeichert");
        main->mnuSPEICHERN_Click();
        EXPECT_TRUE(Boxes().empty());
        EXPECT_FALSE(main->Changed());
        EXPECT_EQ(Comment(projectDb(), "Beispiel"), QStringLiteral("gespeichert"));
        dialogs->msgAnswers = {MsgResult::OK};
        main->mnuKOMPRIMIEREN_Click();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_TRUE(Boxes()[0].text.startsWith(QStringLiteral("Datenbank wurde um "))) << Boxes()[0].text.toStdString();
        dialogs->shown.clear();
        Edit(*main, "Beispiel", "beim Beenden");
        dialogs->msgAnswers = {MsgResult::Yes};
        main->mnuBEENDEN_Click();
        EXPECT_EQ(Boxes().size(), 1u);   // the question whether to save, alone
        EXPECT_TRUE(main->unloaded());
        EXPECT_EQ(Comment(projectDb(), "Beispiel"), QStringLiteral("beim Beenden"));
        EXPECT_FALSE(QFileInfo::exists(workingCopy()));
        EXPECT_TRUE(QFileInfo(c.folder.isEmpty() ? suiteLink : c.folder).isSymLink());
        main.reset();
        // Back to the suite as it was, for the next case.
        if (c.folder.isEmpty()) {
            ASSERT_TRUE(QFile::remove(suiteLink));
            WriteAdminRow(archive(), suite->projectsFolder(), QStringLiteral("TE0000.00"));
        } else {
            ASSERT_TRUE(QFile::remove(c.folder));
            ASSERT_TRUE(QDir().rename(moved + QStringLiteral("/ziel"), c.folder));
        }
    }
}

// While A works, her folder's place is taken: BENUTZER renamed aside and a folder of B's
// put under her name, holding a database and a journal of his (or her folder only moved
// aside). No command reads or writes there: each says, in one box, that her folder is no
// longer the one checked at the start and where that one lies now; the save replaces
// nothing, and the end leaves her work where it lies, saying so.
TEST_F(SharedProject, ARenamedUsersFolderReachesNobodysWorkingCopy)
{
    REQUIRE_OTHER_USER("a folder of another user put in the place of the user's own");
    for (const bool planted : {true, false}) {
        SCOPED_TRACE(planted ? "BENUTZER renamed and a folder planted" : "her folder moved aside");
        main.reset();
        dialogs->shown.clear();
        const QString benutzer = root() + QStringLiteral("/BENUTZER");
        QDir(benutzer).removeRecursively();
        QDir(benutzer + QStringLiteral(".alt")).removeRecursively();
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        Edit(*main, "Beispiel", "ihre Arbeit");
        const QByteArray project = BytesOf(projectDb());
        const QString held = planted ? benutzer + QStringLiteral(".alt/") + UserName().toUpper()
                                     : userFolder() + QStringLiteral(".alt");
        if (planted) {
            ASSERT_TRUE(QDir().rename(benutzer, benutzer + QStringLiteral(".alt")));
            const OtherUser b;
            ASSERT_TRUE(QDir().mkpath(userFolder()));
            SetMode(benutzer, 0777);
            SetMode(userFolder(), 0777);
            CopyDatabase(projectDb(), workingCopy());
            Write(workingCopy() + QStringLiteral("-journal"), QByteArray(4096, 'j'));
        } else {
            ASSERT_TRUE(QDir().rename(userFolder(), held));
        }
        const QStringList entries = Entries(userFolder());
        const QByteArray plantedDb = BytesOf(workingCopy());
        const QString lost = FolderNotHeldBox(held);

        dialogs->msgAnswers = {MsgResult::OK, MsgResult::OK, MsgResult::Yes, MsgResult::OK, MsgResult::Cancel};
        {
            const NoDialogExpected noDialog;
            main->mnuOEFFNEN_Click();
            main->mnuSPEICHERN_Click();
            main->mnuBEENDEN_Click();
        }
        EXPECT_TRUE(main->unloaded());
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 5u);
        EXPECT_EQ(boxes[0].text, lost);   // Öffnen
        EXPECT_EQ(boxes[1].text, lost);   // Speichern
        EXPECT_EQ(boxes[2].text, QStringLiteral("Sollen die Änderungen in Projekt TE0000.00 gespeichert werden?"));
        EXPECT_EQ(boxes[3].text, lost);
        EXPECT_EQ(boxes[4].text, QStringLiteral("Die Änderungen wurden nicht gespeichert.\r\nWiederholen: noch einmal "
                                                "speichern. Abbrechen: beenden; Ihre Arbeitskopie bleibt in ")
                                     + held + QStringLiteral(" und wird beim nächsten Start nicht angeboten."));
        // Nothing read or written in the folder that took her folder's place, nor in the
        // project; her work lies where the box said.
        EXPECT_EQ(Entries(userFolder()), entries);
        EXPECT_EQ(BytesOf(workingCopy()), plantedDb);
        EXPECT_EQ(BytesOf(projectDb()), project);
        EXPECT_EQ(Comment(held + QStringLiteral("/TREMOL.mdb"), "Beispiel"), QStringLiteral("ihre Arbeit"));
    }
}

// Between the check of her folder and an access to her working copy, her folder is moved
// aside and one put in its place holding a copy of the project with another's comment and
// the hot journal of a write cut short there. What then reads or writes her working copy
// (Export-Import's arrow in a dialog opened before, the input window's "Verwerfen", a save
// whose question was open meanwhile) reaches her own copy alone: the planted journal is
// never rolled back into it, and nothing planted is saved into the project.
TEST_F(SharedProject, AFolderPutInPlaceOfHersBetweenCheckAndAccessIsNeverUsed)
{
    Exec(projectDb(QStringLiteral("TE0001.00")),
         QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) VALUES (4,'Import1','Fremd',0)"));
    const QString benutzer = root() + QStringLiteral("/BENUTZER");
    const QString held = userFolder() + QStringLiteral(".alt");
    QStringList planted;
    QByteArray plantedDb;
    const auto swap = [&] {
        ASSERT_TRUE(QDir().rename(userFolder(), held));
        ASSERT_TRUE(QDir().mkpath(userFolder()));
        ::CopyDatabase(projectDb(), workingCopy());
        Exec(workingCopy(), QStringLiteral("UPDATE [E1] SET [KOM]='untergeschoben'"));
        Write(workingCopy() + QStringLiteral("-journal"), HotJournalOf(workingCopy()));
        planted = Entries(userFolder());
        plantedDb = BytesOf(workingCopy());
    };
    const QString lost = FolderNotHeldBox(held);
    struct Case {
        const char* name;
        std::function<void()> access;
        std::function<QStringList()> boxes;
        bool imported;
    };
    const Case cases[] = {
        {"Export-Import's arrow",
         [&] {
             frmEXPIMP dialog(*main);
             dialog.dirEXP->setPath(suite->projectsFolder() + QStringLiteral("/TE0001.00"));
             swap();
             for (int i = 0; i < dialog.lstEXP->count(); ++i)
                 dialog.lstEXP->item(i)->setSelected(dialog.lstEXP->item(i)->text().startsWith(QStringLiteral("Import1")));
             dialog.cmdIMP->click();
         },
         [] { return QStringList(); }, true},
        {"Verwerfen",
         [&] {
             swap();
             dialogs->msgAnswers = {MsgResult::OK};
             main->stbMAIN_PanelClick(9);
         },
         [&] { return QStringList{lost}; }, false},
        {"a save's question",
         [&] {
             // While her save asks whether to replace what was saved elsewhere, her folder is
             // swapped.
             dialogs->onShow = [&](const ScriptedDialogService::Shown&) {
                 if (planted.isEmpty())
                     swap();
             };
             dialogs->msgAnswers = {MsgResult::Yes, MsgResult::OK};
             main->mnuSPEICHERN_Click();
             dialogs->onShow = nullptr;
         },
         [&] {
             return QStringList{ReplaceQuestion(projectDb()),
                                lost + QStringLiteral("\r\nDie Projektdatenbank bleibt unverändert.")};
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main.reset();
        dialogs->shown.clear();
        planted.clear();
        QDir(benutzer).removeRecursively();
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        Edit(*main, "Beispiel", "ihre Arbeit");
        SavedElsewhere(projectDb(), c.name);   // so that a save asks first
        const QByteArray project = BytesOf(projectDb());
        c.access();
        QStringList texts;
        for (const MsgBoxRequest& box : Boxes())
            texts << box.text;
        EXPECT_EQ(texts, c.boxes());
        EXPECT_EQ(Entries(userFolder()), planted);
        EXPECT_EQ(BytesOf(workingCopy()), plantedDb);
        EXPECT_EQ(BytesOf(projectDb()), project);
        const QString hers = held + QStringLiteral("/TREMOL.mdb");
        EXPECT_EQ(Comment(hers, "Beispiel"), QStringLiteral("ihre Arbeit"));
        EXPECT_EQ(CLng(Scalar(hers, QStringLiteral("SELECT count(*) FROM [E1] WHERE [KEN]='Import1'"))),
                  c.imported ? 1 : 0);
    }
}

// Every command on the working copy first checks that the user's folder is still the one
// held at the start: one moved aside is told, with where it lies now, and the command
// goes no further (no dialog, no window, nothing read there).
TEST_F(SharedProject, EveryCommandOnTheWorkingCopyFindsTheUsersFolderMovedAside)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    const QString held = userFolder() + QStringLiteral(".alt");
    ASSERT_TRUE(QDir().rename(userFolder(), held));
    const QList<QWidget*> forms = main->Forms();
    const std::pair<const char*, void (frmMAIN::*)()> commands[] = {
        {"&Neu", &frmMAIN::mnuNEU_Click},
        {"&Öffnen", &frmMAIN::mnuOEFFNEN_Click},
        {"&Auswahl", &frmMAIN::mnuAUSWAHL_Click},
        {"&Löschen", &frmMAIN::mnuLOESCHEN_Click},
        {"&Export-Import", &frmMAIN::mnuEXPIMP_Click},
        {"&Auswerten", &frmMAIN::mnuAUSWERTEN_Click},
        {"&Eingabegrafik", &frmMAIN::mnuEINGABEGRAFIK_Click},
        {"&Berechnen", &frmMAIN::mnuBERECHNEN_Click},
        {"&Neuberechnen", &frmMAIN::mnuNEUBERECHNEN_Click},
    };
    for (const auto& [title, command] : commands) {
        SCOPED_TRACE(title);
        dialogs->shown.clear();
        dialogs->msgAnswers = {MsgResult::OK};
        {
            const NoDialogExpected noDialog;
            (main.get()->*command)();
        }
        QStringList shown;
        for (const MsgBoxRequest& box : Boxes())
            shown << box.title + QLatin1Char('|') + box.text;
        EXPECT_EQ(shown, QStringList{QString::fromUtf8(title) + QLatin1Char('|') + FolderNotHeldBox(held)});
        EXPECT_EQ(main->Forms(), forms);
    }
    EXPECT_EQ(Entries(userFolder()), QStringList());
    ASSERT_TRUE(QDir().rename(held, userFolder()));
}

// A folder under her name that she may not remove (made by the owner of BENUTZER, where
// each may remove only his own entries) is refused as ever, and the box names who may
// remove it.
TEST_F(SharedProject, ARefusedFolderTheUserMayNotRemoveNamesWhoMay)
{
    REQUIRE_OTHER_USER("a folder of another user under the user's name");
    const QString benutzer = root() + QStringLiteral("/BENUTZER");
    ASSERT_TRUE(QDir().mkpath(benutzer + QLatin1Char('/') + OtherUser::Name()));
    SetMode(benutzer, 01777);
    const QString owner = UserName().toUpper();
    EXPECT_EQ(RefusedStartOfB().text,
              QStringLiteral("Die Arbeitskopie des Projekts TE0000.00 kann nicht angelegt werden:\r\nZugriff verweigert: ")
                  + benutzer + QLatin1Char('/') + OtherUser::Name() + QStringLiteral("\r\nDer Ordner gehört dem Benutzer ")
                  + owner + QStringLiteral(", nicht Ihnen. Entfernen kann ihn nur der Benutzer ") + owner + QLatin1Char('.'));
}

// Nobody else may open the user's lock file, so nobody holds his start up with a lock on
// it. One an earlier version left open to all is replaced at the start by one of the
// user's alone, also when another holds it open, with a shared lock or none (taken
// later); an exclusive lock on it is a running copy of that version, which keeps the
// start off as ever.
TEST_F(SharedProject, NobodyElseHoldsTheUsersStartUp)
{
    REQUIRE_OTHER_USER("another user locking the user's lock file");
    const QString lock = userFolder() + QStringLiteral("/TREMOL.lock");
    // The other user's descriptor on the lock file, -1 when he may not open it.
    const auto openedByOther = [&] {
        const OtherUser b;
        return ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
    };
    const auto startAndEnd = [&](frmMAIN::StartResult expected) {
        main.reset();
        dialogs->shown.clear();
        dialogs->msgAnswers = {MsgResult::OK};
        EXPECT_EQ(Start(), expected);
        if (expected == frmMAIN::StartResult::Running) {
            EXPECT_TRUE(Boxes().empty());
            EXPECT_EQ(ModeOf(lock) & 07777, 0600u);
            main->mnuBEENDEN_Click();
        }
    };

    const auto expectOtherCannotOpen = [&] {
        const int fd = openedByOther();
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(errno, EACCES);
        if (fd >= 0)
            ::close(fd);
    };

    startAndEnd(frmMAIN::StartResult::Running);
    expectOtherCannotOpen();

    const struct {
        const char* name;
        int otherLock;   // the other's lock before the start (0 for none)
        bool running;
    } cases[] = {
        {"held shared by another user", LOCK_SH, true},
        {"held open by another user, who locks it after the start", 0, true},
        {"held by a running copy of an earlier version", LOCK_EX, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::remove(lock));
        Write(lock, QByteArray());
        SetMode(lock, 0644);
        const int other = c.otherLock == LOCK_EX ? ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC)
                                                 : openedByOther();
        ASSERT_GE(other, 0) << std::strerror(errno);
        if (c.otherLock) {
            ASSERT_EQ(::flock(other, c.otherLock | LOCK_NB), 0);
        }
        startAndEnd(c.running ? frmMAIN::StartResult::Running : frmMAIN::StartResult::Ended);
        if (c.running) {
            // His lock, now or later, is on a file that no longer bears the name.
            EXPECT_EQ(::flock(other, LOCK_SH | LOCK_NB), 0);
            startAndEnd(frmMAIN::StartResult::Running);
        } else {
            EXPECT_EQ(Boxes().at(0).text, QStringLiteral("Programm TREMOL läuft bereits für Benutzer ")
                                              + UserName().toUpper() + QLatin1Char('!'));
        }
        ::close(other);
        if (!c.running)
            startAndEnd(frmMAIN::StartResult::Running);   // once that copy ended
        expectOtherCannotOpen();
    }

    // A lock file another account left in the user's folder (an older layout) is replaced
    // as his own old one is, whether he may open it or not: here the user is B, and the
    // test's own user, who left the file, holds it open.
    const QString lockOfB = root() + QStringLiteral("/BENUTZER/") + OtherUser::Name() + QStringLiteral("/TREMOL.lock");
    const auto startAndEndB = [&] {
        dialogsB->shown.clear();
        dialogsB->msgAnswers = {MsgResult::OK};
        EXPECT_EQ(StartB(), frmMAIN::StartResult::Running);
        EXPECT_TRUE(dialogsB->boxes().empty());
        const OtherUser b;
        mainB->mnuBEENDEN_Click();
    };
    startAndEndB();   // makes B's folder
    for (const mode_t mode : {mode_t(0644), mode_t(0600)}) {
        SCOPED_TRACE(mode == 0644 ? "left by another account, open to all" : "left by another account, his alone");
        ASSERT_TRUE(QFile::remove(lockOfB));
        Write(lockOfB, QByteArray());
        SetMode(lockOfB, mode);
        const int left = ::open(QFile::encodeName(lockOfB).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(left, 0) << std::strerror(errno);
        startAndEndB();
        struct stat made {};
        ASSERT_EQ(::lstat(QFile::encodeName(lockOfB).constData(), &made), 0);
        EXPECT_EQ(made.st_uid, OtherUser::Uid());
        EXPECT_EQ(made.st_mode & 07777, 0600u);
        // His lock is on a file that no longer bears the name.
        EXPECT_EQ(::flock(left, LOCK_EX | LOCK_NB), 0);
        ::close(left);
    }
}
