// A damaged project file with the journal of another user's write cut short beside it.
#include "SharedProjectFixture.h"

// The journal is rolled back before the save's question, which asks once about what the
// file holds then; "Ja" replaces it from the working copy, and nothing is left beside it.
TEST_F(SharedProject, ASaveAsksOnceAboutADamagedProjectWithAnotherUsersJournal)
{
    REQUIRE_OTHER_USER("another user's journal beside the damaged project");
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Edit(*main, "Beispiel", "nach dem Schaden");
    const QByteArray journal = HotJournalOf(projectDb());
    QByteArray garbage(8192, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char(i * 37 + 11);
    {
        QFile file(projectDb());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(garbage), garbage.size());
    }
    {
        const OtherUser b;
        ASSERT_NO_FATAL_FAILURE(Write(projectDb() + QStringLiteral("-journal"), journal));
    }
    // The question names the file's time after the roll-back: taken as it is asked, before
    // "Ja" replaces the file.
    QString question;
    dialogs->onShow = [&](const ScriptedDialogService::Shown&) {
        if (question.isEmpty())
            question = NoDatabaseQuestion(projectDb());
    };
    dialogs->msgAnswers = {MsgResult::Yes, MsgResult::OK};
    main->mnuSPEICHERN_Click();
    dialogs->onShow = nullptr;
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u) << boxes.back().text.toStdString();
    EXPECT_EQ(boxes[0].text, question);
    EXPECT_TRUE(boxes[1].text.endsWith(QStringLiteral(" war keine gültige Datenbank; sie wurde aus Ihrer "
                                                      "Arbeitskopie neu angelegt.")))
        << boxes[1].text.toStdString();
    EXPECT_EQ(Comment(projectDb(), "Beispiel"), QStringLiteral("nach dem Schaden"));
    EXPECT_FALSE(QFileInfo::exists(projectDb() + QStringLiteral("-journal")));
}
