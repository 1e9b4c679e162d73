// The per-user working copy: set-up, recovery after an interrupted run, a
// left-over copy of another project, save back, the size offer and compaction.
#include "AppFixture.h"
#include "app/WorkingCopy.h"
#include "platform/database/DatabaseFiles.h"
#include "platform/files/FileOps.h"
#include "platform/runtime/Yield.h"
#include "support/OtherProcessLock.h"
#include "support/PipeWatch.h"
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>


using WorkingCopyTest = AppFixture;

TEST_F(WorkingCopyTest, RecoveryQuestionYesKeepsTheCopyNoReplacesIt)
{
    // Each round gets one of the four pairings of answer and language. Each round starts with no
    // main window and no recorded boxes, so that Boxes() and Start() see only this round. The
    // working copy is left as an interrupted run leaves it: it has a marker, and it holds the rest
    // row that the project lacks.
    for (const bool keep : {true, false}) {
        for (const bool english : {false, true}) {
            SCOPED_TRACE(std::string(keep ? "Yes" : "No") + (english ? " English" : " German"));
            // The scope lasts for one round only, so the locale chosen here applies to the
            // recovery question and to the quit that follows it.
            LocaleScope locale(english ? English() : German());
            // Destroying the previous round's window lets Start() build a new one. That new window
            // then meets the left-over copy afresh.
            main.reset();
            dialogs->shown.clear();
            // Passing true writes an origin marker naming TE0000.00, the project this start opens.
            // The copy therefore counts as this project's, and the start asks about it instead of
            // setting it aside.
            LeaveWorkingCopy(QStringLiteral("TE0000.00"), true);
            // The fake dialogs hand out their answers in order. One answer is enough here, because
            // the recovery question is expected to be the only box before the window runs.
            dialogs->msgAnswers = {keep ? MsgResult::Yes : MsgResult::No};

            ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
            const auto boxes = Boxes();
            ASSERT_EQ(boxes.size(), 1u);
            // Both texts are compared exactly as the program shows them, including their spelling
            // and the CR LF between the two lines.
            EXPECT_EQ(boxes[0].text,
                      english ? QStringLiteral("Program was interuped during the execution!\r\n"
                                               "Do you want to save the changes till the interuption?")
                              : QStringLiteral("Programm wurde während der Ausführung unterbrochen!\r\n"
                                               "Soll die bis zum Abbruch vorhandenen Daten gepeichert werden?"));
            EXPECT_EQ(boxes[0].title, QStringLiteral("TREMOL"));
            EXPECT_EQ(boxes[0].buttons, MsgButtons::YesNo);
            EXPECT_EQ(boxes[0].icon, MsgIcon::Question);
            // The rest row comes only from the left-over copy. It remains after Yes, which keeps
            // the copy. After No it is gone, because the copy is replaced by a fresh one taken
            // from the project, which has no rest row.
            EXPECT_EQ(RestRows(workingCopy()), keep ? 1 : 0);
            // Recovered work is not in the project yet: leaving asks to save it.
            EXPECT_EQ(main->Changed(), keep);

            // Only a kept copy marks the project as changed, so only then does quitting ask about
            // saving. This Yes answers that second question.
            if (keep)
                dialogs->msgAnswers = {MsgResult::Yes};
            main->mnuBEENDEN_Click();
            // With Yes, two boxes appear: the recovery question and the save question at quit.
            // With No, only the recovery question appears.
            EXPECT_EQ(Boxes().size(), keep ? 2u : 1u);
            // In both cases, quitting removes the working copy from the user's folder.
            EXPECT_FALSE(FileExists(workingCopy()));
            // The rest row reaches the project only when it was both kept at start and saved at
            // quit.
            EXPECT_EQ(RestRows(projectDb()), keep ? 1 : 0);
            // The rest row is removed from the project again so the next round starts from the
            // same data. Without this step, a later No round would copy the row into its fresh
            // copy and see 1 instead of 0.
            Exec(projectDb(), QStringLiteral("DELETE FROM [E1] WHERE [KEN]='Rest'"));
        }
    }
}

TEST_F(WorkingCopyTest, CopyWithoutOriginMarkerIsOfferedAsBefore)
{
    // With false, no origin marker is written. The start has nothing to compare, so it treats the
    // copy as this project's and asks the recovery question.
    LeaveWorkingCopy(QStringLiteral("TE0000.00"), false);
    dialogs->msgAnswers = {MsgResult::Yes};
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(RestRows(workingCopy()), 1);
}

// A marker that names this project under another spelling (through "..", or a link to
// its folder) names this project: the copy is offered, not set aside.
TEST_F(WorkingCopyTest, ACopyWhoseMarkerSpellsThisProjectOtherwiseIsOffered)
{
    // The canonical path resolves links and "..". Each spelling below is built from it and differs
    // from the project's own path only by the ".." or by the link.
    const QString projects = QFileInfo(suite->projectsFolder()).canonicalFilePath();
    // The link "verweis" points at the project folder, so "verweis/TREMOL.mdb" reaches the same
    // file by another path.
    ASSERT_TRUE(QFile::link(projects + QStringLiteral("/TE0000.00"), projects + QStringLiteral("/verweis")));
    // The first spelling goes through the sibling folder TE0001.00 and back up. A plain text
    // comparison would take it for the other project.
    for (const QString& spelled : {projects + QStringLiteral("/TE0001.00/../TE0000.00/TREMOL.mdb"),
                                   projects + QStringLiteral("/verweis/TREMOL.mdb")}) {
        SCOPED_TRACE(spelled.toStdString());
        main.reset();
        dialogs->shown.clear();
        LeaveWorkingCopy(QStringLiteral("TE0000.00"), false);
        // The marker is overwritten with the other spelling but keeps the project file's current
        // state. Only the spelling of the path differs from what the start expects.
        WriteOrigin(workingCopy(), {spelled, StateOfFile(projectDb())});
        dialogs->msgAnswers = {MsgResult::Yes};
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_TRUE(Boxes()[0].text.startsWith(QStringLiteral("Programm wurde während der Ausführung unterbrochen!")))
            << Boxes()[0].text.toStdString();
        EXPECT_EQ(RestRows(workingCopy()), 1);
        // No file named TREMOL_* means nothing was set aside, even though the text of the marker
        // named another folder.
        EXPECT_EQ(QDir(userFolder()).entryList({QStringLiteral("TREMOL_*")}), QStringList());
        // No at quit leaves the project without the rest row, so the next spelling starts from the
        // same data.
        dialogs->msgAnswers = {MsgResult::No};
        main->mnuBEENDEN_Click();
    }
}

TEST_F(WorkingCopyTest, LeftOverCopyOfAnotherProjectIsMovedAsideNotOffered)
{
    // The marker names TE0001.00, while the start opens TE0000.00. The copy belongs to another
    // project.
    LeaveWorkingCopy(QStringLiteral("TE0001.00"), true);
    dialogs->msgAnswers = {MsgResult::OK};

    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);

    const auto boxes = Boxes();
    // The OK answer queued above dismisses this note.
    ASSERT_EQ(boxes.size(), 1u);   // a note, not the recovery question
    EXPECT_EQ(boxes[0].buttons, MsgButtons::OK);
    // The note names the project whose copy was set aside.
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("TE0001.00"))) << boxes[0].text.toStdString();
    // The fresh copy is this project's; the other project's data is kept aside.
    EXPECT_EQ(RestRows(workingCopy()), 0);
    // Equal row counts show that the working copy now in use was taken from this project's
    // database.
    EXPECT_EQ(CLng(Scalar(workingCopy(), QStringLiteral("SELECT COUNT(*) FROM [E1]"))),
              CLng(Scalar(projectDb(), QStringLiteral("SELECT COUNT(*) FROM [E1]"))));
    // The set-aside file carries the other project's folder name in its own name. Exactly one such
    // file is expected.
    const QStringList aside = QDir(userFolder()).entryList({QStringLiteral("TREMOL_TE0001.00_*.mdb")});
    ASSERT_EQ(aside.size(), 1);
    // The rest row survives in the set-aside file, so the other project's unsaved work is kept.
    EXPECT_EQ(RestRows(userFolder() + QLatin1Char('/') + aside[0]), 1);
}

// Whatever a left-over copy's marker names, the copy is set aside under a name the system
// takes, without control characters, and the start goes on with a fresh working copy. The
// kept copy's name and the box take the other project's name only from a folder that
// exists; otherwise a fixed word stands in.
TEST_F(WorkingCopyTest, ALeftOverCopyIsSetAsideUnderASoundNameWhateverItsMarkerNames)
{
    // A trailing slash lets each case append a folder name directly.
    const QString projects = QFileInfo(suite->projectsFolder()).canonicalFilePath() + QLatin1Char('/');
    const QString longName(240, QLatin1Char('L'));   // a folder's name too long for a kept copy's name
    // This name holds control characters, including an escape sequence. The folder is created
    // below, so it exists when its marker is read.
    const QString controlName = QStringLiteral("TE\x01\x1b[2J");
    // Only these two folders exist. For every other case, the marker names a folder that is not
    // there.
    for (const QString& folder : {longName, controlName})
        ASSERT_TRUE(QDir().mkpath(projects + folder));
    const struct {
        const char* name;
        QByteArray marker;
        // The last field is the project name the box is expected to show. In four of the five
        // cases it is empty, and the box then uses the wording for an unknown project.
        QString project;   // named in the box; empty: unknown
    } cases[] = {
        {"project path with a NUL", (projects + QStringLiteral("TE0001.00")).toUtf8() + QByteArray("\0x/TREMOL.mdb", 13), {}},
        {"folder name of 300 characters", (projects + QString(300, QLatin1Char('a')) + QStringLiteral("/TREMOL.mdb")).toUtf8(), {}},
        {"control characters in an existing folder's name", (projects + controlName + QStringLiteral("/TREMOL.mdb")).toUtf8(), {}},
        {"garbage", QByteArray("\x01\x02/\x1b]0;M\x07/\xff\xfe\nsize=x\n"), {}},
        {"existing folder with a long name", (projects + longName + QStringLiteral("/TREMOL.mdb")).toUtf8(), longName},
    };
    // Each case starts without a main window and without the kept copies of earlier cases. That
    // lets the check for a single TREMOL_* file hold for each case on its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main.reset();
        dialogs->shown.clear();
        for (const QString& kept : QDir(userFolder()).entryList({QStringLiteral("TREMOL_*")}))
            QFile::remove(userFolder() + QLatin1Char('/') + kept);
        // The copy is left without a marker first, and the raw bytes of the case are then written
        // as its marker.
        LeaveWorkingCopy(QStringLiteral("TE0001.00"), false);
        QFile marker(workingCopy() + QStringLiteral(".origin"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        // The bytes go into the file unchanged. The NUL case relies on this: its literal gives the
        // length 13 explicitly so that the NUL and the text after it are kept.
        marker.write(c.marker);
        marker.close();
        dialogs->msgAnswers = {MsgResult::OK};

        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);

        // Exactly one kept copy is expected, even in cases whose marker could not name any file.
        const QStringList aside = QDir(userFolder()).entryList({QStringLiteral("TREMOL_*")});
        ASSERT_EQ(aside.size(), 1) << aside.join(QLatin1Char(' ')).toStdString();
        // Every case expects the kept name to use the fixed word followed by eight digits, a dash
        // and six digits. This includes the existing folder with the long name, because 240
        // characters are too long for that name.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^TREMOL_unbekannt_[0-9]{8}-[0-9]{6}\\.mdb$")).match(aside[0]).hasMatch())
            << aside[0].toStdString();
        const QString kept = userFolder() + QLatin1Char('/') + aside[0];
        EXPECT_EQ(RestRows(kept), 1);
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        // The box's wording depends on c.project. An empty value gives the unknown-project
        // wording, and the long folder name gives the named wording. Either way the box ends with
        // the full path of the kept file.
        EXPECT_EQ(boxes[0].text, (c.project.isEmpty() ? QStringLiteral("Die Arbeitskopie eines unbekannten Projekts")
                                                      : QStringLiteral("Die Arbeitskopie des Projekts ") + c.project)
                                     + QStringLiteral(" aus einem unterbrochenen Lauf wurde aufbewahrt als ") + kept
                                     + QLatin1Char('.'));
        EXPECT_EQ(boxes[0].buttons, MsgButtons::OK);
        // The run goes on with the project's own fresh copy.
        ASSERT_TRUE(main->cnnX() && main->cnnX()->isOpen());
        EXPECT_EQ(RestRows(workingCopy()), 0);
        EXPECT_TRUE(main->isVisible());
    }
}

TEST_F(WorkingCopyTest, SaveCopiesBackClearsTheFlagAndEndsWithTheArrow)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    // The row is inserted through the working connection. MarkChanged then sets the flag that the
    // save is expected to clear.
    main->cnnX()->Execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (9,'Neu',0)"));
    main->MarkChanged();

    main->mnuSPEICHERN_Click();

    // A save that succeeds shows no box at all.
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(main->Changed());
    EXPECT_EQ(MousePointer(), 1);
    EXPECT_EQ(CLng(Scalar(projectDb(), QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='Neu'"))), 1);
    // Saving copies the data to the project and leaves the working connection open for further
    // edits.
    EXPECT_TRUE(main->cnnX()->isOpen());
}

// What saves and compactions cut short (kill -9) leave behind goes at the next start
// or save: the compaction file in the own folder at once, partial copies beside the
// shared project database once they are too old to be another run's save in progress;
// files of other names stay.
TEST_F(WorkingCopyTest, LeftOversOfSavesAndCompactionsCutShortAreRemoved)
{
    // The project's folder is given with a trailing slash. The partial copies are expected here,
    // beside the shared database.
    const QString project = ParentFolder(projectDb()) + QLatin1Char('/');
    // The file names are sorted and joined into one string, so a mismatch prints both listings in
    // full.
    const auto files = [&] {
        QStringList names = QDir(project).entryList(QDir::Files);
        names.sort();
        return names.join(QLatin1Char(' ')).toStdString();
    };
    // Each left-over file starts with the SQLite header text and gets its modification time set
    // ageSeconds into the past. Only its name and age decide whether it is removed.
    const auto leave = [](const QString& path, int ageSeconds) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SQLite format 3");
        f.flush();
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    };
    // These three names follow the partial-copy pattern: a number field and a hex field after the
    // base name, optionally followed by "-journal", plus the lock's partial copy.
    const QStringList old = {"TREMOL.mdb.partial-4711-0badc0de", "TREMOL.mdb.partial-4711-0badc0de-journal",
                             "TREMOL.mdb.lock.partial-4711-0badc0de"};
    // Each of these names differs from the pattern in one way: a text tail, a field that is not
    // hex, another database's name, or an extra extension. They must stay.
    const QStringList others = {"TREMOL.mdb.partial-notizen.txt", "TREMOL.mdb.partial-1-NICHTHEX", "ANDERE.mdb.partial-1-0badc0de",
                                "TREMOL.mdb.partial-4711-0badc0de.bak"};
    // Every name here is two hours old, so age alone cannot tell the two groups apart. Only the
    // name can.
    for (const QString& name : old + others)
        leave(project + name, 2 * 3600);
    // One minute is young enough to belong to another run's save that is still running, so this
    // file stays at start.
    const QString young = QStringLiteral("TREMOL.mdb.partial-815-12345678");
    leave(project + young, 60);
    ASSERT_TRUE(QDir().mkpath(userFolder()));
    // The compaction file and its journal sit in the user's own folder. They are removed at once
    // despite being only a minute old.
    leave(KompressionsDatei(workingCopy()), 60);
    leave(KompressionsDatei(workingCopy()) + QStringLiteral("-journal"), 60);
    // The own folder's partial lock copy is two hours old and is expected to be removed as well.
    const QString ownLockPartial = userFolder() + QStringLiteral("/TREMOL.lock.partial-4711-0badc0de");
    leave(ownLockPartial, 2 * 3600);

    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    // After the start, the folder should hold the files that do not match, the project database
    // itself, and the young partial copy.
    QStringList expected = others + QStringList{QStringLiteral("TREMOL.mdb"), young};
    expected.sort();
    EXPECT_EQ(files(), expected.join(QLatin1Char(' ')).toStdString());
    EXPECT_FALSE(FileExists(KompressionsDatei(workingCopy())));
    EXPECT_FALSE(FileExists(KompressionsDatei(workingCopy()) + QStringLiteral("-journal")));
    EXPECT_FALSE(FileExists(ownLockPartial));

    // Setting the file's age back by two hours makes it old enough to count as a left-over. The
    // save then removes it.
    leave(project + young, 2 * 3600);   // the save it belonged to was cut short as well
    main->mnuSPEICHERN_Click();
    EXPECT_TRUE(Boxes().empty());
    expected.removeAll(young);
    expected << QStringLiteral("TREMOL.mdb.lock");   // the lock of the saves stays
    expected.sort();
    EXPECT_EQ(files(), expected.join(QLatin1Char(' ')).toStdString());
}

// Removing the project's folder after the start leaves the save nowhere to write.
TEST_F(WorkingCopyTest, FailedSaveKeepsTheChangedFlag)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    main->MarkChanged();
    ASSERT_TRUE(QDir(suite->projectsFolder() + QStringLiteral("/TE0000.00")).removeRecursively());
    // The queued OK dismisses the error box.
    dialogs->msgAnswers = {MsgResult::OK};

    main->mnuSPEICHERN_Click();

    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("VB-Error: ")));
    // The box title is the menu item's caption, including its ampersand.
    EXPECT_EQ(boxes[0].title, QStringLiteral("&Speichern"));
    // The flag stays set, so the unsaved changes are still reported.
    EXPECT_TRUE(main->Changed());
}

TEST(WorkingCopySizes, MegabytesRoundHalfToEvenAndCompactionPercent)
{
    // The size is given in MB of one million bytes, rounded to one decimal. For example, 10040000
    // is 10.04, which rounds to 10.0, and 10060000 is 10.06, which rounds to 10.1.
    EXPECT_EQ(GroesseMB(10040000), 10.0f);
    EXPECT_EQ(GroesseMB(10060000), 10.1f);
    // 10050000 is 10.05, exactly halfway. Rounding to the even digit gives 10.0, not 10.1.
    EXPECT_EQ(GroesseMB(10050000), 10.0f);   // half to even
    EXPECT_EQ(GroesseMB(12345678), 12.3f);
    // As text, a size uses a decimal comma. A whole number such as 10 appears without decimals.
    EXPECT_EQ(CStr(Variant(GroesseMB(10060000))), QStringLiteral("10,1"));
    EXPECT_EQ(CStr(Variant(GroesseMB(10000000))), QStringLiteral("10"));
    // The saving is taken relative to the size before, with one decimal. For example, (12.4 − 8.1)
    // / 12.4 × 100 = 34.68, which rounds to 34.7.
    EXPECT_EQ(ProzentKomprimiert(12.4f, 8.1f), 34.7f);
    EXPECT_EQ(ProzentKomprimiert(0.0f, 0.0f), 0.0f);   // no division by zero
    // "TEMP" is appended to the file's base name in the same folder: TREMOL.mdb becomes
    // TREMOLTEMP.mdb.
    EXPECT_EQ(KompressionsDatei(QStringLiteral("/home/anna/Stratega/BENUTZER/ANNA/TREMOL.mdb")),
              QStringLiteral("/home/anna/Stratega/BENUTZER/ANNA/TREMOLTEMP.mdb"));
    // Only the file's own extension is replaced, whatever folder names hold.
    EXPECT_EQ(KompressionsDatei(QStringLiteral("/data/alt.mdb/BENUTZER/ANNA/TREMOL.MDB")),
              QStringLiteral("/data/alt.mdb/BENUTZER/ANNA/TREMOLTEMP.mdb"));
}

// The fixture fills the working copy directly through its connection, so the size checks of save
// and compaction have something to act on.
class CompactionTest : public AppFixture {
protected:
    // Grows the working copy past size MB and frees most of it again.
    void Grow(int bytes, bool free)
    {
        // The connection is the one the main window holds, so the ballast goes into the working
        // copy itself.
        auto& cnn = *main->cnnX();
        // The table can be created only once per connection, so Grow is called at most once per
        // test.
        cnn.Execute(QStringLiteral("CREATE TABLE [BALLAST] ([B] BLOB)"));
        // One zero-filled blob of the given number of bytes grows the file by about that much.
        cnn.Execute(QStringLiteral("INSERT INTO [BALLAST] VALUES (zeroblob(%1))").arg(bytes));
        // Once the rows are deleted, the file keeps its size but its pages are free. This gives a
        // compaction something to shrink.
        if (free)
            cnn.Execute(QStringLiteral("DELETE FROM [BALLAST]"));
    }
};

TEST_F(CompactionTest, LargeCopyOffersCompactionOnSave)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    // About 10.2 MB of ballast lifts the copy above the 10 MB that the assertion below requires
    // for the offer.
    Grow(10200000, false);
    // The size is read before the save and rounded as the box rounds it, so the expected text
    // matches.
    const float size = GroesseMB(FileLen(workingCopy()));
    ASSERT_GT(size, 10.0f);
    // No declines the compaction, and the save continues without it.
    dialogs->msgAnswers = {MsgResult::No};

    main->mnuSPEICHERN_Click();

    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The size is formatted through the same Variant conversion the box uses, so it appears with a
    // decimal comma.
    EXPECT_EQ(boxes[0].text, QStringLiteral("Datenbank hat ") + CStr(Variant(size))
                                 + QStringLiteral(" MB erreicht! \r\nSoll die Datei komprimiert werden?"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("&Speichern"));
    EXPECT_EQ(boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(boxes[0].helpContext, 34);
    EXPECT_EQ(boxes[0].helpFile, suite->programFolder() + QStringLiteral("/TREMOL.html"));
    // Equal lengths show that the project received the copy as it was, without compaction.
    EXPECT_EQ(FileLen(projectDb()), FileLen(workingCopy()));   // saved without compaction
}

// "Ja" to the compaction a save offers while another program writes the working copy: the
// wait's box says that "Nein" gives up the compaction alone, the box after it that the save
// goes on without it, and the save does.
TEST_F(CompactionTest, ACompactionGivenUpWithinASaveSaysSoAndTheSaveGoesOn)
{
    const QuickWaitQuestions quick;
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Grow(10200000, false);
    main->MarkChanged();
    // Another holder keeps the working copy open for writing during the save, which makes the
    // compaction wait.
    OtherProgramOnDatabase other(workingCopy(), OtherProgramOnDatabase::Use::Writing, 20);
    ASSERT_TRUE(other.Held());
    // The answers are used in this order: Yes to the compaction offer, No to the box shown while
    // waiting, and OK to the note that the compaction was given up.
    dialogs->msgAnswers = {MsgResult::Yes, MsgResult::No, MsgResult::OK};
    // The save runs under a deadline. The second function frees the other holder, so a wait that
    // does not end by itself can still end.
    WithDeadline("the save", [&] { main->mnuSPEICHERN_Click(); }, [&] { other.Free(); }, 20000);
    // The other holder is freed again in case the deadline was never reached.
    other.Free();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    // The box at index 1 is the one shown while waiting. Its text says that No gives up only the
    // compaction.
    EXPECT_EQ(boxes[1].text, QStringLiteral("Ein anderes Programm schreibt in die Datei ") + workingCopy()
                                 + QStringLiteral("; diese Meldung schließt sich, sobald es damit fertig ist.")
                                 + WaitOn(QStringLiteral("die Datei nicht komprimieren; das Speichern geht ohne "
                                                         "Komprimieren weiter.")));
    EXPECT_EQ(boxes[2].title, QStringLiteral("&Komprimieren"));
    EXPECT_TRUE(boxes[2].text.endsWith(QStringLiteral(
        "TREMOL.mdb: Die Datenbank wird von einem anderen Programm benutzt.\r\nDie Arbeitskopie wurde nicht "
        "komprimiert; das Speichern geht ohne Komprimieren weiter.")))
        << boxes[2].text.toStdString();
    // The save completed despite the given-up compaction, so the flag is cleared.
    EXPECT_FALSE(main->Changed());
    EXPECT_EQ(FileLen(projectDb()), FileLen(workingCopy()));   // saved without compaction
}

TEST_F(CompactionTest, CompactionReportsAndKeepsTheSameConnectionWorking)
{
    // The report is checked in its English wording.
    LocaleScope locale(English());
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    // 3 MB of ballast is written and freed, so the compaction has free pages to drop and the file
    // ends smaller.
    Grow(3000000, true);
    // The pointer is held as a view would hold it. After compaction, the main window must still
    // hand out this same connection object.
    const std::shared_ptr<Connection> heldByAView = main->cnnX();
    const float before = GroesseMB(FileLen(workingCopy()));
    dialogs->msgAnswers = {MsgResult::OK};

    main->mnuKOMPRIMIEREN_Click();

    const float after = GroesseMB(FileLen(workingCopy()));
    EXPECT_LT(after, before);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The expected text is built from the sizes measured before and after, through the same
    // rounding and formatting that the report uses.
    EXPECT_EQ(boxes[0].text, QStringLiteral("Database was compact about ")
                                 + CStr(Variant(ProzentKomprimiert(before, after))) + QStringLiteral(" % to ")
                                 + CStr(Variant(after)) + QStringLiteral(" MB!"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("Compact Database"));
    EXPECT_EQ(boxes[0].icon, MsgIcon::Information);
    // Once the compaction finishes, its temporary file is gone.
    EXPECT_FALSE(FileExists(KompressionsDatei(workingCopy())));
    EXPECT_EQ(MousePointer(), 0);
    // The connection a view took before the compaction still reads.
    EXPECT_EQ(main->cnnX(), heldByAView);
    // A query on the connection held from before the compaction shows that it still reads the
    // compacted file.
    Recordset rs;
    rs.Open(QStringLiteral("SELECT [KEN] FROM [E1] WHERE [AKT]=true"), heldByAView);
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(CStr(rs.Fields(0).Value()), QStringLiteral("Beispiel"));
}

TEST_F(CompactionTest, FailedCompactionKeepsTheWorkingCopyAndTheConnection)
{
    // The error box is answered with OK in one round and Cancel in the other. Each round starts
    // the window anew.
    for (const MsgResult answer : {MsgResult::OK, MsgResult::Cancel}) {
        SCOPED_TRACE(answer == MsgResult::OK ? "OK" : "Cancel");
        main.reset();
        dialogs->shown.clear();
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        // The compaction file cannot be written: a folder holds its name.
        ASSERT_TRUE(QDir().mkpath(KompressionsDatei(workingCopy())));
        dialogs->msgAnswers = {answer};

        main->mnuKOMPRIMIEREN_Click();

        const auto boxes = Boxes();
        // Further boxes after the error are allowed. Only the first one is checked.
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("VB-Error: ")));
        EXPECT_EQ(boxes[0].title, QStringLiteral("&Komprimieren"));
        EXPECT_TRUE(FileExists(workingCopy()));
        ASSERT_TRUE(main->cnnX()->isOpen());
        // A fresh connection to the working copy still finds its two rows.
        EXPECT_EQ(CLng(Scalar(workingCopy(), QStringLiteral("SELECT COUNT(*) FROM [E1]"))), 2);
        EXPECT_EQ(MousePointer(), 0);
        // The folder is removed so that the quit and the next round's start do not find it in the
        // compaction file's place.
        QDir().rmdir(KompressionsDatei(workingCopy()));
        // Quitting ends the round normally. The working copy was never saved, since nothing was
        // marked changed.
        main->mnuBEENDEN_Click();
    }
}

namespace {

// The designations and the number of input rows of a project database.
QString Records(const QString& db)
{
    // The concatenation joins all designations with commas, then adds the row counts of two
    // further tables after slashes. For example, designations A and B with 3 and 4 rows give
    // "A,B/3/4".
    auto cnn = OpenDatabase(db);
    const QString records = CStr(ScalarOf(cnn, QStringLiteral("SELECT group_concat([KEN]) || '/' || (SELECT COUNT(*) "
                                                             "FROM [E3]) || '/' || (SELECT COUNT(*) FROM [E4]) FROM [E1]")));
    // The connection is closed before returning, so the helper does not hold the file open while
    // the program uses it.
    cnn->Close();
    return records;
}

} // namespace

TEST_F(WorkingCopyTest, LeftOverCopyThatIsNoDatabaseIsMovedAsideAndTheProjectSurvivesASave)
{
    // A start-up copy killed half-way left an empty working copy with its journal.
    ASSERT_TRUE(QDir().mkpath(userFolder()));
    // The temporary QFile creates an empty file and closes it at the end of the statement. This
    // leaves a zero-length working copy.
    QFile(workingCopy()).open(QIODevice::WriteOnly);
    QFile journal(workingCopy() + QStringLiteral("-journal"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    // The journal is filled with 512 copies of one byte value, which is no valid content.
    journal.write(QByteArray(512, '\x01'));
    journal.close();
    // The project's data is recorded before the start, so the save can later be compared against
    // it.
    const QString project = Records(projectDb());
    ASSERT_FALSE(project.isEmpty());
    dialogs->msgAnswers = {MsgResult::OK};

    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);

    // Told, not asked; the fresh copy is the project's.
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].buttons, MsgButtons::OK);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Die Arbeitskopie aus einem unterbrochenen Lauf ist keine "
                                                        "gültige Projektdatenbank.")))
        << boxes[0].text.toStdString();
    const QStringList aside = QDir(userFolder()).entryList({QStringLiteral("TREMOL_defekt_*")});
    ASSERT_EQ(aside.size(), 2);   // the file and its journal, kept together
    // The box names the path of the first set-aside file.
    EXPECT_TRUE(boxes[0].text.contains(userFolder() + QLatin1Char('/') + aside[0]));
    // The fresh copy brings no unsaved work.
    EXPECT_FALSE(main->Changed());

    // Saving the fresh copy must reproduce the project's data unchanged, which shows that the
    // broken left-over did not reach the project.
    main->mnuSPEICHERN_Click();
    // The count is still one: the save added no box of its own.
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Records(projectDb()), project);
}

TEST_F(WorkingCopyTest, SaveRefusesWhatIsNoProjectDatabaseAndKeepsTheWorkingCopy)
{
    const struct {
        const char* name;
        // Each case spoils the state after a normal start, either through the main window or
        // through the working copy's path.
        std::function<void(frmMAIN&, const QString& copy)> spoil;
    } cases[] = {
        {"working connection closed", [](frmMAIN& m, const QString&) { m.cnnX()->Close(); }},
        {"record table missing",
         [](frmMAIN& m, const QString&) { m.cnnX()->Execute(QStringLiteral("DROP TABLE [E5]")); }},
        {"working copy emptied", [](frmMAIN&, const QString& copy) { QFile(copy).resize(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main.reset();
        dialogs->shown.clear();
        // Removing any left-over copy makes each start quiet, with no recovery question to answer.
        QFile::remove(workingCopy());
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        main->MarkChanged();
        // The project's bytes are captured before spoiling, so any write to the project would show
        // below.
        const QByteArray project = BytesOf(projectDb());
        c.spoil(*main, workingCopy());
        dialogs->msgAnswers = {MsgResult::OK};

        main->mnuSPEICHERN_Click();

        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("&Speichern"));
        EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("Die Projektdatenbank bleibt unverändert.")))
            << boxes[0].text.toStdString();
        EXPECT_EQ(BytesOf(projectDb()), project);
        EXPECT_TRUE(main->Changed());
        EXPECT_TRUE(FileExists(workingCopy()));
    }
}

// Whatever keeps the start from setting up an open working copy ends it as a refusal
// does, saying what failed and where: the main window never shows without one, and a
// fresh copy made meanwhile goes again.
TEST_F(WorkingCopyTest, FailedStartUpCopyEndsLikeARefusalWithNothingWritten)
{
    const QString marker = workingCopy() + QStringLiteral(".origin");
    const struct {
        const char* name;
        bool diskFull;
        std::function<void()> spoil;
        QString cause;
    } cases[] = {
        {"project database is no database", false, [&] { QFile(projectDb()).resize(0); },
         QStringLiteral("Die Datei ist keine gültige Datenbank.")},
        {"a record table lacks a column the program reads", false,
         [&] { Exec(projectDb(), QStringLiteral("ALTER TABLE [E1] RENAME COLUMN [KEN] TO [NAME]")); },
         projectDb() + QStringLiteral(": Der Tabelle E1 fehlt die Spalte KEN.")},
        {"a view in the place of a record table", false,
         [&] {
             // The table is renamed first, so the view created next can read its data under the
             // old name.
             Exec(projectDb(), QStringLiteral("ALTER TABLE [E2] RENAME TO [E2_ALT]"));
             // A view now holds the table's name, with the same columns and rows. The start must
             // still tell that it is not a table.
             Exec(projectDb(), QStringLiteral("CREATE VIEW [E2] AS SELECT * FROM [E2_ALT]"));
         },
         projectDb() + QStringLiteral(": Der Datenbank fehlt die Tabelle E2: was ihren Namen trägt, ist eine Sicht.")},
        {"disk full", true, [] {}, QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.")},
        {"marker cannot be written", false,
         [&] { ASSERT_TRUE(QDir().mkpath(marker + QStringLiteral("/belegt"))); },
         marker + QStringLiteral(": Die Datei konnte nicht geschrieben werden.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main.reset();
        dialogs->shown.clear();
        // The project's bytes are captured before spoiling, so they can be written back for the
        // next case.
        const QByteArray project = BytesOf(projectDb());
        c.spoil();
        dialogs->msgAnswers = {MsgResult::OK};
        {
            // The limit caps the size of files this process writes. Half the project's size is too
            // small for the copy. Other cases pass RLIM_INFINITY, and the scope ends the limit
            // before the checks.
            const FileSizeLimit limit(c.diskFull ? rlim_t(project.size() / 2) : RLIM_INFINITY);
            EXPECT_EQ(Start(), frmMAIN::StartResult::Ended);
        }
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith(
            QStringLiteral("Die Arbeitskopie des Projekts TE0000.00 kann nicht angelegt werden:\r\n")));
        EXPECT_TRUE(boxes[0].text.endsWith(c.cause)) << boxes[0].text.toStdString();
        EXPECT_EQ(boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_FALSE(main->isVisible());
        // Only the lock file stays in the user's folder. No copy and no marker are left behind.
        EXPECT_EQ(QDir(userFolder()).entryList(QDir::Files), QStringList{QStringLiteral("TREMOL.lock")});
        // Opening for writing only truncates the file, so the captured bytes fully replace
        // whatever the case left.
        QFile restore(projectDb());
        ASSERT_TRUE(restore.open(QIODevice::WriteOnly));
        restore.write(project);
        // Only the marker case leaves a folder at the marker's path. In the other cases there is
        // nothing here to remove.
        QDir(marker).removeRecursively();
    }
}

namespace {

void MakePipe(const QString& path)
{
    // The fifo is created with mode 0644. A failed ASSERT returns only from this helper, not from
    // the test that calls it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
}

} // namespace

// A project database that is no regular file is refused at once, at the start and at a
// save, saying what it is; nothing opens it (a named pipe would keep the program waiting
// for a writer) or puts a copy in its place.
TEST_F(WorkingCopyTest, AProjectDatabaseThatIsNoRegularFileIsRefusedAtOnce)
{
    // All three cases share this wording and differ only in what they say the path is.
    const QString cause = QStringLiteral(": Sie ist keine gewöhnliche Datei, sondern ");
    const struct {
        const char* name;
        std::function<void()> make;
        const char* what;
    } cases[] = {
        {"named pipe", [&] { MakePipe(projectDb()); }, "eine benannte Pipe."},
        {"folder", [&] { ASSERT_TRUE(QDir().mkdir(projectDb())); }, "ein Ordner."},
        {"link to a device", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), projectDb())); }, "ein Gerät."},
    };
    // The real project file is moved aside so each case can place a pipe, a folder or a link at
    // its path. It is moved back afterwards.
    const QString project = projectDb() + QStringLiteral(".sicher");
    ASSERT_TRUE(QFile::rename(projectDb(), project));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main.reset();
        dialogs->shown.clear();
        c.make();
        dialogs->msgAnswers = {MsgResult::OK};
        {
            // The watch reports whether anything opened the pipe for reading. No reader means the
            // start never opened the path.
            const PipeWatch watch(projectDb());
            EXPECT_EQ(Start(), frmMAIN::StartResult::Ended);
            EXPECT_FALSE(watch.ReaderSeen());
        }
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.toStdString(),
                  (QStringLiteral("Die Arbeitskopie des Projekts TE0000.00 kann nicht angelegt werden:\r\n") + projectDb()
                   + cause + QString::fromUtf8(c.what))
                      .toStdString());
        // The refusal leaves only the lock in the user's folder.
        EXPECT_EQ(QDir(userFolder()).entryList(QDir::Files), QStringList{QStringLiteral("TREMOL.lock")});
        // Remove deletes the pipe or the link, and rmdir handles the folder. Either way the next
        // case finds the path free.
        ASSERT_TRUE(QFile::remove(projectDb()) || QDir().rmdir(projectDb()));
    }

    // A pipe that took the project database's place after the start.
    ASSERT_TRUE(QFile::rename(project, projectDb()));
    main.reset();
    dialogs->shown.clear();
    // This start uses the real project, so it runs normally.
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    main->cnnX()->Execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (9,'Neu',0)"));
    main->MarkChanged();
    // The project file is swapped for a pipe only after the start. The save is the first step to
    // meet it.
    ASSERT_TRUE(QFile::remove(projectDb()));
    MakePipe(projectDb());
    dialogs->msgAnswers = {MsgResult::OK};
    {
        const PipeWatch watch(projectDb());
        main->mnuSPEICHERN_Click();
        EXPECT_FALSE(watch.ReaderSeen());
    }
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The exact text names the path, says it is a named pipe, and adds that the project stays
    // unchanged.
    EXPECT_EQ(boxes[0].text.toStdString(),
              (QStringLiteral("VB-Error: 75\n") + projectDb() + cause
               + QStringLiteral("eine benannte Pipe.\r\nDie Projektdatenbank bleibt unverändert."))
                  .toStdString());
    // lstat does not follow links, so it checks the path itself. The path is still a fifo, so the
    // save did not replace it.
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(projectDb()).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // The refused save keeps the flag set, so the work can still be saved later.
    EXPECT_TRUE(main->Changed());
}

// A save that replaced the project and then could not write the marker says that it
// saved, and what the marker's failure means.
TEST_F(WorkingCopyTest, ASaveWhoseMarkerCannotBeWrittenSaysThatItSaved)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    main->cnnX()->Execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (9,'Neu',0)"));
    main->MarkChanged();
    const QString marker = workingCopy() + QStringLiteral(".origin");
    // The marker file is replaced by a folder that has an entry in it, so writing the marker
    // fails.
    ASSERT_TRUE(QFile::remove(marker));
    ASSERT_TRUE(QDir().mkpath(marker + QStringLiteral("/belegt")));
    dialogs->msgAnswers = {MsgResult::OK};

    main->mnuSPEICHERN_Click();

    // The project was replaced before the marker failed, so the new row is there.
    EXPECT_EQ(CLng(Scalar(projectDb(), QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='Neu'"))), 1);
    // The flag is cleared, because the project did save.
    EXPECT_FALSE(main->Changed());
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Das Projekt TE0000.00 wurde gespeichert.\r\nDie Markierung Ihrer Arbeitskopie "
                                            "konnte nicht geschrieben werden: ")
                                 + marker
                                 + QStringLiteral(": Die Datei konnte nicht geschrieben werden.\r\nSollte das Programm "
                                                  "vor seinem Ende unterbrochen werden, fragt das Speichern der beim "
                                                  "nächsten Start angebotenen Arbeitskopie, bevor es das Projekt "
                                                  "ersetzt."));
    EXPECT_EQ(boxes[0].title, QStringLiteral("&Speichern"));
    EXPECT_EQ(boxes[0].icon, MsgIcon::Exclamation);
    // The folder is removed so the marker's path is free for any later use.
    QDir(marker).removeRecursively();
}

TEST_F(WorkingCopyTest, SaveUnderAFullDiskLeavesTheProjectDatabaseByteForByte)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    main->cnnX()->Execute(QStringLiteral("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (9,'Neu',0)"));
    main->MarkChanged();
    const QByteArray project = BytesOf(projectDb());
    dialogs->msgAnswers = {MsgResult::OK};
    {
        // The limit is half the project's size, so the partial copy beside the project cannot be
        // written in full.
        const FileSizeLimit limit(rlim_t(project.size() / 2));
        main->mnuSPEICHERN_Click();
    }
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.\r\n"
                                                      "Die Projektdatenbank bleibt unverändert.")))
        << boxes[0].text.toStdString();
    EXPECT_EQ(BytesOf(projectDb()), project);
    // Only the project database is left in its folder. No partial copy survives the failed save.
    EXPECT_EQ(QDir(ParentFolder(projectDb())).entryList(QDir::Files), QStringList{QStringLiteral("TREMOL.mdb")});
    EXPECT_TRUE(main->Changed());

    main->mnuSPEICHERN_Click();   // with room again the same save succeeds
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(CLng(Scalar(projectDb(), QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='Neu'"))), 1);
}

TEST_F(CompactionTest, CompactionUnderAFullDiskKeepsTheWorkingCopyAndReportsNoSuccess)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    Grow(3000000, true);
    const QByteArray copy = BytesOf(workingCopy());
    dialogs->msgAnswers = {MsgResult::OK};
    {
        // 16384 bytes is far below the working copy's size, so the compaction file cannot be
        // written.
        const FileSizeLimit limit(16384);
        main->mnuKOMPRIMIEREN_Click();
    }
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);   // the error, and no report of a compaction
    EXPECT_EQ(boxes[0].title, QStringLiteral("&Komprimieren"));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.\r\n"
                                                      "Die Arbeitskopie bleibt unverändert.")))
        << boxes[0].text.toStdString();
    // The working copy's bytes are the same as before the attempt.
    EXPECT_EQ(BytesOf(workingCopy()), copy);
    // Neither the compaction file nor its journal is left behind.
    EXPECT_FALSE(FileExists(KompressionsDatei(workingCopy())));
    EXPECT_FALSE(FileExists(KompressionsDatei(workingCopy()) + QStringLiteral("-journal")));
    ASSERT_TRUE(main->cnnX()->isOpen());
    // The connection is still open, and the copy still holds its two rows.
    EXPECT_EQ(CLng(Scalar(workingCopy(), QStringLiteral("SELECT COUNT(*) FROM [E1]"))), 2);
}

// A project database that is a link to a file that is not there: the start's one box
// names the missing file, not the link.
TEST_F(WorkingCopyTest, ADanglingLinkAtTheProjectDatabaseNamesTheMissingFile)
{
    // The missing file's path lies under a folder that is never created.
    const QString missing = root() + QStringLiteral("/platte/TREMOL.mdb");
    ASSERT_TRUE(QFile::remove(projectDb()));
    // After the link replaces the project file, the project's path resolves to nothing.
    ASSERT_TRUE(QFile::link(missing, projectDb()));
    dialogs->msgAnswers = {MsgResult::OK};
    EXPECT_EQ(Start(), frmMAIN::StartResult::Ended);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The box names the link's target, which is the file that cannot be found.
    EXPECT_EQ(boxes[0].text, QStringLiteral("Die Arbeitskopie des Projekts TE0000.00 kann nicht angelegt werden:\r\n"
                                            "Datei nicht gefunden: ")
                                 + missing);
}

// A save that finds the user's folder refused (opened to others meanwhile) says so in one
// box, and stops there.
TEST_F(WorkingCopyTest, ASaveIntoARefusedFolderSaysSoInOneBox)
{
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    main->MarkChanged();
    // Mode 0777 lets other users write in the folder, and the save refuses to use it.
    SetMode(userFolder(), 0777);
    // Two OKs are queued, but the count check below shows that only one box appeared.
    dialogs->msgAnswers = {MsgResult::OK, MsgResult::OK};
    main->mnuSPEICHERN_Click();
    // The mode is restored before any check, so a failing assertion cannot leave the folder open
    // to others.
    SetMode(userFolder(), 0755);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("VB-Error: 70\nZugriff verweigert: ") + userFolder()
                                 + QStringLiteral("\r\nAndere Benutzer dürfen in dem Ordner schreiben."));
    // The refusal leaves the flag set.
    EXPECT_TRUE(main->Changed());
}
