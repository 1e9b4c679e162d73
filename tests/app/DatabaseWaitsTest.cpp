// Another program holding up a database of the suite other than the project (the
// archive, the presets, the working copy): each wait is told after a few seconds in a box
// that names the file, closes itself once the file is free, and can be given up with
// what that means for the file said in the box; the error after it names the file.
#include "RecordCommandsFixture.h"
#include "app/OriginMarker.h"
#include "input/clsFLX.h"
#include "support/OtherProcessLock.h"
#include <functional>
#include <memory>
#include <optional>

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

// A command during the run or at the end that another program holds up, on the working
// copy, the archive or the presets: the box names the file and says what "Nein" gives
// up. Given up, the steps that needed the file end with exactly one box after it, naming
// the file and the cause and saying what was not done (none where the question said it
// all), and nothing runs on what never opened; waited on, the question closes itself
// once the file is free and the command goes on.
TEST_F(DatabaseWaits, ACommandHeldUpByAnotherProgramAsksWhetherToWaitOnAndGivenUpEndsInOneBox)
{
    const QuickWaitQuestions quick;
    // The user's folder made, so that the working copy is named as SQLite has it open.
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    main->mnuBEENDEN_Click();
    // The measurement import into a table of a running number and the value "A".
    std::unique_ptr<FlexGrid> grid;
    bool imported = false;
    const QString measurement = root() + QStringLiteral("/messung.txt");
    const auto import = [&] {
        grid = std::make_unique<FlexGrid>();
        const auto table = std::make_shared<clsFLX>(main->context());
        table->EFLX(grid.get());
        table->ELSB(Dynamic::Integers({10, 15}));
        table->ELSTYP(Dynamic::Integers({1, 0}));
        table->ELSELEK(Dynamic::Texts({"", "A"}));
        table->NUMMERIEREN();
        imported = table->IMPORTIEREN(QStringLiteral("ZEILE"), measurement);
    };
    // The other program, held from before the command, or from the moment the selection
    // dialog's choice is written.
    std::optional<OtherProgramOnDatabase> other;
    // The selection dialog of a command, when it shows: its list, then "Abbrechen".
    QStringList listed;
    std::unique_ptr<DialogScript> dialog;
    const auto cancelListing = [&] {
        listed.clear();
        dialog = std::make_unique<DialogScript>(std::deque<std::function<void(frmAUSWAHL&)>>{[&](frmAUSWAHL& d) {
            listed = Entries(*d.lstKEN);
            d.cmdABBRECHEN->click();
        }});
    };
    // The selection dialog confirmed with the record chosen alone; with a file given,
    // another program commits into it from then on.
    const auto choose = [&](const QString& file) {
        dialog = std::make_unique<DialogScript>(std::deque<std::function<void(frmAUSWAHL&)>>{[&, file](frmAUSWAHL& d) {
            Choose(QStringLiteral("Spundwand"))(d);
            if (!file.isEmpty())
                other.emplace(file, Use::Committing, 20);
        }});
    };
    const auto spundwand = [&] {
        return CLng(Scalar(workingCopy(), QStringLiteral("SELECT count(*) FROM [E1] WHERE [KEN]='Spundwand'")));
    };
    const QString tremol = QStringLiteral("TREMOL");
    const QString keptCopy = QStringLiteral("den Befehl nicht ausführen; die Arbeitskopie bleibt erhalten.");
    const QString entryNotMade =
        QStringLiteral("das Rahmenprogramm nicht im Archiv eintragen; das Programm wird beendet.");
    const auto inUse = [](const QString& file, const char* undone) {
        return QStringLiteral("VB-Error: -2147467259\n") + Resolved(file) + QStringLiteral(": ") + InUse
               + (*undone ? QStringLiteral("\r\n") + QString::fromUtf8(undone) : QString());
    };
    QByteArray projectBefore;
    const struct {
        const char* name;
        QString file;
        Use use;
        QString title;                     // the question's
        QString giveUp;                    // what the question says "Nein" gives up
        bool changed;                      // the working copy holds a change before the command
        std::function<void()> command;     // run while the file is held
        QString givenUpTitle, givenUpBox;  // the one box after "Nein"; empty: none
        QString waitedOnReport;            // the start of the command's report after the wait; empty: none
        std::function<void(bool givenUp)> after;
        bool heldFromTheChoice = false;    // the command takes the other program's hold itself
    } rows[] = {
        {"compaction", workingCopy(), Use::Committing, tremol, keptCopy, false,
         [&] { main->mnuKOMPRIMIEREN_Click(); }, QStringLiteral("&Komprimieren"),
         inUse(workingCopy(), "Die Arbeitskopie bleibt unverändert."), QStringLiteral("Datenbank wurde um "), [&](bool) { EXPECT_TRUE(main->cnnX()->isOpen()); }},
        {"Speichern reading the working copy", workingCopy(), Use::Committing, QStringLiteral("&Speichern"),
         QStringLiteral("das Speichern aufgeben; Ihre Arbeitskopie bleibt mit ihren Änderungen erhalten und wird beim "
                        "nächsten Start angeboten."),
         true, [&] { main->mnuSPEICHERN_Click(); }, {}, {}, {},
         [&](bool givenUp) {
             EXPECT_EQ(main->Changed(), givenUp);
             EXPECT_EQ(BytesOf(projectDb()) == projectBefore, givenUp);
         }},
        {"Öffnen reading the list", workingCopy(), Use::Committing, tremol, keptCopy, false,
         [&] {
             cancelListing();
             main->Menu(QStringLiteral("mnuOEFFNEN"))->trigger();
         },
         QStringLiteral("Datei/Öffnen"), inUse(workingCopy(), "Die Liste der Datensätze wurde nicht gelesen."), {},
         [&](bool givenUp) {
             // Given up, the dialog never shows; waited on, it lists the records.
             EXPECT_EQ(dialog->done(), !givenUp);
             EXPECT_EQ(listed.isEmpty(), givenUp);
             EXPECT_FALSE(main->EINGABE());
         }},
        // A choice not written ends the command: "Löschen" must not ask about the records
        // chosen before.
        {"the selection dialog writing the choice at Löschen", workingCopy(), Use::Reading, tremol, keptCopy, false,
         [&] {
             choose({});
             main->Menu(QStringLiteral("mnuLOESCHEN"))->trigger();
         },
         QStringLiteral("Datei/Löschen"), inUse(workingCopy(), "Die Auswahl wurde nicht gespeichert."),
         QStringLiteral("Datensatz Spundwand wird gelöscht!"),
         [&](bool givenUp) {
             EXPECT_TRUE(dialog->done());
             EXPECT_EQ(spundwand(), givenUp ? 1 : 0);
         }},
        // The list of the chosen records not read after the dialog ends the command there.
        {"Öffnen reading the chosen record", workingCopy(), Use::Committing, tremol, keptCopy, false,
         [&] {
             choose(workingCopy());
             main->Menu(QStringLiteral("mnuOEFFNEN"))->trigger();
         },
         QStringLiteral("&Öffnen"), inUse(workingCopy(), "Der Datensatz wurde nicht geöffnet."), {},
         [&](bool givenUp) {
             EXPECT_TRUE(dialog->done());
             EXPECT_EQ(main->EINGABE() == nullptr, givenUp);
         },
         true},
        {"Löschen reading the chosen records", workingCopy(), Use::Committing, tremol, keptCopy, false,
         [&] {
             choose(workingCopy());
             main->Menu(QStringLiteral("mnuLOESCHEN"))->trigger();
         },
         QStringLiteral("&Löschen"), inUse(workingCopy(), "Es wurde nichts gelöscht."),
         QStringLiteral("Datensatz Spundwand wird gelöscht!"),
         [&](bool givenUp) {
             EXPECT_TRUE(dialog->done());
             EXPECT_EQ(spundwand(), givenUp ? 1 : 0);
             EXPECT_EQ(main->Changed(), !givenUp);
         },
         true},
        {"the measurement import reading the presets", presets(), Use::Committing, tremol,
         QStringLiteral("die Vorgaben nicht lesen."), false, import, QStringLiteral("MSFlexGrid / Importieren"),
         inUse(presets(), "Die Vorgaben wurden nicht gelesen; es wurde nichts importiert."), {},
         [&](bool givenUp) {
             EXPECT_EQ(imported, !givenUp);
             EXPECT_EQ(grid->TextMatrix(1, 1).isEmpty(), givenUp);
         }},
        {"the end's entry, the archive written", archive(), Use::Writing, tremol, entryNotMade, false,
         [&] { main->mnuBEENDEN_Click(); }, tremol,
         inUse(archive(), "Das Rahmenprogramm wurde nicht im Archiv eingetragen."), {},
         [&](bool givenUp) {
             EXPECT_TRUE(main->unloaded());
             EXPECT_EQ(Prog(), givenUp ? QStringLiteral("TREMOL") : QStringLiteral("KALMARO"));
             EXPECT_FALSE(QFileInfo::exists(workingCopy()));
         }},
        {"the end's entry at Schließen, the archive committed into", archive(), Use::Committing, tremol,
         entryNotMade, false, [&] { main->mnuSCHLIESSEN_Click(); }, tremol,
         inUse(archive(), "Das Rahmenprogramm wurde nicht im Archiv eingetragen."), {},
         [&](bool givenUp) {
             EXPECT_TRUE(main->unloaded());
             EXPECT_TRUE(FrameStarted(UnloadPatienceMs));
             EXPECT_EQ(Prog(), givenUp ? QStringLiteral("TREMOL") : QStringLiteral("KALMARO"));
             EXPECT_FALSE(QFileInfo::exists(workingCopy()));
         }},
    };
    Exec(presets(), QStringLiteral("INSERT INTO [TREMOL_VE1] ([AKVK],[IDK],[ZL],[TZS]) VALUES ('ZEILE',7,2,';')"));
    Exec(presets(),
         QStringLiteral("INSERT INTO [TREMOL_VE2] ([IDK],[MNR],[SPALTE],[POSITION],[FAKTOR]) VALUES (7,0,'A',0,1)"));
    {
        QFile file(measurement);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1,5;;;\n");
    }
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool givenUp : {true, false}) {
            SCOPED_TRACE(givenUp ? "given up" : "waited on");
            main.reset();   // its end may write the frame program's log
            QFile::remove(frameLog());
            ASSERT_NO_FATAL_FAILURE(StartAfresh());
            dialogs->shown.clear();
            if (row.changed) {
                main->cnnX()->Execute(QStringLiteral("UPDATE [E1] SET [KOM]='gesichert' WHERE [KEN]='Beispiel'"));
                main->MarkChanged();
            }
            projectBefore = BytesOf(projectDb());
            other.reset();
            // Held from the selection dialog's choice on, where the row's command takes it.
            if (!row.heldFromTheChoice) {
                other.emplace(row.file, row.use, 20);
                ASSERT_TRUE(other->Held());
            }
            const bool reported = givenUp ? !row.givenUpBox.isEmpty() : !row.waitedOnReport.isEmpty();
            dialogs->msgAnswers.clear();
            if (givenUp)
                dialogs->msgAnswers.push_back(MsgResult::No);
            else
                dialogs->onShow = [&](const ScriptedDialogService::Shown&) { other->Free(); };
            if (reported)
                dialogs->msgAnswers.push_back(MsgResult::OK);
            WithDeadline("the command", row.command, [&] {
                if (other)
                    other->Free();
            }, 20000);
            dialogs->onShow = nullptr;
            if (other)
                other->Free();
            const auto boxes = Boxes();
            QStringList texts;
            for (const MsgBoxRequest& box : boxes)
                texts << box.text;
            ASSERT_EQ(boxes.size(), reported ? 2u : 1u) << texts.join(QStringLiteral("\n---\n")).toStdString();
            EXPECT_EQ(boxes[0].text, FileQuestion(row.file, row.use, row.giveUp));
            EXPECT_EQ(boxes[0].title, row.title);
            if (reported && givenUp) {
                EXPECT_EQ(boxes[1].title, row.givenUpTitle);
                EXPECT_EQ(boxes[1].text, row.givenUpBox);
            } else if (reported) {
                EXPECT_TRUE(boxes[1].text.startsWith(row.waitedOnReport)) << boxes[1].text.toStdString();
            }
            row.after(givenUp);
        }
    }
}
