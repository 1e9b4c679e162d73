// A project file whose header is sound but whose pages are damaged is a database that
// someone may still be writing, not a file to be made anew: a save that the user lets
// replace it fails, saying why, and leaves the file as it is, with the work still unsaved.
#include "SharedProjectFixture.h"

using namespace shared_project;

TEST_F(SharedProject, AProjectDatabaseWithASoundHeaderButDamagedPagesIsKept)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Edit(*main, "Beispiel", "nach dem Schaden");
    // The file format's header is the first 100 bytes; the schema's tree follows on the
    // same page, its page type made one that SQLite does not know.
    QByteArray damaged = BytesOf(projectDb());
    ASSERT_GT(damaged.size(), 100);
    damaged[100] = char(0x7f);
    {
        QFile file(projectDb());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(damaged), damaged.size());
    }
    const QString question = ReplaceQuestion(projectDb());

    dialogs->msgAnswers = {MsgResult::Yes, MsgResult::OK};
    main->mnuSPEICHERN_Click();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, question);
    EXPECT_EQ(boxes[1].text, QStringLiteral("VB-Error: -2147467259\n") + QFileInfo(projectDb()).canonicalFilePath()
                                 + QStringLiteral(": Die Datei ist keine gültige Datenbank.\r\nDie Projektdatenbank "
                                                  "bleibt unverändert."));
    EXPECT_EQ(boxes[1].title, QStringLiteral("&Speichern"));
    EXPECT_EQ(BytesOf(projectDb()), damaged);
    EXPECT_TRUE(main->Changed());
    EXPECT_EQ(QDir(ParentFolder(projectDb())).entryList(QDir::Files),
              (QStringList{QStringLiteral("TREMOL.mdb"), QStringLiteral("TREMOL.mdb.lock")}));
}
