// The input window's save, driven as a user drives it: its checks, the overwrite question,
// what it stores and what becomes of the record's results.
#include "RecordCommandsFixture.h"

TEST_F(RecordCommandsTest, SavingAnExistingDesignationAsksBeforeOverwriting)
{
    Sql(QStringLiteral("INSERT INTO [A1] ([ID],[BONEU]) VALUES (2,0)"));
    const QStringList layers = Rows(QStringLiteral("E3"), 2);
    NewRecord(QStringLiteral("spundwand"));
    TypeTable(0, {{"1", "0"}});
    dialogs->msgAnswers = {MsgResult::No};
    CtrlS();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, QStringLiteral("Soll der vorhandene Datensatz spundwand überschrieben werden?"));
    EXPECT_EQ(Boxes()[0].title, QStringLiteral("OK"));
    EXPECT_EQ(Boxes()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Boxes()[0].icon, MsgIcon::Question);
    // Enter must not replace another record.
    EXPECT_EQ(Boxes()[0].defaultButton, std::optional<MsgResult>(MsgResult::No));
    EXPECT_TRUE(InInputState());
    EXPECT_EQ(Rows(QStringLiteral("E1"), 2), QStringList{"Spundwand|Spundwand, je Seite drei Schichten, GW links +2 m|False"});
    EXPECT_EQ(Rows(QStringLiteral("E3"), 2), layers);

    dialogs->msgAnswers = {MsgResult::Yes};
    CtrlS();
    EXPECT_TRUE(InRestState());
    EXPECT_EQ(Rows(QStringLiteral("E1"), 2), QStringList{"spundwand|Null|True"});
    EXPECT_EQ(Rows(QStringLiteral("E3"), 2), (QStringList{"1|0|1|0", "2|0|Null|0"}));
    EXPECT_EQ(Active(), QStringList{"spundwand"});
    // The results of the record replaced belong to its input, not to this one.
    EXPECT_TRUE(Rows(QStringLiteral("A1"), 2).isEmpty());
    EXPECT_EQ(CLng(Value(QStringLiteral("SELECT COUNT(*) FROM [E1]"))), 2);
}

TEST_F(RecordCommandsTest, OverwriteQuestionInEnglishNamesTheRecordAfterASpace)
{
    main.reset();
    QFile::remove(workingCopy());
    {
        const LocaleScope english(English());
        ASSERT_EQ(Start(), frmMAIN::StartResult::Running);
    }
    NewRecord(QStringLiteral("Spundwand"));
    dialogs->msgAnswers = {MsgResult::No};
    main->stbMAIN_PanelClick(8);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, QStringLiteral("Do you want to overwrite the file Spundwand?"));
}

TEST_F(RecordCommandsTest, ChecksAndWarningsComeBeforeTheOverwriteQuestion)
{
    // The user is never asked to confirm a save that is then refused or warned of.
    QStringList before;
    for (const QString& table : QStringList{"E1", "E2", "E3", "E4", "E5"})
        before << Rows(table, 2);
    NewRecord(QStringLiteral("Spundwand"));
    Input().txtZGWRS->setText(QStringLiteral("5000"));   // never left: its check comes with the save
    dialogs->msgAnswers = {MsgResult::OK};
    CtrlS();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].title, QStringLiteral("Datenfehler"));
    EXPECT_TRUE(Boxes()[0].text.startsWith(QStringLiteral("Tremolspiegelkoten, rechts: \"5000\"\nZahlenwert außerhalb")))
        << Boxes()[0].text.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), Input().txtZGWRS);

    // A warning answered with Cancel asks nothing either; answered with OK, the question follows.
    Input().txtZGWRS->clear();
    dialogs->msgAnswers = {MsgResult::Cancel};
    CtrlS();
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].title, QStringLiteral("Unvollständige Eingabe"));
    QStringList after;
    for (const QString& table : QStringList{"E1", "E2", "E3", "E4", "E5"})
        after << Rows(table, 2);
    EXPECT_EQ(after, before);
    EXPECT_EQ(Active(), QStringList{"Beispiel"});
    EXPECT_TRUE(InInputState());
    EXPECT_FALSE(main->Changed());

    dialogs->msgAnswers = {MsgResult::OK, MsgResult::No};
    CtrlS();
    ASSERT_EQ(Boxes().size(), 4u);
    EXPECT_EQ(Boxes()[3].text, QStringLiteral("Soll der vorhandene Datensatz Spundwand überschrieben werden?"));
    EXPECT_TRUE(InInputState());
}

// A check of the save that fails with an error stops the save as a refusal does, also
// when its box is answered with OK.
TEST_F(RecordCommandsTest, CheckThatFailsWithAnErrorStopsTheSave)
{
    NewRecord(QStringLiteral("Wand3"));
    Input().txtZGWRS->clear();   // the check warns of the missing level, and fails there
    dialogs->onShow = [](const ScriptedDialogService::Shown& shown) {
        if (shown.box.title == QStringLiteral("Unvollständige Eingabe"))
            throw VbError(VbErr::Overflow);
    };
    dialogs->msgAnswers = {MsgResult::OK};
    CtrlS();
    dialogs->onShow = nullptr;
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1].text, QString::fromUtf8("VB-Error: 6\nÜberlauf"));
    EXPECT_EQ(Boxes()[1].title, QStringLiteral("OK"));
    EXPECT_EQ(CLng(Value(QStringLiteral("SELECT COUNT(*) FROM [E1]"))), 2);
    EXPECT_TRUE(InInputState());
    EXPECT_FALSE(main->Changed());
}

TEST_F(RecordCommandsTest, OpenedRecordIsNeverStoredInPart)
{
    const LocaleScope german(German());
    QStringList before;
    for (const QString& table : QStringList{"E1", "E2", "E3", "E4", "E5"})
        before << Rows(table, 1);
    WithDialog([&] { main->mnuOEFFNEN_Click(); }, {KeepAndConfirm});
    ASSERT_NE(main->EINGABE(), nullptr);
    // A layer changed as it may be, and a value typed that is no number, left in its editor.
    ShowTab(1);
    FlexGrid* layers = Input().msgFLX[0];
    QTest::mouseClick(layers->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*layers, 2, 1));
    QTest::keyClick(layers, '3');
    QTest::keyClicks(Input().txtFLX[0], QStringLiteral(",5"));
    QTest::keyClick(Input().txtFLX[0], Qt::Key_Return);
    ASSERT_EQ(layers->TextMatrix(2, 1), QStringLiteral("3,50"));
    ShowTab(2);
    FlexGrid* flowRight = Input().msgFLX[3];
    QTest::mouseClick(flowRight->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*flowRight, 1, 1));
    QTest::keyClick(flowRight, '1');
    QTest::keyClicks(Input().txtFLX[3], QStringLiteral(".500"));
    ShowTab(0);
    dialogs->msgAnswers = {MsgResult::OK};
    CtrlS();
    ASSERT_EQ(Boxes().size(), 1u);   // the refusal, before any question
    EXPECT_EQ(Boxes()[0].text, QStringLiteral("Eingegeber Wert ist kein gültiges Zahlenformat!"));
    QStringList after;
    for (const QString& table : QStringList{"E1", "E2", "E3", "E4", "E5"})
        after << Rows(table, 1);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(main->Changed());
    // The window stays open on the editor, with the text and the keyboard in it.
    EXPECT_TRUE(InInputState());
    EXPECT_EQ(Input().SSTab->currentIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), Input().txtFLX[3]);
    EXPECT_EQ(Input().txtFLX[3]->text(), QStringLiteral("1.500"));
    EXPECT_EQ(Input().FLX(3).EZNR(), 1);
    EXPECT_EQ(Input().FLX(3).ESNR(), 1);
}

TEST_F(RecordCommandsTest, OpenedRecordIsSavedAsItself)
{
    // Both records share a designation longer than its box takes (written by other means);
    // the second, opened, has a long comment.
    const QString ken = QStringLiteral("Spundwand-Variante-2");
    const QString kom = QStringLiteral("Spundwand, je Seite drei Schichten, GW links +2 m, mit einer langen Bemerkung");
    Sql(QStringLiteral("UPDATE [E1] SET [KEN]='%1', [AKT]=([ID]=2)").arg(ken));
    Sql(QStringLiteral("UPDATE [E1] SET [KOM]='%1' WHERE [ID]=2").arg(kom));
    const auto record = [&](int32_t id) {
        QStringList rows;
        for (const QString& table : QStringList{"E1", "E2", "E3", "E4", "E5"})
            rows << Rows(table, id);
        return rows;
    };
    const QStringList namesake = record(1), opened = record(2);
    ASSERT_EQ(Rows(QStringLiteral("E1"), 2), QStringList{ken + QLatin1Char('|') + kom + QStringLiteral("|True")});
    WithDialog([&] { main->mnuOEFFNEN_Click(); }, {KeepAndConfirm});
    ASSERT_NE(main->EINGABE(), nullptr);
    ASSERT_EQ(Input().txtKEN->text(), ken.left(12));
    dialogs->msgAnswers = {MsgResult::Yes};
    CtrlS();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, QStringLiteral("Soll der vorhandene Datensatz ") + ken + QStringLiteral(" überschrieben werden?"));
    EXPECT_EQ(Boxes()[0].defaultButton, std::optional<MsgResult>(MsgResult::Yes));
    EXPECT_TRUE(InRestState());
    EXPECT_EQ(CLng(Value(QStringLiteral("SELECT COUNT(*) FROM [E1]"))), 2);
    EXPECT_EQ(record(2), opened);
    EXPECT_EQ(record(1), namesake);
}

// Two selected records of one designation (written by other means), and a new record saved
// over one of them: the saved record alone stays selected, its namesake included.
TEST_F(RecordCommandsTest, SavedRecordAloneStaysActiveItsNamesakeIncluded)
{
    Sql(QStringLiteral("UPDATE [E1] SET [KEN]='Spundwand', [AKT]=true WHERE [ID] IN (1,2)"));
    ASSERT_EQ(Active(), (QStringList{"Spundwand", "Spundwand"}));
    NewRecord(QStringLiteral("Spundwand"));
    dialogs->msgAnswers = {MsgResult::Yes};
    CtrlS();
    ASSERT_EQ(Boxes().size(), 1u);   // the question whether to overwrite
    EXPECT_TRUE(InRestState());
    EXPECT_EQ(Active(), QStringList{"Spundwand"});
    EXPECT_EQ(CLng(Value(QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='Spundwand'"))), 2);
}

// A check of the input window after it closed fails its own test, and the tests after it
// still run.
TEST_F(RecordCommandsTest, AClosedInputWindowFailsTheTestNotTheTestProgram)
{
    ASSERT_EQ(main->EINGABE(), nullptr);
    EXPECT_THROW(Input().txtKEN->text(), std::runtime_error);
}

TEST_F(RecordCommandsTest, RefusedEditAtCtrlSKeepsTheKeysInTheEditor)
{
    NewRecord(QStringLiteral("Wand3"));
    ShowTab(1);
    FlexGrid* g = Input().msgFLX[0];
    TextBox* editor = Input().txtFLX[0];
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*g, 1, 1));
    QTest::keyClick(g, '1');
    QTest::keyClicks(editor, QStringLiteral("E-50"));
    dialogs->msgAnswers = {MsgResult::OK};
    CtrlS();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].title, QStringLiteral("MSFlexGrid / Spalte z"));
    EXPECT_TRUE(InInputState());
    ASSERT_EQ(QApplication::focusWidget(), editor);
    // The next keys correct the text instead of reaching the grid.
    QTest::keyClicks(editor, QStringLiteral("0"));
    EXPECT_EQ(editor->text(), QStringLiteral("1E-500"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(editor->isHidden());
    EXPECT_EQ(g->Rows(), 2);
    EXPECT_EQ(g->TextMatrix(1, 1), QString());
}

TEST_F(RecordCommandsTest, SaveThatFailsInItsWritesStoresNothing)
{
    struct Case {
        const char* name;
        const char* damage;
        QString failure;   // the box of the failing write
        QString notSaved;
    } cases[] = {
        {"a row the database refuses", "CREATE TRIGGER [sperre] BEFORE INSERT ON [E5] BEGIN SELECT RAISE(ABORT, 'gesperrt'); END",
         QStringLiteral("Datenfehler"),
         QStringLiteral("Der Datensatz wurde nicht gespeichert.\nFehler beim Schreiben: Bauwerk, Linke Seite, Spalte Lfd.\n"
                        "Gespeichert bleibt, was vorher gespeichert war.")},
        {"a comment the database refuses", "CREATE TRIGGER [sperre] BEFORE UPDATE OF [KOM] ON [E1] BEGIN SELECT RAISE(ABORT, 'gesperrt'); END",
         QStringLiteral("Datenfehler"),
         QStringLiteral("Der Datensatz wurde nicht gespeichert.\nFehler beim Schreiben: Kommentar\n"
                        "Gespeichert bleibt, was vorher gespeichert war.")},
        {"the other records keep their selection",
         "CREATE TRIGGER [sperre] BEFORE UPDATE OF [AKT] ON [E1] WHEN NEW.[AKT] = 0 BEGIN SELECT RAISE(ABORT, 'gesperrt'); END",
         QStringLiteral("OK"), QStringLiteral("Der Datensatz wurde nicht gespeichert.")},   // the save button's box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql(QLatin1String(c.damage));
        NewRecord(QStringLiteral("Wand3"));
        dialogs->shown.clear();
        dialogs->msgAnswers = {MsgResult::OK, MsgResult::OK};
        CtrlS();
        ASSERT_EQ(Boxes().size(), 2u);
        EXPECT_EQ(Boxes()[0].title, c.failure);
        EXPECT_EQ(Boxes()[1].text, c.notSaved);
        EXPECT_EQ(CLng(Value(QStringLiteral("SELECT COUNT(*) FROM [E1]"))), 2);
        for (const char* table : {"E2", "E3", "E4", "E5"})
            EXPECT_TRUE(Rows(QLatin1String(table), 3).isEmpty()) << table;
        EXPECT_EQ(Active(), QStringList{"Beispiel"});
        EXPECT_TRUE(InInputState());
        EXPECT_FALSE(main->Changed());
        main->stbMAIN_PanelClick(9);
        Settle();
        Sql(QStringLiteral("DROP TRIGGER [sperre]"));
    }
}

// A save that fails on a full disk takes itself back at once: one box, the working
// copy free for others while it is shown, the stored record as it was and nothing
// written after the failure; with room again the same save works.
TEST_F(RecordCommandsTest, SaveOnAFullDiskTakesItselfBackAtOnceAndTheNextTryWorks)
{
    // The window holds a record much larger than the room left in the file.
    Sql(QStringLiteral("INSERT INTO [E1] VALUES (5,'Gross',NULL,1)"));
    Sql(QStringLiteral("INSERT INTO [E2] VALUES (5,0,0)"));
    for (int k = 1; k <= 2; ++k)
        Sql(QStringLiteral("INSERT INTO [E3] SELECT 5,%1,n,n*0.5,0.001 FROM (WITH RECURSIVE s(n) AS "
                           "(SELECT 1 UNION ALL SELECT n+1 FROM s WHERE n<400) SELECT n FROM s)")
                .arg(k));
    main->mnuNEU_Click();
    Input().OEFFNEN(5);
    Sql(QStringLiteral("DELETE FROM [E3] WHERE [ID]=5"));
    Sql(QStringLiteral("VACUUM"));
    const QStringList stored = Rows(QStringLiteral("E1"), 5) + Rows(QStringLiteral("E3"), 5);
    Sql(QStringLiteral("PRAGMA max_page_count = %1").arg(CLng(Value(QStringLiteral("PRAGMA page_count"))) + 1));
    bool freeDuringTheBox = false;
    dialogs->onShow = [&](const ScriptedDialogService::Shown& shown) {
        if (shown.box.title != QLatin1String("Datenfehler"))
            return;
        auto other = OpenDatabase(workingCopy());
        other->ConnectionTimeout = 0;
        freeDuringTheBox = VbErrorOf([&] { other->Execute(QStringLiteral("BEGIN IMMEDIATE")); }) == 0;
    };
    dialogs->msgAnswers = {MsgResult::Yes, MsgResult::OK, MsgResult::OK};
    main->stbMAIN_PanelClick(8);
    Settle();
    dialogs->onShow = nullptr;
    // The failure's own box, then the one that says nothing was saved and where.
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[1].title, QStringLiteral("Datenfehler"));
    EXPECT_TRUE(Boxes()[1].text.endsWith(QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.")))
        << Boxes()[1].text.toStdString();
    EXPECT_TRUE(Boxes()[2].text.startsWith(QStringLiteral("Der Datensatz wurde nicht gespeichert.")))
        << Boxes()[2].text.toStdString();
    EXPECT_TRUE(freeDuringTheBox);
    EXPECT_EQ(Rows(QStringLiteral("E1"), 5) + Rows(QStringLiteral("E3"), 5), stored);
    EXPECT_TRUE(InInputState());

    Sql(QStringLiteral("PRAGMA max_page_count = 1000000"));
    dialogs->msgAnswers = {MsgResult::Yes};
    main->stbMAIN_PanelClick(8);
    Settle();
    EXPECT_EQ(Boxes().size(), 4u);   // only the question
    EXPECT_TRUE(InRestState());
    EXPECT_EQ(Rows(QStringLiteral("E3"), 5).size(), 800);
}

TEST_F(RecordCommandsTest, DesignationWithQuotesIsStoredAndFoundAgain)
{
    const QString ken = QStringLiteral("O'Brien [1];");
    for (int pass = 0; pass < 2; ++pass) {
        NewRecord(ken);
        dialogs->msgAnswers = {MsgResult::Yes};
        CtrlS();
        EXPECT_TRUE(InRestState());
    }
    ASSERT_EQ(Boxes().size(), 1u);   // the second save found the record
    EXPECT_EQ(Boxes()[0].text, QStringLiteral("Soll der vorhandene Datensatz ") + ken + QStringLiteral(" überschrieben werden?"));
    EXPECT_EQ(Rows(QStringLiteral("E1"), 3), QStringList{ken + QStringLiteral("|Null|True")});
    EXPECT_EQ(CLng(Value(QStringLiteral("SELECT COUNT(*) FROM [E1]"))), 3);
    EXPECT_EQ(Active(), QStringList{ken});
}

TEST_F(RecordCommandsTest, SaveHoldsOtherCommandsBackUntilItEnds)
{
    NewRecord(QStringLiteral("Wand3"));
    // Each yield of the save offers another save, a discard, the window's own key and a
    // close of the window.
    int yields = 0;
    SetDoEventsHook([&] {
        ++yields;
        main->stbMAIN_PanelClick(8);
        main->stbMAIN_PanelClick(9);
        if (main->EINGABE()) {
            QTest::keyClick(main->EINGABE()->txtKEN, Qt::Key_S, Qt::ControlModifier);
            main->EINGABE()->close();
        }
    });
    main->stbMAIN_PanelClick(8);
    SetDoEventsHook(nullptr);
    Settle();
    EXPECT_GT(yields, 0);
    EXPECT_TRUE(InRestState());
    EXPECT_EQ(CLng(Value(QStringLiteral("SELECT COUNT(*) FROM [E1] WHERE [KEN]='Wand3'"))), 1);
    EXPECT_EQ(Rows(QStringLiteral("E3"), 3).size(), 2);
    EXPECT_TRUE(Boxes().empty());
}

// Stored results count as current only for the input they were computed from: a save that
// changes what the calculation reads makes them new, so that "&Berechnen" is off until a
// recalculation; a save that changes nothing of it keeps them.
TEST_F(RecordCommandsTest, SavedRecordKeepsItsResultsOnlyWhileTheCalculationReadsTheSame)
{
    const LocaleScope german(German());
    const struct Case {
        const char* name;
        std::function<void()> edit;
        bool current;
    } cases[] = {
        {"nothing changed", [] {}, true},
        {"the comment", [&] { TypeBox(Input().txtKOM, QStringLiteral("Andere Bemerkung")); }, true},
        {"the designation's case", [&] { TypeBox(Input().txtKEN, QStringLiteral("BEISPIEL")); }, true},
        {"values typed again as they stood", [&] {
             TypeBox(Input().txtZGWLS, QStringLiteral("-2"));
             TypeTable(0, {{"0", "0"}});
         }, true},
        {"the right level", [&] { TypeBox(Input().txtZGWRS, QStringLiteral("-1")); }, false},
        {"a layer's depth", [&] { TypeTable(1, {{"1", "0"}}); }, false},
        {"a point of the flow line", [&] { TypeTable(2, {{"0", "1"}}); }, false},
        {"a point of the structure", [&] { TypeTable(5, {{"4", "-2"}}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql(QStringLiteral("DELETE FROM [A1]"));
        Sql(QStringLiteral("INSERT INTO [A1] ([ID],[BONEU],[WVL]) VALUES (1,0,-73)"));
        dialogs->shown.clear();
        WithDialog([&] { main->mnuOEFFNEN_Click(); }, {KeepAndConfirm});
        ASSERT_NE(main->EINGABE(), nullptr);
        c.edit();
        dialogs->msgAnswers = {MsgResult::Yes};
        CtrlS();
        ASSERT_EQ(Boxes().size(), 1u);   // the record saved over itself
        ASSERT_TRUE(InRestState());
        main->mnuAUSWERTEN_Click();
        EXPECT_EQ(main->Menu(QStringLiteral("mnuBERECHNEN"))->isEnabled(), c.current);
        const QString flag = c.current ? QStringLiteral("False") : QStringLiteral("True");
        EXPECT_EQ(Rows(QStringLiteral("A1"), 1), QStringList{flag + QStringLiteral("|Null|-73|Null|Null")});
    }
}

// The user's road: the record recalculated, its right level changed and saved. The page from
// the stored results is off until a recalculation gives the results of the saved input.
TEST_F(RecordCommandsTest, ResultsOfChangedInputAreNotShownUntilRecalculated)
{
    const LocaleScope german(German());
    main->SetPagePause(0);
    const auto wvr = [&] { return CSng(Value(QStringLiteral("SELECT [WVR] FROM [A1] WHERE [ID]=1"))); };
    Evaluate("mnuNEUBERECHNEN");
    ASSERT_NE(OpenPage<mdiSEITE1>(), nullptr);
    const float before = wvr();
    main->stbMAIN_PanelClick(15);
    Settle();
    WithDialog([&] { main->mnuOEFFNEN_Click(); }, {KeepAndConfirm});
    ASSERT_NE(main->EINGABE(), nullptr);
    TypeBox(Input().txtZGWRS, QStringLiteral("-1"));
    dialogs->msgAnswers = {MsgResult::Yes};
    CtrlS();
    ASSERT_TRUE(InRestState());

    main->mnuAUSWERTEN_Click();
    EXPECT_FALSE(main->Menu(QStringLiteral("mnuBERECHNEN"))->isEnabled());
    ASSERT_TRUE(main->Menu(QStringLiteral("mnuNEUBERECHNEN"))->isEnabled());
    main->Menu(QStringLiteral("mnuNEUBERECHNEN"))->trigger();
    ASSERT_NE(OpenPage<mdiSEITE1>(), nullptr);
    EXPECT_NE(wvr(), before);
    main->stbMAIN_PanelClick(15);
    Settle();
    main->mnuAUSWERTEN_Click();
    EXPECT_TRUE(main->Menu(QStringLiteral("mnuBERECHNEN"))->isEnabled());
    EXPECT_EQ(Boxes().size(), 1u);   // the question whether to save the record over itself
}

// An opened record saved under the designation of another replaces that one, whose
// results and layouts belong to other input; Enter must not replace another record.
TEST_F(RecordCommandsTest, RecordSavedOverAnotherTakesNoneOfItsResults)
{
    for (const char* table : {"A1", "A2", "A3", "G0"})
        Sql(QStringLiteral("INSERT INTO [%1] ([ID]) VALUES (2)").arg(QLatin1String(table)));
    Sql(QStringLiteral("INSERT INTO [A1] ([ID],[BONEU],[WVL]) VALUES (1,0,-73)"));
    const QStringList results = Rows(QStringLiteral("A1"), 1);
    WithDialog([&] { main->mnuOEFFNEN_Click(); }, {KeepAndConfirm});
    ASSERT_NE(main->EINGABE(), nullptr);
    TypeBox(Input().txtKEN, QStringLiteral("SPUNDWAND"));
    dialogs->msgAnswers = {MsgResult::Yes};
    CtrlS();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, QStringLiteral("Soll der vorhandene Datensatz SPUNDWAND überschrieben werden?"));
    EXPECT_EQ(Boxes()[0].defaultButton, std::optional<MsgResult>(MsgResult::No));
    ASSERT_TRUE(InRestState());
    EXPECT_EQ(Active(), QStringList{"SPUNDWAND"});
    for (const char* table : {"A1", "A2", "A3", "G0"})
        EXPECT_TRUE(Rows(QLatin1String(table), 2).isEmpty()) << table;
    EXPECT_EQ(Rows(QStringLiteral("A1"), 1), results);   // the record opened keeps its own
    main->mnuAUSWERTEN_Click();
    EXPECT_FALSE(main->Menu(QStringLiteral("mnuBERECHNEN"))->isEnabled());
}
