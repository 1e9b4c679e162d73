// The record commands of the file menu with the record-selection dialog: new, open,
// selection and delete, driven as a user drives them.
#include "RecordCommandsFixture.h"

TEST_F(RecordCommandsTest, NewRecordIsTypedSavedWithCtrlSAndOpensAgain)
{
    // The German locale holds for the whole test, so the typed decimal commas are read as numbers
    // and the expected texts carry commas too.
    const LocaleScope german(German());
    main->mnuNEU_Click();
    ASSERT_NE(main->EINGABE(), nullptr);
    EXPECT_TRUE(InInputState());
    EXPECT_EQ(Panel(6).text(), QStringLiteral("-"));
    EXPECT_EQ(Panel(6).toolTip(), QString());
    EXPECT_EQ(main->mdiArea->activeSubWindow()->widget(), main->EINGABE());

    TypeBox(Input().txtKEN, QStringLiteral("Wand3"));
    TypeBox(Input().txtKOM, QStringLiteral("Neue Wand"));
    TypeBox(Input().txtZGWLS, QStringLiteral("-1,5"));
    TypeBox(Input().txtZGWRS, QStringLiteral("0,25"));
    // Table i sits on tab 1 + i/2, so tables 0 and 1 are on tab 1, 2 and 3 on tab 2, and 4 and 5
    // on tab 3; the second row is appended with Enter on the last cell.
    TypeTable(0, {{"0", "0"}, {"2,5", "1E-4"}});
    TypeTable(1, {{"0", "0"}});
    TypeTable(2, {{"0", "0"}, {"0", "8"}});
    TypeTable(3, {{"5", "0"}, {"5", "8"}});
    TypeTable(4, {{"0", "-1"}, {"0", "8"}});
    TypeTable(5, {{"5", "-1"}, {"5", "8"}});
    CtrlS();

    EXPECT_TRUE(InRestState());
    EXPECT_TRUE(Boxes().empty());
    // Saving a record leaves the project marked as changed, even though the input window has
    // closed.
    EXPECT_TRUE(main->Changed());
    EXPECT_EQ(Panel(6).text(), QStringLiteral("Wand3"));
    EXPECT_EQ(Panel(6).toolTip(), QStringLiteral("Neue Wand"));
    EXPECT_EQ(Active(), QStringList{"Wand3"});
    // The suite already holds records 1 and 2, so the new one gets ID 3; Rows drops the ID, which
    // leaves designation, comment and active flag.
    EXPECT_EQ(Rows(QStringLiteral("E1"), 3), QStringList{"Wand3|Neue Wand|True"});
    EXPECT_EQ(Rows(QStringLiteral("E2"), 3), QStringList{"-1,5|0,25"});
    // Each pair of tables shares one database table: the first field says which of the pair (1 or
    // 2), and the second is the row's place counted from 0. So table 0's second row becomes
    // "1|1|2,5|0,0001" in E3.
    EXPECT_EQ(Rows(QStringLiteral("E3"), 3), (QStringList{"1|0|0|0", "1|1|2,5|0,0001", "2|0|0|0"}));
    EXPECT_EQ(Rows(QStringLiteral("E4"), 3), (QStringList{"1|0|0|0", "1|1|0|8", "2|0|5|0", "2|1|5|8"}));
    EXPECT_EQ(Rows(QStringLiteral("E5"), 3), (QStringList{"1|0|0|-1", "1|1|0|8", "2|0|5|-1", "2|1|5|8"}));

    // Open: the one active record comes back, formatted.
    QStringList captions;
    // KeepAndConfirm presses OK on the preselected entry, which here is Wand3 as the only active
    // record.
    WithDialog([&] { main->mnuOEFFNEN_Click(); }, {KeepAndConfirm}, &captions);
    EXPECT_EQ(captions, QStringList{"Datei/Öffnen"});
    ASSERT_NE(main->EINGABE(), nullptr);
    EXPECT_TRUE(InInputState());
    EXPECT_EQ(Input().txtKEN->text(), QStringLiteral("Wand3"));
    EXPECT_EQ(Input().txtZGWLS->text(), QStringLiteral("-1,5"));
    const FlexGrid& layers = *Input().msgFLX[0];
    // Opening formats values with two decimals: "2,5" comes back as "2,50", and "1E-4" as
    // "1,00E-04".
    EXPECT_EQ(layers.TextMatrix(2, 1), QStringLiteral("2,50"));
    EXPECT_EQ(layers.TextMatrix(2, 2), QStringLiteral("1,00E-04"));
    EXPECT_EQ(Input().msgFLX[5]->TextMatrix(1, 2), QStringLiteral("-1,00"));
}

TEST_F(RecordCommandsTest, OpenWithoutAnActiveRecordAsksAndShowsTheDialogAgain)
{
    // With no record active the dialog preselects nothing. The first step clears the selection and
    // presses OK, which raises the message; answered with OK, the dialog comes back and the second
    // step picks Spundwand.
    Sql(QStringLiteral("UPDATE [E1] SET [AKT]=0"));
    dialogs->msgAnswers = {MsgResult::OK};
    QStringList captions;
    WithDialog([&] { main->mnuOEFFNEN_Click(); }, {Choose(QString()), Choose(QStringLiteral("Spundwand"))}, &captions);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, QStringLiteral("Es gibt keinen aktuellen Datensatz!"));
    EXPECT_EQ(Boxes()[0].title, QStringLiteral("&Öffnen"));
    EXPECT_EQ(Boxes()[0].buttons, MsgButtons::OKCancel);
    EXPECT_EQ(Boxes()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(captions.size(), 2);
    ASSERT_NE(main->EINGABE(), nullptr);
    EXPECT_EQ(Input().txtKEN->text(), QStringLiteral("Spundwand"));
    EXPECT_EQ(Panel(6).text(), QStringLiteral("Spundwand"));

    // Cancel in the message ends the command; the dialog's choice stays written.
    main->stbMAIN_PanelClick(9);
    // Panel 9 leaves the input window without saving, so the next Open starts from the rest state.
    Settle();
    dialogs->msgAnswers = {MsgResult::Cancel};
    WithDialog([&] { main->mnuOEFFNEN_Click(); }, {Choose(QString())});
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_TRUE(InRestState());
    // The empty choice was written before Cancel, so no record is left active.
    EXPECT_TRUE(Active().isEmpty());
}

TEST_F(RecordCommandsTest, SelectShowsTheLastActiveAndWritesTheChoiceByRecord)
{
    // A record without a designation is listed too; the choice must not slip past it.
    Sql(QStringLiteral("INSERT INTO [E1] VALUES (3,'Anker','Ankerwand',1)"));
    // A record with a NULL designation appears as the empty first entry; the entries are sorted,
    // so row 1 is Anker and row 2 is Beispiel.
    Sql(QStringLiteral("INSERT INTO [E1] VALUES (4,NULL,NULL,0)"));
    Sql(QStringLiteral("INSERT INTO [E1] VALUES (0,'M',NULL,1)"));
    Sql(QStringLiteral("UPDATE [E1] SET [AKT]=1"));
    WithDialog([&] { main->mnuAUSWAHL_Click(); }, {[](frmAUSWAHL& d) {
                   EXPECT_EQ(Entries(*d.lstKEN), (QStringList{"", "Anker", "Beispiel", "Spundwand"}));
                   ASSERT_EQ(d.lstKEN->selectedItems().size(), 1);
                   EXPECT_EQ(d.lstKEN->selectedItems()[0]->text(), QStringLiteral("Spundwand"));
                   EXPECT_EQ(d.lstKEN->toolTip(), QString());   // nothing clicked yet
                   d.lstKEN->setCurrentRow(1);
                   EXPECT_EQ(d.lstKEN->toolTip(), QStringLiteral("Ankerwand"));
                   d.lstKEN->setCurrentRow(2);
                   d.cmdOK->click();
               }});
    // ID 0 is not listed in the dialog, so writing the choice leaves its flag alone. With two
    // records active, panel 6 shows the first followed by ",...".
    EXPECT_EQ(Active(), (QStringList{"M", "Beispiel"}));   // the row with ID 0 is none of the dialog's
    EXPECT_TRUE(main->Changed());
    EXPECT_EQ(Panel(6).text(), QStringLiteral("Beispiel,..."));
}

TEST_F(RecordCommandsTest, CancelAndTheWindowFrameLeaveTheSelectionAsItWas)
{
    const QStringList before = Active();
    WithDialog([&] { main->mnuAUSWAHL_Click(); }, {[](frmAUSWAHL& d) {
                   d.lstKEN->setCurrentRow(1);
                   d.cmdABBRECHEN->click();
               }});
    // Tag reports how the dialog ended. Cancel sets "Abbrechen", while closing through the frame
    // leaves the mode letter "A" unchanged.
    EXPECT_EQ(main->Tag, QStringLiteral("Abbrechen"));
    WithDialog([&] { main->mnuAUSWAHL_Click(); }, {[](frmAUSWAHL& d) {
                   d.lstKEN->setCurrentRow(1);
                   d.close();
               }});
    EXPECT_EQ(main->Tag, QStringLiteral("A"));
    EXPECT_EQ(Active(), before);
    EXPECT_FALSE(main->Changed());
}

TEST_F(RecordCommandsTest, DialogCaptionsFollowTheModeAndTheLanguage)
{
    struct Case {
        int sprache;
        const char* tag;
        const char* caption;
    };
    // As the cases show, SPRACHE 3 gives the German texts and 1 the English ones; the tag picks
    // select, open or delete.
    const Case cases[] = {
        {3, "A", "Datei/Auswahl"}, {3, "O", "Datei/Öffnen"}, {3, "L", "Datei/Löschen"},
        {1, "A", "File/Select"},   {1, "O", "File/Open"},    {1, "L", "File/Delete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        main->context().SPRACHE = c.sprache;
        main->Tag = QString::fromLatin1(c.tag);
        frmAUSWAHL dialog(*main);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog.cmdOK->text(), QStringLiteral("OK"));
        EXPECT_EQ(dialog.cmdABBRECHEN->text(), c.sprache == 1 ? QStringLiteral("Cancel") : QStringLiteral("Abbrechen"));
        // The dialog sits a fifth of the main window's scale width from the left, converted from
        // twips to pixels.
        EXPECT_EQ(dialog.x(), PixelsOfTwips(main->ScaleWidth() / 5));
        // Wide enough for its title in a title bar, its controls kept in the middle.
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The margin of at least 100 pixels beyond the bold title leaves room for the title bar's
        // own parts.
        EXPECT_GE(dialog.width(), QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + 100);
        EXPECT_NEAR(dialog.lstKEN->geometry().center().x(), dialog.width() / 2, 2);
    }
}

TEST_F(RecordCommandsTest, DeleteAsksForEachRecordAndTakesAllItsRows)
{
    // Results and layouts of the record to go, which a later record of its number
    // must not inherit.
    for (const QString& table : {QStringLiteral("A1"), QStringLiteral("G0")})
        Sql(QStringLiteral("INSERT INTO [%1] ([ID]) VALUES (2)").arg(table));
    // Cancel keeps record 2 and its row in E1, yet the project still counts as changed and the
    // record stays active.
    dialogs->msgAnswers = {MsgResult::Cancel};
    WithDialog([&] { main->mnuLOESCHEN_Click(); }, {Choose(QStringLiteral("Spundwand"))});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, QStringLiteral("Datensatz Spundwand wird gelöscht!"));
    EXPECT_EQ(Boxes()[0].title, QStringLiteral("&Löschen"));
    EXPECT_EQ(Boxes()[0].buttons, MsgButtons::OKCancel);
    EXPECT_EQ(Rows(QStringLiteral("E1"), 2).size(), 1);
    EXPECT_TRUE(main->Changed());
    EXPECT_EQ(Panel(6).text(), QStringLiteral("Spundwand"));

    dialogs->msgAnswers = {MsgResult::OK};
    // Spundwand is the active record now, so confirming the preselection deletes it.
    WithDialog([&] { main->mnuLOESCHEN_Click(); }, {KeepAndConfirm});
    for (const QString& table : QStringList{"E1", "E2", "E3", "E4", "E5", "A1", "G0"})
        EXPECT_TRUE(Rows(table, 2).isEmpty()) << table.toStdString();
    // Record 1 keeps all six of its layer rows; only rows of ID 2 go.
    EXPECT_EQ(Rows(QStringLiteral("E3"), 1).size(), 6);
    EXPECT_EQ(Panel(6).text(), QStringLiteral("-"));

    // The number comes again, with nothing of the deleted record.
    NewRecord(QStringLiteral("Neu"));
    // Panel 8 saves the input window, as Ctrl+S does.
    main->stbMAIN_PanelClick(8);
    Settle();
    // With 1 as the highest ID left, the new record takes 2 again, so any rows still stored under
    // 2 would wrongly attach to it.
    EXPECT_EQ(CLng(Value(QStringLiteral("SELECT [ID] FROM [E1] WHERE [KEN]='Neu'"))), 2);
    EXPECT_TRUE(Rows(QStringLiteral("A1"), 2).isEmpty());
    EXPECT_TRUE(Rows(QStringLiteral("G0"), 2).isEmpty());
}

TEST_F(RecordCommandsTest, NewRecordTakesTheNumberAfterTheHighest)
{
    const auto save = [&](const QString& ken) {
        NewRecord(ken);
        main->stbMAIN_PanelClick(8);
        Settle();
        return CLng(Value(QStringLiteral("SELECT [ID] FROM [E1] WHERE [KEN]='%1'").arg(ken)));
    };
    // On an empty table the first number is 1. After a record with ID 7 the next is 8, so gaps
    // below the highest are never filled.
    Sql(QStringLiteral("DELETE FROM [E1]"));
    EXPECT_EQ(save(QStringLiteral("Erste")), 1);
    Sql(QStringLiteral("INSERT INTO [E1] VALUES (7,'Sieben',NULL,0)"));
    EXPECT_EQ(save(QStringLiteral("Achte")), 8);
}
