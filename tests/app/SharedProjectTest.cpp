// Several users on one project, each with a working copy of their own: a save never
// throws away what someone else saved without asking, and an end never drops work that
// someone else's save replaced in the project.
#include "SharedProjectFixture.h"

TEST_F(SharedProject, TheSecondSaverIsAskedAndKeepingLeavesTheFirstSaveAndHisWorkingCopy)
{
    REQUIRE_OTHER_USER("two users' working copies of one project");
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    ASSERT_EQ(StartB(), frmMAIN::StartResult::Running);
    EXPECT_TRUE(dialogsB->boxes().empty());

    Edit(*main, "Beispiel", "von A");
    main->mnuSPEICHERN_Click();
    EXPECT_TRUE(Boxes().empty());
    {
        const OtherUser b;
        Edit(*mainB, "Spundwand", "von B");
        dialogsB->msgAnswers = {MsgResult::No};
        mainB->mnuSPEICHERN_Click();
    }
    auto boxes = dialogsB->boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, ReplaceQuestion(projectDb(), true));
    EXPECT_EQ(boxes[0].title, QStringLiteral("&Speichern"));
    EXPECT_EQ(boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(boxes[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(boxes[0].defaultButton, MsgResult::No);
    // A's save is the project; B's change is not in it, and still unsaved.
    EXPECT_EQ(Comment(projectDb(), "Beispiel"), QStringLiteral("von A"));
    EXPECT_NE(Comment(projectDb(), "Spundwand"), QStringLiteral("von B"));
    EXPECT_TRUE(mainB->Changed());
    EXPECT_EQ(MousePointer(), 1);

    // At the end B is asked again (the save question leads to the same choice); keeping
    // A's save keeps B's working copy for the next start, without a further box.
    {
        const OtherUser b;
        dialogsB->msgAnswers = {MsgResult::Yes, MsgResult::No};
        mainB->mnuBEENDEN_Click();
        EXPECT_TRUE(mainB->unloaded());
    }
    boxes = dialogsB->boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, ReplaceQuestion(projectDb(), true));
    EXPECT_TRUE(FileExists(workingCopyB()));
    EXPECT_EQ(Comment(workingCopyB(), "Spundwand"), QStringLiteral("von B"));
    EXPECT_EQ(Comment(projectDb(), "Beispiel"), QStringLiteral("von A"));

    // The next start offers it; saving it still asks, since the project is A's save.
    dialogsB->shown.clear();
    {
        const OtherUser b;
        dialogsB->msgAnswers = {MsgResult::Yes};
        ASSERT_EQ(StartB(), frmMAIN::StartResult::Running);
        EXPECT_EQ(Comment(workingCopyB(), "Spundwand"), QStringLiteral("von B"));
        dialogsB->msgAnswers = {MsgResult::No};
        mainB->mnuSPEICHERN_Click();
    }
    boxes = dialogsB->boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, KeptQuestion);
    EXPECT_EQ(boxes[1].text, ReplaceQuestion(projectDb(), true));
}

TEST_F(SharedProject, ReplacingKnowinglyAndTheFirstSaverKeepsHerWorkingCopyAtTheEnd)
{
    REQUIRE_OTHER_USER("two users' working copies of one project");
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    ASSERT_EQ(StartB(), frmMAIN::StartResult::Running);
    Edit(*main, "Beispiel", "von A");
    main->mnuSPEICHERN_Click();
    {
        const OtherUser b;
        Edit(*mainB, "Spundwand", "von B");
        dialogsB->msgAnswers = {MsgResult::Yes};
        mainB->mnuSPEICHERN_Click();
        EXPECT_FALSE(mainB->Changed());
    }
    ASSERT_EQ(dialogsB->boxes().size(), 1u);
    EXPECT_EQ(Comment(projectDb(), "Spundwand"), QStringLiteral("von B"));
    EXPECT_NE(Comment(projectDb(), "Beispiel"), QStringLiteral("von A"));
    // B's own save is the project: a further save and B's end ask nothing.
    {
        const OtherUser b;
        Edit(*mainB, "Spundwand", "noch einmal von B");
        mainB->mnuSPEICHERN_Click();
        mainB->mnuBEENDEN_Click();
    }
    EXPECT_EQ(dialogsB->boxes().size(), 1u);
    EXPECT_FALSE(FileExists(workingCopyB()));

    // A's saved change is gone from the project: her end offers to keep her copy.
    dialogs->msgAnswers = {MsgResult::Yes};
    main->mnuBEENDEN_Click();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Das Projekt TE0000.00 wurde nach Ihrem letzten Speichern anderweitig "
                             "gespeichert: am ")
                  + WhenAndWho(projectDb(), true)
                  + QStringLiteral(". Ihre gespeicherten Änderungen sind darin möglicherweise nicht mehr "
                                   "enthalten.\r\nSoll Ihre Arbeitskopie aufbewahrt und beim nächsten "
                                   "Start angeboten werden?"));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral(" von ") + OtherUser::Name() + QLatin1Char('.')));
    EXPECT_EQ(boxes[0].title, QStringLiteral("&Beenden"));
    EXPECT_EQ(boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(main->unloaded());
    EXPECT_TRUE(FileExists(workingCopy()));
    EXPECT_EQ(Comment(workingCopy(), "Beispiel"), QStringLiteral("von A"));
}

// Written in place (an export from another run into this project) between the start and
// the save: the save asks, in the user's language, and keeps or replaces as answered. Who
// wrote it is not known: the file's owner is not named as the one who saved. Written again
// while the question is open: the save asks once more about that.
TEST_F(SharedProject, ASaveAsksAboutWhatWasWrittenIntoTheProjectMeanwhile)
{
    const LocaleScope english(English());
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Exec(projectDb(), QStringLiteral("UPDATE [E1] SET [KOM]='exportiert' WHERE [KEN]='Spundwand'"));
    Edit(*main, "Beispiel", "hier");
    dialogs->msgAnswers = {MsgResult::No};
    main->mnuSPEICHERN_Click();
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral(
        "Project TE0000.00 has been saved elsewhere since your working copy was made or last saved: on ")))
        << boxes[0].text.toStdString();
    EXPECT_FALSE(boxes[0].text.contains(QStringLiteral(" by "))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(CStr(Variant(FromDateTime(StateOfFile(projectDb())->modified())))
                                       + QStringLiteral(".\r\nYes: ")))
        << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].title, QStringLiteral("&Save"));
    EXPECT_EQ(Comment(projectDb(), "Spundwand"), QStringLiteral("exportiert"));
    EXPECT_TRUE(main->Changed());

    dialogs->shown.clear();
    dialogs->msgAnswers = {MsgResult::Yes, MsgResult::Yes};
    int asked = 0;
    dialogs->onShow = [&](const ScriptedDialogService::Shown&) {
        if (++asked == 1)
            Exec(projectDb(), QStringLiteral("UPDATE [E1] SET [KOM]='noch einmal' WHERE [KEN]='Spundwand'"));
    };
    main->mnuSPEICHERN_Click();
    dialogs->onShow = nullptr;
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Comment(projectDb(), "Beispiel"), QStringLiteral("hier"));
    EXPECT_NE(Comment(projectDb(), "Spundwand"), QStringLiteral("noch einmal"));
    EXPECT_FALSE(main->Changed());
    EXPECT_EQ(QDir(ParentFolder(projectDb())).entryList(QDir::Files),
              (QStringList{QStringLiteral("TREMOL.mdb"), QStringLiteral("TREMOL.mdb.lock")}));

    // Its own save is what the project holds now: the next one asks nothing.
    dialogs->shown.clear();
    Edit(*main, "Beispiel", "wieder hier");
    main->mnuSPEICHERN_Click();
    EXPECT_TRUE(Boxes().empty());
}

// A copy whose marker holds no state it came from (none, an empty one, one of an older
// run with the path only, one longer than a marker can be, a link, which is not
// followed): its first save asks, naming that the state is not known, whether or not
// someone saved since. "Nein" leaves the project, "Ja" replaces it, and the marker then
// holds the state saved, so that the next save asks nothing.
TEST_F(SharedProject, ACopyWhoseMarkerHoldsNoStateAsksAtItsFirstSave)
{
    const QString canonical = QFileInfo(projectDb()).canonicalFilePath();
    const QString marker = workingCopy() + QStringLiteral(".origin");
    const QString elsewhere = root() + QStringLiteral("/woanders");
    const auto stateNow = [&] { return Origin{canonical, StateOfFile(projectDb())}; };
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"no marker", [] {}},
        {"empty", [&] { Write(marker, {}); }},
        {"path only, of an older run", [&] { Write(marker, canonical.toUtf8()); }},
        {"longer than a marker", [&] {
             WriteOrigin(workingCopy(), stateNow());
             Write(marker, QByteArray(1 << 20, '\n'));
         }},
        {"a link", [&] {
             WriteOrigin(elsewhere, stateNow());
             ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral(".origin"), marker));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main.reset();
        dialogs->shown.clear();
        Exec(projectDb(), QStringLiteral("DELETE FROM [E1] WHERE [KEN]='Rest'"));
        QFile::remove(marker);
        LeaveWorkingCopy(QStringLiteral("TE0000.00"), false);
        c.make();
        const QByteArray linked = BytesOf(elsewhere + QStringLiteral(".origin"));
        SavedElsewhere(projectDb(), c.name);
        dialogs->msgAnswers = {MsgResult::Yes};
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        EXPECT_EQ(RestRows(workingCopy()), 1);

        dialogs->msgAnswers = {MsgResult::No};
        main->mnuSPEICHERN_Click();
        auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, InterruptedQuestion);
        EXPECT_EQ(boxes[1].text, UnknownStateQuestion(projectDb()));
        EXPECT_EQ(boxes[1].defaultButton, MsgResult::No);
        EXPECT_EQ(boxes[1].buttons, MsgButtons::YesNo);
        EXPECT_EQ(Comment(projectDb(), "Spundwand"), QString::fromUtf8(c.name));
        EXPECT_EQ(RestRows(projectDb()), 0);
        EXPECT_TRUE(main->Changed());

        dialogs->msgAnswers = {MsgResult::Yes};
        main->mnuSPEICHERN_Click();
        EXPECT_EQ(Boxes().size(), 3u);
        EXPECT_EQ(RestRows(projectDb()), 1);
        EXPECT_FALSE(main->Changed());
        const std::optional<FileState> saved = ReadOrigin(workingCopy()).base;
        ASSERT_TRUE(saved);
        EXPECT_TRUE(saved->sameContent(*StateOfFile(projectDb())));
        main->mnuSPEICHERN_Click();
        EXPECT_EQ(Boxes().size(), 3u);
        // Nothing was written through the link.
        EXPECT_EQ(BytesOf(elsewhere + QStringLiteral(".origin")), linked);
    }
}

// A copy kept at the end by the user's choice is offered at the next start as kept; one
// that an end from outside left behind, as left by an interrupted run.
TEST_F(SharedProject, AKeptCopyIsOfferedAsKeptAndAnInterruptedOneAsInterrupted)
{
    const struct {
        const char* name;
        std::function<void()> end;
        const QString& question;
    } cases[] = {
        {"No at the question whether to replace another's save",
         [&] {
             Edit(*main, "Beispiel", "hier");
             SavedElsewhere(projectDb(), "anderswo");
             dialogs->msgAnswers = {MsgResult::Yes, MsgResult::No};   // save the changes: yes; replace: no
             main->mnuBEENDEN_Click();
         },
         KeptQuestion},
        {"Yes to keeping a save that another's has replaced",
         [&] {
             Edit(*main, "Beispiel", "hier");
             main->mnuSPEICHERN_Click();
             SavedElsewhere(projectDb(), "noch einmal anderswo");
             dialogs->msgAnswers = {MsgResult::Yes};
             main->mnuBEENDEN_Click();
         },
         KeptQuestion},
        {"giving up a save that waits for another",
         [&] {
             Edit(*main, "Beispiel", "hier");
             const OtherProcessLock other(projectDb());
             dialogs->msgAnswers = {MsgResult::Yes, MsgResult::No};   // save the changes: yes; wait on: no
             main->mnuBEENDEN_Click();
             EXPECT_EQ(Boxes().size(), 2u);
         },
         KeptQuestion},
        {"ended from outside", [&] {
             Edit(*main, "Beispiel", "hier");
             main->Unload(UnloadMode::TaskKill);
         },
         InterruptedQuestion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main.reset();
        dialogs->shown.clear();
        QFile::remove(workingCopy());
        QFile::remove(workingCopy() + QStringLiteral(".origin"));
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        c.end();
        ASSERT_TRUE(main->unloaded());
        ASSERT_TRUE(FileExists(workingCopy()));

        main.reset();
        dialogs->shown.clear();
        dialogs->msgAnswers = {MsgResult::Yes};
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.question);
        EXPECT_EQ(boxes[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(Comment(workingCopy(), "Beispiel"), QStringLiteral("hier"));
    }
}

// The marker keeps the state as the previous version wrote and reads it, and after it
// the look of the project (what stat tells), so that a check of an untouched project
// needs no read of it; a marker of the previous version still reads with its state.
TEST_F(SharedProject, TheMarkerKeepsThePreviousVersionsLinesAndTheLookOfTheProject)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    const auto lines = [&] { return BytesOf(OriginMarker(workingCopy())).split('\n'); };
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "started");
        if (saved) {
            Edit(*main, "Beispiel", "gespeichert");
            main->mnuSPEICHERN_Click();
            ASSERT_TRUE(Boxes().empty());
        }
        const FileState project = *StateOfFile(projectDb());
        const QList<QByteArray> l = lines();
        ASSERT_GE(l.size(), 5);
        EXPECT_EQ(l[0], QFileInfo(projectDb()).canonicalFilePath().toUtf8());
        EXPECT_EQ(l[1], "size=" + QByteArray::number(qint64(project.size)));
        EXPECT_EQ(l[2], "modified=" + QByteArray::number(qint64(project.modifiedMs)));
        EXPECT_EQ(l[3], "owner=" + QByteArray::number(project.owner));
        EXPECT_EQ(l[4], "sha256=" + project.checksum);
        const Origin origin = ReadOrigin(workingCopy());
        ASSERT_TRUE(origin.base);
        EXPECT_TRUE(origin.base->stamp == project.stamp);
    }
    const QByteArray previous = lines().mid(0, 5).join('\n') + '\n';
    QFile marker(OriginMarker(workingCopy()));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly | QIODevice::Truncate));
    marker.write(previous);
    marker.close();
    const Origin older = ReadOrigin(workingCopy());
    ASSERT_TRUE(older.base);
    EXPECT_FALSE(older.base->stamp);
    EXPECT_TRUE(older.base->sameContent(*StateOfFile(projectDb())));
}

// The folder of the working copies serves every user: made by the first user to start,
// it lets the others add their own folders, each of which stays its owner's. One an
// older run made for its owner alone refuses the others with what was refused; the
// owner's next start opens it.
TEST_F(SharedProject, TheWorkingCopiesFolderServesEveryUserAndARefusalSaysAccessDenied)
{
    REQUIRE_OTHER_USER("two users' own folders");
    const QString benutzer = root() + QStringLiteral("/BENUTZER");
    ASSERT_TRUE(QDir().mkpath(benutzer));
    ASSERT_TRUE(QFile::setPermissions(benutzer, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                    | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const MsgBoxRequest refusal = RefusedStartOfB();
    EXPECT_EQ(refusal.text, QStringLiteral("Die Arbeitskopie des Projekts TE0000.00 kann nicht angelegt werden:\r\n"
                                           "Zugriff verweigert: ")
                                + benutzer + QLatin1Char('/') + OtherUser::Name());
    EXPECT_EQ(refusal.icon, MsgIcon::Exclamation);

    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    EXPECT_TRUE(QFileInfo(benutzer).permissions().testFlag(QFileDevice::WriteOther));
    dialogsB->shown.clear();
    ASSERT_EQ(StartB(), frmMAIN::StartResult::Running);
    EXPECT_TRUE(dialogsB->boxes().empty());
    for (const QString& own : {userFolder(), ParentFolder(workingCopyB())}) {
        SCOPED_TRACE(own.toStdString());
        EXPECT_FALSE(QFileInfo(own).permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther));
    }
    // Neither may remove the other's folder.
    const QString folderOfA = userFolder();
    {
        const OtherUser b;
        EXPECT_FALSE(QDir(folderOfA).removeRecursively());
        EXPECT_NE(::rename(QFile::encodeName(folderOfA).constData(), QFile::encodeName(folderOfA + QStringLiteral("_weg")).constData()), 0);
    }
    EXPECT_TRUE(FileExists(workingCopy()));
}

// A project database the user may not write is not replaced, though the project folder
// would let a new file take its name; nor is one he may write in a folder that takes no
// new file from him, or that lets nobody but its owner replace it (links to another
// user's files). The save's box names the file and what was refused, never the
// temporary one, and no temporary file is left.
TEST_F(SharedProject, ASaveIntoAProjectDatabaseTheUserMayNotReplaceIsRefused)
{
    REQUIRE_OTHER_USER("another user's files and folders");
    const QString closed = root() + QStringLiteral("/ANDERER/TREMOL.mdb");
    const QString sticky = root() + QStringLiteral("/GETEILT/TREMOL.mdb");
    const auto mode = [](const QString& path, mode_t m) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), m), 0); };
    for (const auto& [file, folderMode] : {std::pair(closed, 0755), std::pair(sticky, 01777)}) {
        ASSERT_TRUE(QDir().mkpath(ParentFolder(file)));
        ASSERT_TRUE(QFile::copy(projectDb(), file));
        mode(ParentFolder(file), mode_t(folderMode));
        mode(file, 0666);
    }
    mode(projectDb(), 0644);
    ASSERT_EQ(StartB(), frmMAIN::StartResult::Running);
    const struct {
        const char* name;
        QString file, refusal;
    } cases[] = {
        {"read-only", projectDb(), QStringLiteral("Zugriff verweigert: ") + projectDb()},
        {"in another user's folder", closed,
         QStringLiteral("Zugriff verweigert: ") + closed
             + QStringLiteral("\r\nIhr Ordner nimmt keine neue Datei auf: Der Zugriff wurde verweigert.")},
        {"another user's in a folder for all", sticky,
         QStringLiteral("Die Datei kann nicht an die Stelle von ") + sticky
             + QStringLiteral(" treten. Der Zugriff wurde verweigert.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file != projectDb()) {
            ASSERT_TRUE(QFile::remove(projectDb()));
            ASSERT_TRUE(QFile::link(c.file, projectDb()));
        }
        const QByteArray before = BytesOf(c.file);
        dialogsB->shown.clear();
        {
            const OtherUser b;
            Edit(*mainB, "Spundwand", "von B");
            dialogsB->msgAnswers = {MsgResult::OK};
            mainB->mnuSPEICHERN_Click();
        }
        const auto boxes = dialogsB->boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("VB-Error: 70\n") + c.refusal
                                     + QStringLiteral("\r\nDie Projektdatenbank bleibt unverändert."));
        EXPECT_EQ(BytesOf(c.file), before);
        EXPECT_TRUE(mainB->Changed());
        for (const QString& folder : {ParentFolder(projectDb()), ParentFolder(closed), ParentFolder(sticky)})
            EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.partial-*")}, QDir::Files | QDir::System), QStringList());
    }
}

// The read-only case, for every user: a file of mode 0444 (as root, the second user saves).
TEST_F(SharedProject, ASaveIntoAProjectDatabaseTheUserMayNotWriteIsRefused)
{
    REQUIRE_UNPRIVILEGED();
    // Root may write any file: there the second user saves.
    const bool asB = ::geteuid() == 0;
    ASSERT_EQ(asB ? StartB() : Start(), frmMAIN::StartResult::Running);
    frmMAIN& saver = asB ? *mainB : *main;
    ScriptedDialogService& saverDialogs = asB ? *dialogsB : *dialogs;
    ASSERT_TRUE(QFile::setPermissions(projectDb(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QByteArray before = BytesOf(projectDb());
    {
        const Unprivileged user;
        Edit(saver, "Spundwand", "nicht gespeichert");
        saverDialogs.msgAnswers = {MsgResult::OK};
        saver.mnuSPEICHERN_Click();
    }
    const auto boxes = saverDialogs.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("VB-Error: 70\nZugriff verweigert: ") + projectDb()
                                 + QStringLiteral("\r\nDie Projektdatenbank bleibt unverändert."));
    EXPECT_EQ(BytesOf(projectDb()), before);
    EXPECT_TRUE(saver.Changed());
    EXPECT_EQ(QDir(ParentFolder(projectDb())).entryList({QStringLiteral("*.partial-*")}, QDir::Files | QDir::System),
              QStringList());
}

// A project database that is a link to another disk stays a link: the save replaces the
// file it names.
// The project database removed during a run, or its name a link to itself: the save makes
// it anew from the working copy and says so. The new file bears what the set-up gives a
// project database in that folder (its group, and reading and writing for the group and
// others as far as the folder grants them), whatever the saver's file-creation mask, as a
// replaced one keeps its own, so that the group's next start and save work on it. A project
// database another user may not read (as an earlier version made it) refuses his start,
// naming that cause.
TEST_F(SharedProject, AProjectDatabaseMadeAnewIsTheGroupsAndSaidSo)
{
    REQUIRE_OTHER_USER("another user of the group saving the new file");
    const QByteArray folder = QFile::encodeName(ParentFolder(projectDb()));
    const QString file = QFileInfo(ParentFolder(projectDb())).canonicalFilePath() + QStringLiteral("/TREMOL.mdb");
    ASSERT_EQ(::chown(folder.constData(), uid_t(-1), OtherUser::Gid()), 0);
    const struct {
        const char* name;
        bool link;
        mode_t folder;
        mode_t file;
    } cases[] = {{"removed", false, 02775, 0664}, {"a link to itself", true, 02770, 0660}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chmod(folder.constData(), c.folder), 0);
        ASSERT_NO_FATAL_FAILURE(StartAfresh());
        Edit(*main, "Beispiel", c.name);
        ASSERT_TRUE(QFile::remove(projectDb()));
        if (c.link) {
            ASSERT_TRUE(QFile::link(QStringLiteral("TREMOL.mdb"), projectDb()));
        }
        dialogs->msgAnswers = {MsgResult::OK};
        const mode_t mask = ::umask(0022);
        main->mnuSPEICHERN_Click();
        ::umask(mask);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Die Projektdatenbank ") + file
                                     + QStringLiteral(" fehlte; sie wurde aus Ihrer Arbeitskopie neu angelegt."));
        EXPECT_EQ(boxes[0].title, QStringLiteral("&Speichern"));
        EXPECT_FALSE(main->Changed());
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(projectDb()).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, c.file);
        EXPECT_EQ(st.st_gid, OtherUser::Gid());
        // Another user of the group starts on it and saves his change into it.
        dialogsB->shown.clear();
        ASSERT_EQ(StartB(), frmMAIN::StartResult::Running);
        EXPECT_EQ(Comment(workingCopyB(), "Beispiel"), QString::fromUtf8(c.name));
        {
            const OtherUser b;
            Edit(*mainB, "Spundwand", c.name);
            mainB->mnuSPEICHERN_Click();
            EXPECT_FALSE(mainB->Changed());
            mainB->mnuBEENDEN_Click();
            mainB.reset();
        }
        EXPECT_TRUE(dialogsB->boxes().empty()) << dialogsB->boxes().front().text.toStdString();
        EXPECT_EQ(Comment(projectDb(), "Spundwand"), QString::fromUtf8(c.name));
    }
    // A's alone, the file refuses B's start.
    ASSERT_EQ(::chown(QFile::encodeName(projectDb()).constData(), ::geteuid(), gid_t(-1)), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(projectDb()).constData(), 0600), 0);
    EXPECT_EQ(RefusedStartOfB().text,
              QStringLiteral("Die Arbeitskopie des Projekts TE0000.00 kann nicht angelegt werden:\r\nZugriff verweigert: ")
                  + projectDb() + QStringLiteral("\r\nSie dürfen die Datei nicht lesen."));
}

// Beside the project, the journal of a write cut short or the log of write-ahead logging
// that another program left its user's alone (his file-creation mask): another user's
// start, which SQLite cannot open them for, is refused naming that file, not the project
// he may read; nothing of it is touched.
TEST_F(SharedProject, AStartRefusedByAJournalOrLogTheUserMayNotReadNamesThatFile)
{
    REQUIRE_OTHER_USER("a user who may not read the file beside the project");
    const struct {
        const char* name;
        std::function<void()> leave;
        QString named;
    } cases[] = {
        {"the journal of a write cut short", [&] { LeaveCutShortWrite(projectDb()); },
         projectDb() + QStringLiteral("-journal")},
        {"the log of write-ahead logging",
         [&] {
             OtherSqlProgram other(projectDb());
             ASSERT_EQ(other.Run(QStringLiteral("PRAGMA journal_mode=WAL; UPDATE [E1] SET [KOM]='im Protokoll' "
                                                "WHERE [KEN]='Spundwand'")),
                       SQLITE_OK)
                 << other.Output();
             other.Kill();
         },
         projectDb() + QStringLiteral("-wal")},
    };
    const QByteArray project = BytesOf(projectDb());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.leave());
        ASSERT_EQ(::chmod(QFile::encodeName(projectDb()).constData(), 0666), 0);
        const QStringList beside = Entries(ParentFolder(projectDb())).filter(QStringLiteral("TREMOL.mdb-"));
        ASSERT_FALSE(beside.isEmpty());
        std::map<QString, QByteArray> before;
        for (const QString& name : beside) {
            const QString file = ParentFolder(projectDb()) + QLatin1Char('/') + name;
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
            before[file] = BytesOf(file);
        }
        dialogsB->shown.clear();
        EXPECT_EQ(RefusedStartOfB().text,
                  QStringLiteral("Die Arbeitskopie des Projekts TE0000.00 kann nicht angelegt werden:\r\nZugriff "
                                 "verweigert: ")
                      + c.named + QStringLiteral("\r\nSie dürfen die Datei nicht lesen."));
        for (const auto& [file, bytes] : before)
            EXPECT_EQ(BytesOf(file), bytes) << file.toStdString();
        mainB.reset();
        // The project as it was, for the next case.
        for (const auto& entry : before)
            ASSERT_TRUE(QFile::remove(entry.first));
        QFile whole(projectDb());
        ASSERT_TRUE(whole.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(whole.write(project), project.size());
    }
}

// The project file overwritten with garbage during a run (a share's fault, a crashed
// program): the save asks, saying that the file is no database; "Nein" keeps the file as
// it is, "Ja" replaces it from the working copy, as a missing one is made anew, and says so.
TEST_F(SharedProject, AProjectDatabaseDamagedMeanwhileIsReplacedOnlyWhenTheUserAgrees)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Edit(*main, "Beispiel", "nach dem Schaden");
    QByteArray garbage(8192, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char(i * 37 + 11);
    {
        QFile file(projectDb());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(garbage), garbage.size());
        ASSERT_TRUE(file.flush());
        // An hour ago: the save that replaces it visibly changes the time the question names.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }

    // The question names the damaged file's time: taken before the save that agrees
    // replaces the file.
    const QString question = NoDatabaseQuestion(projectDb());
    dialogs->msgAnswers = {MsgResult::No};
    main->mnuSPEICHERN_Click();
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, question);
    EXPECT_EQ(BytesOf(projectDb()), garbage);
    EXPECT_TRUE(main->Changed());

    dialogs->shown.clear();
    dialogs->msgAnswers = {MsgResult::Yes, MsgResult::OK};
    main->mnuSPEICHERN_Click();
    boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, question);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Die Projektdatenbank ") + QFileInfo(projectDb()).canonicalFilePath()
                                 + QStringLiteral(" war keine gültige Datenbank; sie wurde aus Ihrer Arbeitskopie neu "
                                                  "angelegt."));
    EXPECT_EQ(boxes[1].title, QStringLiteral("&Speichern"));
    EXPECT_EQ(Comment(projectDb(), "Beispiel"), QStringLiteral("nach dem Schaden"));
    EXPECT_FALSE(main->Changed());
    EXPECT_EQ(QDir(ParentFolder(projectDb())).entryList(QDir::Files),
              (QStringList{QStringLiteral("TREMOL.mdb"), QStringLiteral("TREMOL.mdb.lock")}));
    // The save's own file now: the next one asks nothing.
    dialogs->shown.clear();
    Edit(*main, "Beispiel", "danach");
    main->mnuSPEICHERN_Click();
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SharedProject, ASaveIntoALinkedProjectDatabaseKeepsTheLink)
{
    const QString disk = root() + QStringLiteral("/PLATTE/TREMOL.mdb");
    ASSERT_TRUE(QDir().mkpath(ParentFolder(disk)));
    ASSERT_TRUE(QFile::rename(projectDb(), disk));
    ASSERT_TRUE(QFile::link(disk, projectDb()));
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Edit(*main, "Beispiel", "auf der Platte");
    main->mnuSPEICHERN_Click();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(QFileInfo(projectDb()).isSymLink());
    EXPECT_EQ(Comment(disk, "Beispiel"), QStringLiteral("auf der Platte"));
    // The lock of the saves lies beside the file the link names.
    EXPECT_EQ(QDir(ParentFolder(disk)).entryList(QDir::Files),
              (QStringList{QStringLiteral("TREMOL.mdb"), QStringLiteral("TREMOL.mdb.lock")}));
}

// The project folder reached through a link, and the project database in it a relative
// link: the save lands in the file the system finds (the link's ".." taken from the
// folder it really lies in), and the end finds no save elsewhere.
TEST_F(SharedProject, ASaveThroughARelativeLinkInALinkedFolderLandsInTheFileTheSystemFinds)
{
    const QString projectFolder = ParentFolder(projectDb());
    const QString realFolder = root() + QStringLiteral("/ablage/a/TE0000.00");
    const QString file = root() + QStringLiteral("/ablage/daten/TREMOL.mdb");
    // By the path's text, "../../daten" from PROJEKTE/TE0000.00 would be this folder.
    const QString byText = root() + QStringLiteral("/daten");
    for (const QString& folder : {realFolder, ParentFolder(file), byText})
        ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::rename(projectDb(), file));
    ASSERT_TRUE(QDir(projectFolder).removeRecursively());
    ASSERT_TRUE(QFile::link(realFolder, projectFolder));
    ASSERT_TRUE(QFile::link(QStringLiteral("../../daten/TREMOL.mdb"), realFolder + QStringLiteral("/TREMOL.mdb")));
    ASSERT_EQ(QFileInfo(projectDb()).canonicalFilePath(), file);

    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Edit(*main, "Beispiel", "durch den Verweis");
    main->mnuSPEICHERN_Click();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(main->Changed());
    EXPECT_EQ(Comment(file, "Beispiel"), QStringLiteral("durch den Verweis"));
    EXPECT_TRUE(QFileInfo(realFolder + QStringLiteral("/TREMOL.mdb")).isSymLink());
    EXPECT_EQ(QDir(byText).entryList(QDir::Files), QStringList());

    main->mnuBEENDEN_Click();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(main->unloaded());
    EXPECT_FALSE(FileExists(workingCopy()));
}

// A journal that a writer killed in its commit left beside the project belongs to the
// file it was written for: a save rolls it back into that file before the new one takes
// its place, so that the next start finds the save, not old pages rolled back into it.
// A folder at the journal's name of the project, put there after the start: the save is
// refused in one sentence naming it as what it is, not as the journal of an interrupted
// write, and named once.
TEST_F(SharedProject, AFolderAtTheJournalsNameIsNamedOnceAsWhatItIs)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    const QString journal = projectDb() + QStringLiteral("-journal");
    ASSERT_TRUE(QDir().mkdir(journal));
    Edit(*main, "Beispiel", "hier");
    dialogs->msgAnswers = {MsgResult::OK};
    main->mnuSPEICHERN_Click();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("VB-Error: 75\n") + journal
                  + QStringLiteral(": Sie ist keine gewöhnliche Datei, sondern ein Ordner. Die Datenbank "
                                   "daneben wird nicht geöffnet, solange sie dort liegt: sie muss entfernt "
                                   "werden (von ihrem Besitzer oder dem Administrator), dann lässt sich die "
                                   "Datenbank wieder öffnen.\r\nDie Projektdatenbank bleibt unverändert."));
    EXPECT_TRUE(main->Changed());
}

TEST_F(SharedProject, AJournalLeftBesideTheProjectIsNotRolledBackIntoTheSave)
{
    Exec(projectDb(), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                     "INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT]) "
                                     "SELECT 100 + i, 'R' || i, 'alt' || hex(zeroblob(50)), 0 FROM n"));
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    main->cnnX()->Execute(QStringLiteral("UPDATE [E1] SET [KOM]='neu' WHERE [KEN] LIKE 'R%'"));
    main->MarkChanged();

    QProcess writer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TREMOL_WRITER"), projectDb());
    writer.setProcessEnvironment(env);
    writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                          QStringLiteral("--gtest_filter=KilledWriter.*")});
    while (!writer.readAllStandardOutput().contains("MITTEN"))
        ASSERT_TRUE(writer.waitForReadyRead(60000)) << writer.readAllStandardError().toStdString();
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished(60000));
    const QString journal = projectDb() + QStringLiteral("-journal");
    ASSERT_GT(QFileInfo(journal).size(), 0);

    // Rolled back before the save's check, the killed write leaves the project as the start
    // found it: nothing to ask about.
    main->mnuSPEICHERN_Click();
    ASSERT_FALSE(main->Changed());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(QFileInfo::exists(journal));

    main->mnuBEENDEN_Click();
    main.reset();
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    EXPECT_EQ(CLng(ScalarOf(main->cnnX(), QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KOM]='neu'"))), 3000);
    EXPECT_EQ(CStr(ScalarOf(main->cnnX(), QStringLiteral("PRAGMA integrity_check"))), QStringLiteral("ok"));
}

// A run ended without a word (kill -9) after its save put the copy in place, before the
// marker took the project's new state: the next start offers the copy, and its save asks
// nothing, the project being the run's own last save. One saved by another since is
// still asked about.
TEST_F(SharedProject, ARunEndedRightAfterItsSaveTakesTheProjectForItsOwn)
{
    const QString marker = OriginMarker(workingCopy());
    const QString projectFolder = QFileInfo(projectDb()).canonicalPath();
    for (const bool savedSince : {false, true}) {
        SCOPED_TRACE(savedSince ? "saved by another since" : "nobody saved since");
        main.reset();
        dialogs->shown.clear();
        QFile::remove(workingCopy());
        QFile::remove(marker);
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        Edit(*main, "Beispiel", "gespeichert");
        // The marker as it stands once the project folder holds the new file.
        std::optional<QByteArray> atRename;
        SetSyncHook([&](const QString& path) {
            if (!atRename && path == projectFolder)
                atRename = BytesOf(marker);
        });
        main->mnuSPEICHERN_Click();
        SetSyncHook(nullptr);
        ASSERT_TRUE(Boxes().empty());
        ASSERT_TRUE(atRename);
        main.reset();
        QFile file(marker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(*atRename);
        file.close();
        if (savedSince)
            SavedElsewhere(projectDb(), "anderswo");

        dialogs->msgAnswers = {MsgResult::Yes, MsgResult::No};
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        main->mnuSPEICHERN_Click();
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), savedSince ? 2u : 1u);
        EXPECT_EQ(boxes[0].text, InterruptedQuestion);
        // The project is another file than the one the marker knows (the run's own save
        // made it): its owner is named.
        if (savedSince) {
            EXPECT_EQ(boxes[1].text, ReplaceQuestion(projectDb(), true));
        }
        EXPECT_EQ(main->Changed(), savedSince);
        EXPECT_EQ(Comment(projectDb(), "Beispiel"), QStringLiteral("gespeichert"));
    }
}
