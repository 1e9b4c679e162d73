// A hard link at the project's name to a private database of the user's, with another
// user's journal beside it: where the system lets a member link another's file
// (fs.protected_hardlinks=0), rolling the journal back would write his pages into her file.
// The link is made as root, whom that protection never stops, so that the machine's setting
// stays as it is.
#include "SharedProjectFixture.h"

namespace {

// The box of a database with more than one name and a journal beside it.
QString ManyNamesBox(const QString& db, const QString& prefix)
{
    return prefix + db
           + QStringLiteral(": Die Datei hat 2 Namen (harte Verknüpfungen), und neben ihr liegt ") + db
           + QStringLiteral("-journal: zurückgespielt oder übernommen, würde es unter jedem ihrer Namen in die Datei "
                            "geschrieben. Die Datei wird nicht geöffnet und bleibt unverändert, bis es (von seinem "
                            "Besitzer oder dem Administrator) entfernt ist oder ihre anderen Namen es sind.");
}

} // namespace

// Neither the start's copy of the project nor a save rolls the journal back: each says so
// in its box, naming the file, and her private database keeps its bytes. With one name,
// the same journal is rolled back as any reader would.
TEST_F(SharedProject, AJournalIsRolledBackOnlyIntoAProjectFileOfOneName)
{
    const QString privat = root() + QStringLiteral("/privat/TREMOL.mdb");
    ASSERT_TRUE(QDir().mkpath(ParentFolder(privat)));
    const QByteArray project = BytesOf(projectDb());
    const QByteArray journal = HotJournalOf(projectDb());
    ASSERT_TRUE(QFile::copy(projectDb(), privat));
    Exec(privat, QStringLiteral("UPDATE [E1] SET [KOM]='privat'"));
    const QByteArray own = BytesOf(privat);
    // Her file at the project's name, his journal beside it.
    const auto link = [&] {
        ASSERT_TRUE(QFile::remove(projectDb()));
        ASSERT_EQ(::link(QFile::encodeName(privat).constData(), QFile::encodeName(projectDb()).constData()), 0);
        if (OtherUser::Impossible()) {
            Write(projectDb() + QStringLiteral("-journal"), journal);
        } else {
            const OtherUser b;
            Write(projectDb() + QStringLiteral("-journal"), journal);
        }
    };
    const auto unlink = [&] {
        ASSERT_TRUE(QFile::remove(projectDb()) && QFile::remove(projectDb() + QStringLiteral("-journal")));
        Write(projectDb(), project);
    };
    {
        SCOPED_TRACE("the start");
        ASSERT_NO_FATAL_FAILURE(link());
        dialogs->msgAnswers = {MsgResult::OK};
        EXPECT_EQ(Start(), frmMAIN::StartResult::Ended);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, ManyNamesBox(projectDb(), QStringLiteral("Die Arbeitskopie des Projekts TE0000.00 "
                                                                          "kann nicht angelegt werden:\r\n")));
        EXPECT_EQ(BytesOf(privat), own);
        ASSERT_NO_FATAL_FAILURE(unlink());
    }
    {
        SCOPED_TRACE("a save");
        main.reset();
        dialogs->shown.clear();
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        Edit(*main, "Beispiel", "gespeichert");
        ASSERT_NO_FATAL_FAILURE(link());
        dialogs->msgAnswers = {MsgResult::OK};
        main->mnuSPEICHERN_Click();
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, ManyNamesBox(projectDb(), QStringLiteral("VB-Error: 75\n"))
                                     + QStringLiteral("\r\nDie Projektdatenbank bleibt unverändert."));
        EXPECT_EQ(BytesOf(privat), own);
        EXPECT_TRUE(main->Changed());
    }
    {
        SCOPED_TRACE("one name");
        ASSERT_TRUE(QFile::remove(privat));
        dialogs->shown.clear();
        dialogs->msgAnswers = {MsgResult::Yes};
        main->mnuSPEICHERN_Click();
        for (const auto& box : Boxes())
            EXPECT_TRUE(box.text.startsWith(QStringLiteral("Das Projekt TE0000.00 wurde anderweitig gespeichert")))
                << box.text.toStdString();
        EXPECT_FALSE(main->Changed());
        EXPECT_EQ(Comment(projectDb(), "Beispiel"), QStringLiteral("gespeichert"));
        EXPECT_FALSE(QFileInfo::exists(projectDb() + QStringLiteral("-journal")));
    }
}
