// Another program holding up a database of the suite other than the project (the
// archive, the presets, the working copy): each wait is told after a few seconds in a box
// that names the file, closes itself once the file is free, and can be given up with
// what that means for the file said in the box; the error after it names the file.
#include "AppFixture.h"
#include "app/OriginMarker.h"
#include "support/OtherProcessLock.h"
#include <functional>
#include <memory>

namespace {

using Use = OtherProgramOnDatabase::Use;

const QString InUse = QStringLiteral("Die Datenbank wird von einem anderen Programm benutzt.");

// A file as the error of a call on it names it: the links to its folder resolved, as
// SQLite has it open (told before the file is made).
QString Resolved(const QString& file)
{
    const QFileInfo info(file);
    return QFileInfo(info.absolutePath()).canonicalFilePath() + QLatin1Char('/') + info.fileName();
}

} // namespace

class DatabaseWaits : public AppFixture {
protected:
    QString presets() const { return suite->datenFolder() + QStringLiteral("/VORGABE.mdb"); }

    // The question of a wait on another program writing (or reading) a database file.
    static QString FileQuestion(const QString& file, Use use, const QString& giveUp)
    {
        return (use == Use::Reading ? QStringLiteral("Ein anderes Programm liest die Datei ") + file
                                          + QStringLiteral(" und hält sie so lange fest")
                                    : QStringLiteral("Ein anderes Programm schreibt in die Datei ") + file)
               + QStringLiteral("; diese Meldung schließt sich, sobald es damit fertig ist.") + WaitOn(giveUp);
    }

    // Runs a command while another program holds a file; the other program is let go
    // should the command still run after a while.
    void WhileHeld(OtherProgramOnDatabase& other, const std::function<void()>& command)
    {
        WithDeadline("the command", command, [&] { other.Free(); }, 20000);
    }
};

// The start finds a database of the suite held up by another program: the archive that
// another program writes (the start's entry in the admin row waits) or reads while the
// journal of a write cut short waits to be rolled back, the presets another program
// commits into, a working copy left by an interrupted run that another program commits
// into. Given up, the start ends with a box that names the file and the cause (a working
// copy left is kept as it is, not set aside as damaged); waited on, the question closes
// itself once the other program is done, and the start goes on.
TEST_F(DatabaseWaits, AStartHeldUpByAnotherProgramUsingASuiteDatabaseAsksWhetherToWaitOn)
{
    const QuickWaitQuestions quick;
    const QString startGivenUp = QStringLiteral("den Start aufgeben; das Programm wird beendet.");
    const struct {
        const char* name;
        QString file;
        Use use;
        bool cutShort;   // the file holds the journal of a write cut short
        bool leftOver;   // the file is a working copy left by an interrupted run
        const char* refusal;
        bool opening;    // the opening of the file waited, which names it as given
    } cases[] = {
        {"archive written", archive(), Use::Writing, false, false, "Die Archivdatenbank kann nicht benutzt werden:",
         false},
        {"archive read", archive(), Use::Reading, true, false, "Die Archivdatenbank kann nicht benutzt werden:", true},
        {"presets committed into", presets(), Use::Committing, false, false,
         "Die Vorgabedatenbank kann nicht geöffnet werden:", true},
        {"working copy committed into", workingCopy(), Use::Committing, false, true,
         "Die Arbeitskopie des Projekts TE0000.00 kann nicht angelegt werden:", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main.reset();
        dialogs->shown.clear();
        if (c.leftOver) {
            ASSERT_NO_FATAL_FAILURE(LeaveWorkingCopy(QStringLiteral("TE0000.00"), true));
        }
        if (c.cutShort) {
            ASSERT_NO_FATAL_FAILURE(LeaveCutShortWrite(c.file));
        }
        auto other = std::make_unique<OtherProgramOnDatabase>(c.file, c.use, 20);
        ASSERT_TRUE(other->Held());
        {
            SCOPED_TRACE("given up");
            dialogs->msgAnswers = {MsgResult::No, MsgResult::OK};
            frmMAIN::StartResult result{};
            WhileHeld(*other, [&] { result = Start(); });
            EXPECT_EQ(result, frmMAIN::StartResult::Ended);
            const auto boxes = Boxes();
            ASSERT_EQ(boxes.size(), 2u);
            EXPECT_EQ(boxes[0].text, FileQuestion(c.file, c.use, startGivenUp));
            EXPECT_EQ(boxes[0].title, QStringLiteral("TREMOL"));
            const QString named = c.opening ? QLatin1Char('\'') + c.file + QLatin1Char('\'') : Resolved(c.file);
            EXPECT_EQ(boxes[1].text, QString::fromUtf8(c.refusal) + QStringLiteral("\r\n") + named
                                         + QStringLiteral(": ") + InUse);
            // A working copy left stays where it is, not set aside.
            EXPECT_EQ(QFileInfo::exists(workingCopy()), c.leftOver);
            EXPECT_EQ(QDir(userFolder()).entryList({QStringLiteral("TREMOL_*")}), QStringList());
            main.reset();
        }
        {
            SCOPED_TRACE("waited on");
            dialogs->shown.clear();
            dialogs->onShow = [&](const ScriptedDialogService::Shown&) { other->Free(); };
            // A working copy left is offered once it can be read, and its changes are not
            // saved at the end.
            dialogs->msgAnswers.clear();
            if (c.leftOver)
                dialogs->msgAnswers = {MsgResult::Yes, MsgResult::No};
            frmMAIN::StartResult result{};
            WhileHeld(*other, [&] { result = Start(); });
            dialogs->onShow = nullptr;
            EXPECT_EQ(result, frmMAIN::StartResult::Running);
            EXPECT_EQ(Boxes().size(), c.leftOver ? 2u : 1u);
            EXPECT_EQ(Prog(), QStringLiteral("TREMOL"));
            if (c.leftOver) {
                EXPECT_EQ(RestRows(workingCopy()), 1);
            }
            main->mnuBEENDEN_Click();
            EXPECT_FALSE(QFileInfo::exists(workingCopy()));
        }
    }
}

// A command on the working copy (here its compaction) that another program holds up:
// the box names the working copy; given up, the command is not carried out and its error
// box names the file and the cause; waited on, the command goes on once it is free.
TEST_F(DatabaseWaits, ACommandHeldUpByAnotherProgramUsingTheWorkingCopyAsksWhetherToWaitOn)
{
    const QuickWaitQuestions quick;
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    const QString question = FileQuestion(
        workingCopy(), Use::Writing, QStringLiteral("den Befehl nicht ausführen; die Arbeitskopie bleibt erhalten."));
    OtherProgramOnDatabase other(workingCopy(), Use::Committing, 20);
    ASSERT_TRUE(other.Held());
    {
        SCOPED_TRACE("given up");
        dialogs->msgAnswers = {MsgResult::No, MsgResult::OK};
        WhileHeld(other, [&] { main->mnuKOMPRIMIEREN_Click(); });
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, question);
        EXPECT_EQ(boxes[0].title, QStringLiteral("TREMOL"));
        EXPECT_EQ(boxes[1].text, QStringLiteral("VB-Error: -2147467259\n") + Resolved(workingCopy())
                                     + QStringLiteral(": ") + InUse
                                     + QStringLiteral("\r\nDie Arbeitskopie bleibt unverändert."));
        EXPECT_TRUE(main->cnnX()->isOpen());
    }
    {
        SCOPED_TRACE("waited on");
        dialogs->shown.clear();
        dialogs->onShow = [&](const ScriptedDialogService::Shown&) { other.Free(); };
        dialogs->msgAnswers = {MsgResult::OK};
        WhileHeld(other, [&] { main->mnuKOMPRIMIEREN_Click(); });
        dialogs->onShow = nullptr;
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, question);
        EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("Datenbank wurde um "))) << boxes[1].text.toStdString();
    }
}

// The end's entry of the frame program in the admin row, held up by another program
// writing the archive: given up, the program ends with the archive as it is, its error box
// naming the file and the cause; waited on, the entry is made once the archive is free.
TEST_F(DatabaseWaits, AnEndHeldUpByAnotherProgramWritingTheArchiveAsksWhetherToWaitOn)
{
    const QuickWaitQuestions quick;
    for (const bool givenUp : {true, false}) {
        SCOPED_TRACE(givenUp ? "given up" : "waited on");
        main.reset();
        dialogs->shown.clear();
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        OtherProgramOnDatabase other(archive(), Use::Writing, 20);
        ASSERT_TRUE(other.Held());
        if (givenUp) {
            dialogs->msgAnswers = {MsgResult::No, MsgResult::OK};
        } else {
            dialogs->onShow = [&](const ScriptedDialogService::Shown&) { other.Free(); };
        }
        WhileHeld(other, [&] { main->mnuBEENDEN_Click(); });
        dialogs->onShow = nullptr;
        EXPECT_TRUE(main->unloaded());
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), givenUp ? 2u : 1u);
        EXPECT_EQ(boxes[0].text, FileQuestion(archive(), Use::Writing,
                                              QStringLiteral("das Rahmenprogramm nicht im Archiv eintragen; das "
                                                             "Programm wird beendet.")));
        if (givenUp) {
            EXPECT_EQ(boxes[1].text,
                      QStringLiteral("VB-Error: -2147467259\n") + Resolved(archive()) + QStringLiteral(": ") + InUse);
        }
        other.Free();
        EXPECT_EQ(Prog(), givenUp ? QStringLiteral("TREMOL") : QStringLiteral("KALMARO"));
        EXPECT_FALSE(QFileInfo::exists(workingCopy()));
    }
}

// "Speichern" reading the working copy while another program commits into it: the box
// names the working copy and says that giving up keeps it; given up, the project is left
// as it was and the changes stay unsaved; waited on, the save goes on once it is free.
TEST_F(DatabaseWaits, ASaveHeldUpByAnotherProgramUsingTheWorkingCopyAsksWhetherToWaitOn)
{
    const QuickWaitQuestions quick;
    for (const bool givenUp : {true, false}) {
        SCOPED_TRACE(givenUp ? "given up" : "waited on");
        main.reset();
        dialogs->shown.clear();
        QFile::remove(workingCopy());
        QFile::remove(OriginMarker(workingCopy()));
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        main->cnnX()->Execute(QStringLiteral("UPDATE [E1] SET [KOM]='gesichert' WHERE [KEN]='Beispiel'"));
        main->MarkChanged();
        const QByteArray before = BytesOf(projectDb());
        OtherProgramOnDatabase other(workingCopy(), Use::Committing, 20);
        ASSERT_TRUE(other.Held());
        if (givenUp) {
            dialogs->msgAnswers = {MsgResult::No};
        } else {
            dialogs->onShow = [&](const ScriptedDialogService::Shown&) { other.Free(); };
        }
        WhileHeld(other, [&] { main->mnuSPEICHERN_Click(); });
        dialogs->onShow = nullptr;
        other.Free();
        const auto boxes = Boxes();
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text,
                  FileQuestion(workingCopy(), Use::Writing,
                               QStringLiteral("das Speichern aufgeben; Ihre Arbeitskopie bleibt mit ihren Änderungen "
                                              "erhalten und wird beim nächsten Start angeboten.")));
        EXPECT_EQ(boxes.size(), 1u) << boxes.back().text.toStdString();
        EXPECT_EQ(main->Changed(), givenUp);
        if (givenUp)
            EXPECT_EQ(BytesOf(projectDb()), before);
        else
            EXPECT_NE(BytesOf(projectDb()), before);
    }
}
