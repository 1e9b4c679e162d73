// Leaving the input window: discarding, closing it, and ending the program with input
// no save has stored.
#include "RecordCommandsFixture.h"
#include "platform/runtime/Locale.h"

TEST_F(RecordCommandsTest, DiscardEndsTheInputWithoutAQuestion)
{
    main->mnuNEU_Click();
    EXPECT_EQ(Panel(6).text(), QStringLiteral("-"));   // a new record is no selected one yet
    TypeBox(Input().txtKEN, QStringLiteral("Wand3"));
    StatusPanel& abbrechen = Panel(9);
    QTest::mousePress(&abbrechen, Qt::LeftButton);
    EXPECT_EQ(abbrechen.Bevel(), PanelBevel::Inset);
    QTest::mouseRelease(&abbrechen, Qt::LeftButton);
    Settle();
    EXPECT_EQ(abbrechen.Bevel(), PanelBevel::Raised);
    EXPECT_TRUE(InRestState());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(CLng(Value(QStringLiteral("SELECT COUNT(*) FROM [E1]"))), 2);
    EXPECT_FALSE(main->Changed());
    // The selection is as it was, and the panel says so again.
    EXPECT_EQ(Panel(6).text(), QStringLiteral("Beispiel"));

    // Closing the input window through its frame discards too.
    main->mnuNEU_Click();
    main->mdiArea->activeSubWindow()->close();
    Settle();
    EXPECT_TRUE(InRestState());
}

// A close of the input window through its frame drops typed input only when the user
// lets it go, with the question of the program's end.
TEST_F(RecordCommandsTest, ClosingTheInputWindowWithUnsavedInputAsksFirst)
{
    main->mnuNEU_Click();
    TypeBox(Input().txtKEN, QStringLiteral("Wand3"));
    dialogs->msgAnswers = {MsgResult::No};
    main->mdiArea->activeSubWindow()->close();
    Settle();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, QStringLiteral("Die Eingabe im Eingabefenster ist nicht gespeichert. Soll sie verworfen "
                                              "werden?\r\nJa: die Eingabe verwerfen und das Eingabefenster schließen. "
                                              "Nein: zurück zum Eingabefenster, das die Eingabe behält (OK speichert sie)."));
    EXPECT_EQ(Boxes()[0].title, QStringLiteral("Eingabe"));
    EXPECT_EQ(Boxes()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Boxes()[0].defaultButton, std::optional<MsgResult>(MsgResult::No));
    EXPECT_TRUE(InInputState());
    EXPECT_EQ(Input().txtKEN->text(), QStringLiteral("Wand3"));

    // Ctrl+F4 closes the window as its close button does.
    dialogs->shown.clear();
    dialogs->msgAnswers = {MsgResult::Yes};
    QTest::keyClick(Input().txtKEN, Qt::Key_F4, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(InRestState());
    EXPECT_EQ(CLng(Value(QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='Wand3'"))), 0);
}

// Ctrl+F4 closes the input window on every desktop, also where the window menu's close
// has another key (Ctrl+W on X11 desktops), which closes it as well: each asks once.
TEST_F(RecordCommandsTest, CtrlF4ClosesTheInputWindowWhateverTheDesktopsCloseKey)
{
    main->mnuNEU_Click();
    auto* sub = qobject_cast<QMdiSubWindow*>(Input().parentWidget());
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub->systemMenu(), nullptr);
    int closeActions = 0;
    for (QAction* action : sub->systemMenu()->actions())
        if (action->shortcuts() == QKeySequence::keyBindings(QKeySequence::Close)) {
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
            ++closeActions;
        }
    ASSERT_EQ(closeActions, 1);
    TypeBox(Input().txtKEN, QStringLiteral("Wand3"));

    for (const Qt::Key key : {Qt::Key_F4, Qt::Key_W}) {
        SCOPED_TRACE(key == Qt::Key_F4 ? "Ctrl+F4" : "Ctrl+W");
        dialogs->shown.clear();
        dialogs->msgAnswers = {MsgResult::No};
        QTest::keyClick(Input().txtKEN, key, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(Boxes().size(), 1u);
        EXPECT_TRUE(InInputState());
        EXPECT_EQ(Input().txtKEN->text(), QStringLiteral("Wand3"));
    }
}

// Every end the user chooses while the input window holds typed input asks first
// whether that input may be dropped: "Nein" (the default) keeps the program and the
// input, "Ja" goes on to the project's own question. An end from outside asks nothing.
TEST_F(RecordCommandsTest, EndingWithUnsavedInputAsksWhetherToDropIt)
{
    enum class Way { AltQ, WindowClose, Done, FromOutside };
    const struct {
        const char* what;
        Way way;
        bool changed;   // the working copy holds unsaved changes besides
        bool english;
    } cases[] = {
        {"Alt+Q", Way::AltQ, false, false},
        {"Alt+Q, changed working copy, English", Way::AltQ, true, true},
        {"the main window's close", Way::WindowClose, true, false},
        {"Schliessen", Way::Done, false, false},
        {"from outside", Way::FromOutside, true, false},
    };
    const auto end = [&](Way way) {
        if (way == Way::AltQ)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::AltModifier);
        else if (way == Way::WindowClose)
            main->close();
        else if (way == Way::Done)
            main->mnuSCHLIESSEN_Click();
        else
            main->Unload(UnloadMode::TaskKill);
        Settle();
    };
    const auto typedRecords = [&] {
        return CLng(Scalar(projectDb(), QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='Wand3'")));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        main.reset();
        QFile::remove(workingCopy());
        dialogs->shown.clear();
        {
            const LocaleScope language(c.english ? English() : German());
            ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        }
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        if (c.changed)
            main->MarkChanged();
        main->mnuNEU_Click();
        TypeBox(Input().txtKEN, QStringLiteral("Wand3"));
        TypeBox(Input().txtKOM, QStringLiteral("Baugrube"));
        if (c.way == Way::FromOutside) {
            end(c.way);
            EXPECT_TRUE(main->unloaded());
            EXPECT_TRUE(Boxes().empty());
            EXPECT_TRUE(FileExists(workingCopy()));   // kept, as such an end keeps a changed copy
            continue;
        }

        dialogs->msgAnswers = {MsgResult::No};
        end(c.way);
        ASSERT_EQ(Boxes().size(), 1u);
        const MsgBoxRequest question = Boxes()[0];
        EXPECT_EQ(question.text,
                  c.english ? QStringLiteral("The input in the input window has not been saved. Do you want to discard "
                                             "it?\r\nYes: discard the input and quit. No: back to the input window, "
                                             "which keeps the input (OK saves it).")
                            : QStringLiteral("Die Eingabe im Eingabefenster ist nicht gespeichert. Soll sie verworfen "
                                             "werden?\r\nJa: die Eingabe verwerfen und beenden. Nein: zurück zum "
                                             "Eingabefenster, das die Eingabe behält (OK speichert sie)."));
        EXPECT_EQ(question.title, c.english ? QStringLiteral("&Quit") : QStringLiteral("&Beenden"));
        EXPECT_EQ(question.buttons, MsgButtons::YesNo);
        EXPECT_EQ(question.defaultButton, std::optional<MsgResult>(MsgResult::No));
        EXPECT_FALSE(main->unloaded());
        EXPECT_TRUE(InInputState());
        EXPECT_EQ(Input().txtKEN->text(), QStringLiteral("Wand3"));
        EXPECT_EQ(Input().txtKOM->text(), QStringLiteral("Baugrube"));
        EXPECT_EQ(Prog(), QStringLiteral("TREMOL"));

        // Agreed: the project's question follows, and its save holds the project's
        // records, not the dropped input.
        dialogs->shown.clear();
        dialogs->msgAnswers = {MsgResult::Yes, MsgResult::Yes};
        end(c.way);
        EXPECT_TRUE(main->unloaded());
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), c.changed ? 2u : 1u);
        EXPECT_EQ(boxes[0].text, question.text);
        if (c.changed) {
            EXPECT_EQ(boxes[1].text, c.english ? QStringLiteral("Do you want to save changes to project TE0000.00?")
                                               : QStringLiteral("Sollen die Änderungen in Projekt TE0000.00 "
                                                                "gespeichert werden?"));
        }
        dialogs->msgAnswers.clear();
        EXPECT_EQ(typedRecords(), 0);
        EXPECT_FALSE(FileExists(workingCopy()));
    }

    // A record opened and left as it was holds nothing to lose: Alt+Q ends at once.
    main.reset();
    QFile::remove(workingCopy());
    dialogs->shown.clear();
    ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    WithDialog([&] { main->mnuOEFFNEN_Click(); }, {KeepAndConfirm});
    ASSERT_EQ(Input().txtKEN->text(), QStringLiteral("Beispiel"));
    QTest::keyClick(Input().txtKEN, Qt::Key_Q, Qt::AltModifier);
    Settle();
    EXPECT_TRUE(main->unloaded());
    EXPECT_TRUE(Boxes().empty());
}

// The question speaks the program's language, its title as well as its text.
namespace {

class InputWindowQuestion : public AppFixture {};

} // namespace

TEST_F(InputWindowQuestion, IsTitledInTheProgramsLanguage)
{
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "German");
        main.reset();
        QFile::remove(workingCopy());
        dialogs->shown.clear();
        {
            const LocaleScope language(english ? English() : German());
            ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
        }
        main->mnuNEU_Click();
        ASSERT_NE(main->EINGABE(), nullptr);
        main->EINGABE()->txtKEN->setText(QStringLiteral("Wand3"));
        dialogs->msgAnswers = {MsgResult::Yes};
        main->mdiArea->activeSubWindow()->close();
        QCoreApplication::processEvents();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_TRUE(Boxes()[0].text.startsWith(english ? QStringLiteral("The input in the input window")
                                                       : QStringLiteral("Die Eingabe im Eingabefenster")));
        EXPECT_EQ(Boxes()[0].title, english ? QStringLiteral("Input") : QStringLiteral("Eingabe"));
    }
}

// With the user's folder moved aside, "Abbrechen" and a close through the frame ("Ja" at
// its question) each show the folder's box, and the window goes all the same: nothing of
// the working copy is read, and the panel keeps what it showed.
TEST_F(RecordCommandsTest, TheInputWindowIsLeftWithTheUsersFolderMovedAside)
{
    const QString held = userFolder() + QStringLiteral(".alt");
    const QString folderBox = QStringLiteral("VB-Error: 70\nZugriff verweigert: ") + userFolder()
                              + QStringLiteral("\r\nDer Ordner ist nicht mehr der beim Start geprüfte: er wurde "
                                               "verschoben oder ersetzt. Der geprüfte Ordner liegt jetzt unter ")
                              + held + QLatin1Char('.');
    const struct {
        const char* name;
        std::vector<MsgResult> answers;
        std::function<void()> leave;
    } ways[] = {
        {"Abbrechen", {MsgResult::OK}, [&] { QTest::mouseClick(&Panel(9), Qt::LeftButton); }},
        {"Ctrl+F4", {MsgResult::Yes, MsgResult::OK},
         [&] { QTest::keyClick(Input().txtKEN, Qt::Key_F4, Qt::ControlModifier); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        main->mnuNEU_Click();
        TypeBox(Input().txtKEN, QStringLiteral("Wand3"));
        ASSERT_TRUE(QDir().rename(userFolder(), held));
        dialogs->shown.clear();
        dialogs->msgAnswers = {way.answers.begin(), way.answers.end()};
        way.leave();
        Settle();
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().back().text, folderBox);
        EXPECT_EQ(Boxes().size(), way.answers.size());
        EXPECT_TRUE(InRestState());
        EXPECT_EQ(Panel(6).text(), QStringLiteral("-"));
        ASSERT_TRUE(QDir().rename(held, userFolder()));
    }
}
