// The waits on another program using a database file, as SQLite's lock bytes tell it.
#include "platform/database/DatabaseBusy.h"
#include "platform/database/Ado.h"
#include "support/OtherProcessLock.h"
#include "support/TestHelpers.h"
#include "support/TestSuite.h"
#include <gtest/gtest.h>

// A wait reads who holds the file through a descriptor this process has on it already:
// one opened and closed besides would give up every lock this process holds on the file
// (a close ends them all), and another program could then write while SQLite here still
// counts on its lock. Here one connection of this process holds the lock of a writer,
// another one waits for it; another process cannot take that lock, neither while the
// wait asks (it has read the lock bytes then) nor after it.
TEST(DatabaseBusy, ReadingTheLockBytesKeepsTheLocksOfThisProcess)
{
    const QuickWaitQuestions quick;
    TempProject p;
    const QString file = p.projectDbPath();
    p.exec(QStringLiteral("BEGIN IMMEDIATE"));
    const auto otherTakesTheWritersLock = [&] {
        const OtherProgramOnDatabase other(file, OtherProgramOnDatabase::Use::Writing, 10);
        return other.Held();
    };
    ScriptedDialogService dialogs;
    BusyWait wait(dialogs, [](OtherUse use) {
        MsgBoxRequest ask;
        ask.text = use == OtherUse::None ? QStringLiteral("benutzt") : QStringLiteral("gesehen");
        return ask;
    });
    std::vector<bool> taken;
    dialogs.onShow = [&](const ScriptedDialogService::Shown&) { taken.push_back(otherTakesTheWritersLock()); };
    dialogs.msgAnswers = {MsgResult::No};
    Connection waiting;
    waiting.SetBusyWait(&wait);
    waiting.Open(JetConnectionString(file));

    EXPECT_EQ(VbErrorOf([&] { waiting.Execute(QStringLiteral("BEGIN IMMEDIATE")); }), VbErr::DbGeneral);

    EXPECT_TRUE(wait.GivenUp());
    const auto boxes = dialogs.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("benutzt"));   // this process's own lock is no other program's
    EXPECT_EQ(taken, std::vector<bool>{false});
    EXPECT_FALSE(otherTakesTheWritersLock());
    p.exec(QStringLiteral("COMMIT"));
    EXPECT_TRUE(otherTakesTheWritersLock());
    waiting.Close();
}
