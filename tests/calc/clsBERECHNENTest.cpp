#include "Calculation.h"
#include "calc/clsBERECHNEN.h"
#include "platform/database/Ado.h"
#include "platform/runtime/Yield.h"
#include "setup/SuiteSetup.h"
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <gtest/gtest.h>

namespace {

// Every row of the result tables, as text, to show that a run changed nothing.
QStringList ResultTables(TempProject& p)
{
    QStringList all;
    for (const char* table : {"A1", "A2", "A3"}) {
        Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)), p.cnnX());
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList fields;
            for (int i = 0; i < rs.FieldCount(); ++i)
                fields << (rs.Fields(i).Value().isNull() ? QStringLiteral("Null") : CStr(rs.Fields(i).Value()));
            all << QLatin1String(table) + QLatin1Char(':') + fields.join(QLatin1Char('|'));
        }
        rs.Close();
    }
    return all;
}

// Results of an earlier run that a refused or failed run must leave in place.
void StoreOldResults(TempProject& p)
{
    p.exec(QStringLiteral("UPDATE A1 SET WHL = 1.5, WVL = -2.5, WHR = 3.5, WVR = -4.5 WHERE ID = %1").arg(ID));
    for (int i = 0; i < 3; ++i) {
        p.exec(QStringLiteral("INSERT INTO A2 (ID, K, OU, I4, X, Z, WH, WV) VALUES (%1, 1, 0, %2, 0, %2, 1, 2)").arg(ID).arg(i));
        p.exec(QStringLiteral("INSERT INTO A2 (ID, K, OU, I4, X, Z, WH, WV) VALUES (%1, 1, 1, %2, 0, %2, 3, 4)").arg(ID).arg(i));
    }
    p.exec(QStringLiteral("INSERT INTO A3 (ID, K, I5I, I5, X, Z, WH, WV) VALUES (%1, 2, 1, 0, 4, 1, 5, 6)").arg(ID));
}

// The pressure of a head already rounded to 5 decimals: ten times it, as Single.
float Tenfold(float head) { return static_cast<float>(static_cast<double>(head) * 10); }

struct ResultCase {
    const char* name;
    Record record;
    std::array<float, 4> A1;
    std::vector<Row> A2;    // all rows, ordered by K, I4, OU
    std::vector<Row> A3;
};

TEST(BERECHNUNG, WritesTheResultsOfTheWorkedExamples)
{
    const ResultCase cases[] = {
        {"polygon example", Records::PolygonExample(), {0, -73.773598f, 0, -66.226402f},
         {{1, 0, 0, 0, -2, 0, 0}, {1, 1, 0, 0, -2, 0, 0}, {1, 0, 1, 0, 0, -20, 0}, {1, 1, 1, 0, 0, -20, 0},
          {1, 0, 2, 0, 3, -49.433998f, 0}, {1, 1, 2, 0, 3, -49.433998f, 0}, {1, 0, 3, 0, 6, -73.773598f, 0},
          {1, 1, 3, 0, 6, 0, 0},
          {2, 0, 0, 4, 0, 0, 0}, {2, 1, 0, 4, 0, 0, 0}, {2, 0, 1, 4, 3, 30.566002f, 0},
          {2, 1, 1, 4, 3, 30.566002f, 0}, {2, 0, 2, 4, 6, 66.226402f, 0}, {2, 1, 2, 4, 6, 0, 0}},
         {}},
        {"head-loss example", Records::HeadLossExample(), {0, -Tenfold(5.36538f), 0, -Tenfold(4.59615f)},
         {{1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 3, -Tenfold(2.94231f), 0},
          {1, 1, 1, 0, 3, -Tenfold(2.94231f), 0}, {1, 0, 2, 0, 6, -Tenfold(5.36538f), 0}, {1, 1, 2, 0, 6, 0, 0},
          {2, 0, 0, 4, 2, 0, 0}, {2, 1, 0, 4, 2, 0, 0}, {2, 0, 1, 4, 3, Tenfold(1.01923f), 0},
          {2, 1, 1, 4, 3, Tenfold(1.01923f), 0}, {2, 0, 2, 4, 6, Tenfold(4.59615f), 0}, {2, 1, 2, 4, 6, 0, 0}},
         {}},
        {"symmetric box with equal levels", Records::SymmetricBox(), {0, -60, 0, -60},
         {{1, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 3, -30, 0}, {1, 1, 1, 0, 3, -30, 0},
          {1, 0, 2, 0, 6, -60, 0}, {1, 1, 2, 0, 6, 0, 0},
          {2, 0, 0, 4, 0, 0, 0}, {2, 1, 0, 4, 0, 0, 0}, {2, 0, 1, 4, 3, 30, 0}, {2, 1, 1, 4, 3, 30, 0},
          {2, 0, 2, 4, 6, 60, 0}, {2, 1, 2, 4, 6, 0, 0}},
         {}},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject p;
        EXPECT_TRUE(StoredAndCalculated(p, c.record));
        EXPECT_EQ(BaseComponents(p), c.A1);
        EXPECT_EQ(ResultRows(p, "A2"), c.A2);
        EXPECT_EQ(ResultRows(p, "A3"), c.A3);
    }
}

TEST(BERECHNUNG, StepAndSlopeGivesHorizontalSectionsAndBaseComponents)
{
    TempProject p;
    ASSERT_TRUE(StoredAndCalculated(p, Records::StepAndSlope()));
    EXPECT_EQ(BaseComponents(p), (std::array<float, 4>{5.4878373f, -54.8782f, 4.377114f, -43.771f}));
    const std::vector<Row> a3 = ResultRows(p, "A3");
    ASSERT_EQ(a3.size(), 2u);
    EXPECT_EQ(a3[0], (Row{1, 1, 0, 0, 2, -1.4732585e-06f, 19.5139f}));
    EXPECT_EQ(a3[1], (Row{1, 2, 0, -1, 2, -1.4549049e-06f, 19.2708f}));
    const std::vector<Row> a2 = ResultRows(p, "A2");
    ASSERT_EQ(a2.size(), 2u * 6 + 2u * 4);
    // The right sloped segment's start row.
    EXPECT_EQ(a2[12 + 5], (Row{2, 1, 2, 6, 4, 26.58f, -17.720001f}));
    // The step's two A2 rows carry zeros; its values are in A3.
    EXPECT_EQ(a2[3], (Row{1, 1, 1, 0, 2, 0, 0}));
    EXPECT_EQ(a2[4], (Row{1, 0, 2, -1, 2, 0, 0}));
}

TEST(BERECHNUNG, RightSideResultsFollowTheRightLevel)
{
    // Different layering on the two sides, and a right level above the right flow
    // line: the first right vertex lies at the right level and carries no pressure.
    const Record records[] = {Records::LinkPermeabilityMismatch(), Records::NodesAndRightLevel()};
    for (const Record& r : records) {
        TempProject p;
        ASSERT_TRUE(StoredAndCalculated(p, r));
        const std::vector<Row> a2 = ResultRows(p, "A2");
        const auto start = std::find_if(a2.begin(), a2.end(), [](const Row& row) { return row.K == 2 && row.key2 == 1; });
        ASSERT_NE(start, a2.end());
        EXPECT_EQ(start->Z, r.ZGWRS);
        EXPECT_EQ(start->WH, 0.0f);
    }
}

struct RefusalCase {
    const char* name;
    Record record;
    QString text, title;
    QStringList damage = {};   // SQL run on the stored record: values emptied as from outside
};

// The run shows the case's one message box and leaves earlier results as they were.
void ExpectRefused(const RefusalCase& c)
{
    SCOPED_TRACE(c.name);
    TempProject p;
    StoreRecord(p, ID, c.record);
    StoreOldResults(p);
    for (const QString& sql : c.damage)
        p.exec(sql);
    const QStringList before = ResultTables(p);
    p.dialogs().msgAnswers = {MsgResult::OK};
    EXPECT_FALSE(Calculate(p));
    const std::vector<MsgBoxRequest> boxes = p.dialogs().boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].title, c.title);
    EXPECT_EQ(boxes[0].buttons, MsgButtons::OK);
    EXPECT_EQ(boxes[0].icon, MsgIcon::None);
    EXPECT_EQ(ResultTables(p), before);
}

TEST(BERECHNUNG, RefusesBadInputWithItsMessageAndWritesNothing)
{
    auto layersLeft = Records::SymmetricBox();
    layersLeft.layersL = {{0, 0}};
    layersLeft.layersR = {{0, 0}};   // the right side is faulty too: only the left is reported
    layersLeft.flowR = {};
    auto layersRight = Records::SymmetricBox();
    layersRight.layersR = {{0, 0}};
    layersRight.flowL = {};
    auto flowLeft = Records::SymmetricBox();
    flowLeft.flowL = {};
    flowLeft.flowR = {};
    auto flowRight = Records::SymmetricBox();
    flowRight.flowR = {};
    flowRight.outlineL = {};
    auto structureLeft = Records::SymmetricBox();
    structureLeft.outlineL = {};
    structureLeft.outlineR = {};
    auto structureRight = Records::SymmetricBox();
    structureRight.outlineR = {};
    // A heel typed past the other side's face: the base would run from right to left.
    auto leftHeelPastTheRightFace = Records::Heel();
    leftHeelPastTheRightFace.outlineL = {{0, -1}, {0, 4}, {7, 4}};
    leftHeelPastTheRightFace.flowL = {{0, 0}, {0, 4}, {7, 4}};
    auto rightHeelPastTheLeftFace = Records::Heel();
    rightHeelPastTheLeftFace.outlineR = {{6, -1}, {6, 4}, {-1, 4}};
    rightHeelPastTheLeftFace.flowR = {{6, 0}, {6, 4}, {-1, 4}};
    const QString baseLayer = QStringLiteral("Die Bauwerkssohle muß jedenfalls innerhalb einer Schicht\n"
                                             "(linke oder rechte Seite) liegen! Bitte Überprüfen Sie die Eingabe!");
    const QString baseDirection = QStringLiteral("Bitte überprüfen Sie die Eingabe! Sie haben eine\n"
                                                 "vertikale oder nach oben gerichtete Sohlfläche!");
    const QString input = QStringLiteral("Eingabefehler");
    const RefusalCase cases[] = {
        {"one left layer boundary", layersLeft,
         QStringLiteral("Überprüfen Sie die Eingabedaten der Schichten auf der linken Seite!"), input},
        {"one right layer boundary", layersRight,
         QStringLiteral("Überprüfen Sie die Eingabedaten der Schichten auf der rechten Seite!"), input},
        {"no left flow line", flowLeft,
         QStringLiteral("Überprüfen Sie die Eingabedaten der Stromlinie auf der linken Seite!"), input},
        {"no right flow line", flowRight,
         QStringLiteral("Überprüfen Sie die Eingabedaten der Stromlinie auf der rechten Seite!"), input},
        {"no left structure", structureLeft,
         QStringLiteral("Überprüfen Sie die Eingabedaten des Bauwerkes auf der linken Seite!"), input},
        {"no right structure", structureRight,
         QStringLiteral("Überprüfen Sie die Eingabedaten des Bauwerkes auf der rechten Seite!"), input},
        {"base corners 1/4 on layers 0, 2, 5", Records::BaseAt(1, 4), baseLayer, QStringLiteral("TREMOL")},
        {"rising base crossing a boundary, corners 4/1", Records::BaseAt(4, 1), baseLayer, QStringLiteral("TREMOL")},
        {"base below the deepest boundary", Records::BaseAt(6, 6), baseLayer, QStringLiteral("TREMOL")},
        {"vertical base", Records::VerticalBase(), baseDirection, QStringLiteral("EINGABEFEHLER!")},
        {"base toward smaller x", Records::ReversedBase(), baseDirection, QStringLiteral("EINGABEFEHLER!")},
        {"left heel past the right face", leftHeelPastTheRightFace,
         QStringLiteral("Überprüfen Sie die Eingabedaten des Bauwerkes auf der linken Seite: die Ferse von Zeile 1 "
                        "(x = 0, z = 4) bis Zeile 2 (x = 7, z = 4) reicht über den Fuß des Bauwerkes auf der rechten "
                        "Seite (x = 6, z = 4) hinaus; die Sohle verläuft von der linken zur rechten Sohlecke!"), input},
        {"right heel past the left face", rightHeelPastTheLeftFace,
         QStringLiteral("Überprüfen Sie die Eingabedaten des Bauwerkes auf der rechten Seite: die Ferse von Zeile 1 "
                        "(x = 6, z = 4) bis Zeile 2 (x = -1, z = 4) reicht über den Fuß des Bauwerkes auf der linken "
                        "Seite (x = 0, z = 4) hinaus; die Sohle verläuft von der linken zur rechten Sohlecke!"), input},
        // A row without a value, named by its side and running number.
        {"right flow line without x in row 0", Records::PolygonExample(),
         QStringLiteral("Überprüfen Sie die Eingabedaten der Stromlinie auf der rechten Seite: in der Zeile 0 fehlt der Wert x!"),
         input, {"UPDATE E4 SET X = NULL WHERE K = 2 AND I2 = 0"}},
        {"left layers without the depth of the first boundary", Records::PolygonExample(),
         QStringLiteral("Überprüfen Sie die Eingabedaten der Schichten auf der linken Seite: in der Zeile 0 fehlt der Wert z!"),
         input, {"UPDATE E3 SET Z = NULL WHERE K = 1 AND I1 = 0"}},
        {"right layers without a k-value below the first boundary", Records::PolygonExample(),
         QStringLiteral("Überprüfen Sie die Eingabedaten der Schichten auf der rechten Seite: in der Zeile 2 fehlt der Wert kf!"),
         input, {"UPDATE E3 SET KF = NULL WHERE K = 2 AND I1 = 2"}},
        {"the earlier group is reported", Records::PolygonExample(),
         QStringLiteral("Überprüfen Sie die Eingabedaten der Stromlinie auf der linken Seite: in der Zeile 1 fehlt der Wert z!"),
         input, {"UPDATE E5 SET Z = NULL WHERE K = 1 AND I3 = 1", "UPDATE E4 SET Z = NULL WHERE K = 1 AND I2 = 1"}},
        {"an empty structure row", Records::PolygonExample(),
         QStringLiteral("Überprüfen Sie die Eingabedaten des Bauwerkes auf der rechten Seite: die Zeile 1 ist leer!"),
         input, {"UPDATE E5 SET X = NULL, Z = NULL WHERE K = 2 AND I3 = 1"}},
        // A level saved empty, or never saved, would be computed as z = 0.
        {"no left level", Records::PolygonExample(),
         QStringLiteral("Überprüfen Sie die Eingabedaten der Tremolspiegelkote auf der linken Seite: der Wert z fehlt!"),
         input, {"UPDATE E2 SET ZGWLS = NULL"}},
        {"no right level", Records::PolygonExample(),
         QStringLiteral("Überprüfen Sie die Eingabedaten der Tremolspiegelkote auf der rechten Seite: der Wert z fehlt!"),
         input, {"UPDATE E2 SET ZGWRS = NULL"}},
        {"no levels stored at all", Records::PolygonExample(),
         QStringLiteral("Überprüfen Sie die Eingabedaten der Tremolspiegelkote auf der linken Seite: der Wert z fehlt!"),
         input, {"DELETE FROM E2"}},
        // Values no soil can have: a sign slip, a depth typed for another.
        {"a negative k-value", Records::PolygonExample(),
         QStringLiteral("Überprüfen Sie die Eingabedaten der Schichten auf der linken Seite: in der Zeile 2 ist der Wert kf negativ!"),
         input, {"UPDATE E3 SET KF = -1E-05 WHERE K = 1 AND I1 = 2"}},
        {"a boundary above the one before", Records::PolygonExample(),
         QStringLiteral("Überprüfen Sie die Eingabedaten der Schichten auf der rechten Seite: "
                        "die Schichtkote der Zeile 2 (z = 10) liegt über der der Zeile 1 (z = 30)!"),
         input, {"UPDATE E3 SET Z = 30 WHERE K = 2 AND I1 = 1"}},
    };
    for (const RefusalCase& c : cases)
        ExpectRefused(c);
}

// The pressure lookup follows each flow line from its top down to the base corner and
// counts head from the water level: slips an engineer may well type (a line typed from
// the base up, a wall deepened without its flow lines, a level lowered below the line's
// start, an outline typed from the base up) are refused, naming side, row and rule.
TEST(BERECHNUNG, RefusesFlowLinesAndOutlinesTheCalculationCannotFollow)
{
    auto rightReversed = Records::ThinWall();
    rightReversed.flowR = {{0.5f, 8}, {0.5f, 0}};
    auto leftReversed = Records::ThinWall();
    leftReversed.flowL = {{0, 8}, {0, 0}};
    auto wallDeepened = Records::ThinWall();
    wallDeepened.flowL = {{0, 0}, {0, 6}};
    wallDeepened.flowR = {{0.5f, 0}, {0.5f, 6}};
    auto levelBelowStart = Records::ThinWall();
    levelBelowStart.ZGWRS = 2;
    auto outlineReversed = Records::ThinWall();
    outlineReversed.outlineR = {{0.5f, 8}, {0.5f, -4}};
    auto riseFurtherDown = Records::ThinWall();
    riseFurtherDown.flowL = {{0, 0}, {0, 5}, {0, 4}, {0, 8}};
    auto besideTheCorner = Records::ThinWall();
    besideTheCorner.flowR = {{0.5f, 0}, {1, 8}};
    auto weirWithCutoff = Records::ThinWall();
    weirWithCutoff.outlineL = {{0, -2}, {0, 6}, {1, 6}, {1, 3}};
    auto levelBelowBase = Records::ThinWall();
    levelBelowBase.ZGWRS = 10;
    auto leftLeavesTheFace = Records::ThinWall();
    leftLeavesTheFace.flowL = {{0, 0}, {0, 2}, {-0.5f, 2}, {-0.5f, 8}, {0, 8}};
    auto rightLeavesTheFace = Records::ThinWall();
    rightLeavesTheFace.flowR = {{0.5f, 0}, {0.5f, 2}, {1, 2}, {1, 8}, {0.5f, 8}};
    auto reversedBesideDeepBase = leftReversed;
    reversedBesideDeepBase.outlineR = {{0.5f, -4}, {0.5f, 13}};
    reversedBesideDeepBase.flowR = {{0.5f, 0}, {0.5f, 13}};
    auto riseAboveTheLevel = levelBelowStart;
    riseAboveTheLevel.flowR = {{0.5f, 0}, {0.5f, 5}, {0.5f, 4}, {0.5f, 8}};
    auto leavesBesideReversed = leftLeavesTheFace;
    leavesBesideReversed.flowR = rightReversed.flowR;
    // Both ends of the piece on the outline, the piece itself through the concrete.
    auto leftCutThroughAToe = Records::ThinWall();
    leftCutThroughAToe.outlineL = {{0, -2}, {0, 4}, {-2, 4}, {-2, 6}};
    leftCutThroughAToe.flowL = {{0, 0}, {0, 4}, {-2, 6}};
    auto rightCutThroughAToe = Records::ThinWall();
    rightCutThroughAToe.outlineR = {{0.5f, -4}, {0.5f, 4}, {2.5f, 4}, {2.5f, 8}};
    rightCutThroughAToe.flowR = {{0.5f, 0}, {0.5f, 4}, {2.5f, 8}};
    // Beyond the half centimetre a typed point may be off its face.
    auto rightCentimetreBeside = Records::ThinWall();
    rightCentimetreBeside.flowR = {{0.5f, 0}, {0.51f, 4}, {0.5f, 8}};
    // Pieces in front of the face that run into the structure before the line meets its
    // face: a right line typed with the left side's x, through the whole of a box from x = 0
    // to 3; a sign slip putting a left point inside it; a piece across a toe's corner.
    auto box = Records::ThinWall();
    box.outlineL = {{0, -4}, {0, 6}};
    box.outlineR = {{3, -4}, {3, 6}};
    box.flowL = {{0, 0}, {0, 6}};
    box.flowR = {{3, 0}, {3, 6}};
    auto rightTypedWithTheLeftX = box;
    rightTypedWithTheLeftX.flowR = {{-2, 1}, {3, 4}, {3, 6}};
    auto leftSignSlip = box;
    leftSignSlip.flowL = {{-2, 0}, {0.5f, 2}, {0, 4}, {0, 6}};
    auto leftAcrossAToesCorner = Records::ThinWall();
    leftAcrossAToesCorner.outlineL = {{0, -4}, {0, 4}, {-2, 4}, {-2, 8}};
    leftAcrossAToesCorner.flowL = {{-1, 3}, {-2.5f, 5}, {-2, 5}, {-2, 8}};
    // A toe whose top rises above the water standing between it and the face: the left level
    // at 3.7 meets the face, the top rises from the foot at 4 to the tip at 3.5.
    auto riseOutOfTheWater = Records::ThinWall();
    riseOutOfTheWater.ZGWLS = 3.7f;
    riseOutOfTheWater.outlineL = {{0, -4}, {0, 4}, {-2, 3.5f}, {-2, 8}};
    riseOutOfTheWater.flowL = {{-2, 3.7f}, {-2, 8}};
    // A line along a heel that turns back along it before going on.
    auto backAlongAHeel = Records::Heel();
    backAlongAHeel.flowL = {{0, 0}, {0, 4}, {1.5f, 4}, {1, 4}, {2, 4}};
    const QString baseCornerRule =
        QStringLiteral("die Sohlecke ist der letzte und der tiefste Punkt des Bauwerkes: es wird von oben nach unten "
                       "eingegeben, und ein Sporn, der unter die Sohle reicht, wird nicht berechnet!");
    const QString alongTheOutline =
        QStringLiteral("die Stromlinie folgt vom ersten Punkt am Bauwerk dem Bauwerk bis zur Sohlecke!");
    const QString inTheSoil =
        QStringLiteral("bis zum ersten Punkt am Bauwerk verläuft die Stromlinie im Boden vor dem Bauwerk!");
    const QString input = QStringLiteral("Eingabefehler");
    const QString flowRight = QStringLiteral("Überprüfen Sie die Eingabedaten der Stromlinie auf der rechten Seite: ");
    const QString flowLeft = QStringLiteral("Überprüfen Sie die Eingabedaten der Stromlinie auf der linken Seite: ");
    const RefusalCase cases[] = {
        {"right flow line typed from the base up", rightReversed,
         flowRight + QStringLiteral("der Punkt der Zeile 1 (z = 0) liegt über dem der Zeile 0 (z = 8); "
                                    "die Stromlinie wird von oben nach unten eingegeben!"), input},
        {"left flow line typed from the base up", leftReversed,
         flowLeft + QStringLiteral("der Punkt der Zeile 1 (z = 0) liegt über dem der Zeile 0 (z = 8); "
                                   "die Stromlinie wird von oben nach unten eingegeben!"), input},
        {"a rise further down", riseFurtherDown,
         flowLeft + QStringLiteral("der Punkt der Zeile 2 (z = 4) liegt über dem der Zeile 1 (z = 5); "
                                   "die Stromlinie wird von oben nach unten eingegeben!"), input},
        {"wall deepened, flow lines not", wallDeepened,
         flowLeft + QStringLiteral("der letzte Punkt (Zeile 1, x = 0, z = 6) ist nicht die Sohlecke des Bauwerkes "
                                   "(x = 0, z = 8); die Stromlinie endet am letzten Punkt des Bauwerkes!"), input},
        {"right flow line ending beside the base corner", besideTheCorner,
         flowRight + QStringLiteral("der letzte Punkt (Zeile 1, x = 1, z = 8) ist nicht die Sohlecke des Bauwerkes "
                                    "(x = %1, z = 8); die Stromlinie endet am letzten Punkt des Bauwerkes!")
                         .arg(CStr(Variant(0.5f))), input},
        {"right level below the flow line's start", levelBelowStart,
         flowRight + QStringLiteral("der erste Punkt (Zeile 0, z = 0) liegt über der Tremolspiegelkote (z = 2); "
                                    "die Stromlinie beginnt an der Tremolspiegelkote oder darunter!"), input},
        // Named before its base is matched against a layer (whose message it had) or a flow line.
        {"right outline typed from the base up", outlineReversed,
         QStringLiteral("Überprüfen Sie die Eingabedaten des Bauwerkes auf der rechten Seite: der letzte Punkt "
                        "(Zeile 1, z = -4) liegt über dem der Zeile 0 (z = 8); ") + baseCornerRule, input},
        // Typed from the top down, as asked: what is refused is the cutoff.
        {"a weir with a cutoff below its base", weirWithCutoff,
         QStringLiteral("Überprüfen Sie die Eingabedaten des Bauwerkes auf der linken Seite: der letzte Punkt "
                        "(Zeile 3, z = 3) liegt über dem der Zeile 1 (z = 6); ") + baseCornerRule, input},
        {"right level below the base corner", levelBelowBase,
         QStringLiteral("Überprüfen Sie die Eingabedaten der Tremolspiegelkote auf der rechten Seite: der "
                        "Tremolspiegel (z = 10) liegt unter der Sohlecke des Bauwerkes (z = 8); Wasser, das unter "
                        "der Bauwerkssohle steht, wird nicht berechnet!"), input},
        {"left flow line leaving the face and coming back", leftLeavesTheFace,
         flowLeft + QStringLiteral("der Punkt der Zeile 2 (x = %1, z = 2) liegt nicht auf dem Bauwerk; ")
                        .arg(CStr(Variant(-0.5f))) + alongTheOutline, input},
        {"right flow line leaving the face and coming back", rightLeavesTheFace,
         flowRight + QStringLiteral("der Punkt der Zeile 2 (x = 1, z = 2) liegt nicht auf dem Bauwerk; ")
                         + alongTheOutline, input},
        {"left flow line cutting through a toe", leftCutThroughAToe,
         flowLeft + QStringLiteral("die Strecke von Zeile 1 (x = 0, z = 4) bis Zeile 2 (x = -2, z = 6) verläuft "
                                   "nicht am Bauwerk entlang; ") + alongTheOutline, input},
        {"right flow line cutting through a toe", rightCutThroughAToe,
         flowRight + QStringLiteral("die Strecke von Zeile 1 (x = %1, z = 4) bis Zeile 2 (x = %2, z = 8) verläuft "
                                    "nicht am Bauwerk entlang; ")
                         .arg(CStr(Variant(0.5f)), CStr(Variant(2.5f))) + alongTheOutline, input},
        {"right flow line a centimetre beside its face", rightCentimetreBeside,
         flowRight + QStringLiteral("der Punkt der Zeile 1 (x = %1, z = 4) liegt nicht auf dem Bauwerk; ")
                         .arg(CStr(Variant(0.51f))) + alongTheOutline, input},
        {"right flow line typed with the left side's x", rightTypedWithTheLeftX,
         flowRight + QStringLiteral("die Strecke von Zeile 0 (x = -2, z = 1) bis Zeile 1 (x = 3, z = 4) führt in das "
                                    "Bauwerk; ") + inTheSoil, input},
        {"left flow line with a point inside the structure", leftSignSlip,
         flowLeft + QStringLiteral("die Strecke von Zeile 0 (x = -2, z = 0) bis Zeile 1 (x = %1, z = 2) führt in das "
                                   "Bauwerk; ").arg(CStr(Variant(0.5f))) + inTheSoil, input},
        {"a toe top rising out of the water", riseOutOfTheWater,
         QStringLiteral("Überprüfen Sie die Eingabedaten des Bauwerkes auf der linken Seite: die Strecke von Zeile 1 "
                        "(x = 0, z = 4) bis Zeile 2 (x = -2, z = %1) steigt über den Tremolspiegel (z = %2): ein "
                        "Bauwerk, das unter dem Tremolspiegel wieder aus dem Wasser ragt, wird nicht berechnet!")
             .arg(CStr(Variant(3.5f)), CStr(Variant(3.7f))), input},
        {"a line running back along a heel", backAlongAHeel,
         flowLeft + QStringLiteral("die Strecke von Zeile 2 (x = %1, z = 4) bis Zeile 3 (x = 1, z = 4) läuft am "
                                   "Bauwerk zurück; ").arg(CStr(Variant(1.5f))) + alongTheOutline, input},
        {"left flow line in front across a toe's corner", leftAcrossAToesCorner,
         flowLeft + QStringLiteral("die Strecke von Zeile 0 (x = -1, z = 3) bis Zeile 1 (x = %1, z = 5) führt in das "
                                   "Bauwerk; ").arg(CStr(Variant(-2.5f))) + inTheSoil, input},
        // The order of the checks: a flow line is matched with its outline only after
        // the base is, and a line's descent before its start.
        {"a reversed flow line beside a base in no one layer", reversedBesideDeepBase,
         QStringLiteral("Die Bauwerkssohle muß jedenfalls innerhalb einer Schicht\n"
                        "(linke oder rechte Seite) liegen! Bitte Überprüfen Sie die Eingabe!"), QStringLiteral("TREMOL")},
        {"a rise in a line starting above its level", riseAboveTheLevel,
         flowRight + QStringLiteral("der Punkt der Zeile 2 (z = 4) liegt über dem der Zeile 1 (z = 5); "
                                    "die Stromlinie wird von oben nach unten eingegeben!"), input},
        {"a left line leaving the face beside a right line typed from the base up", leavesBesideReversed,
         flowRight + QStringLiteral("der Punkt der Zeile 1 (z = 0) liegt über dem der Zeile 0 (z = 8); "
                                    "die Stromlinie wird von oben nach unten eingegeben!"), input},
        // The checks of the values themselves come first.
        {"a reversed flow line and a layer slip", rightReversed,
         QStringLiteral("Überprüfen Sie die Eingabedaten der Schichten auf der linken Seite: in der Zeile 2 ist der Wert kf negativ!"),
         input, {"UPDATE E3 SET KF = -1E-05 WHERE K = 1 AND I1 = 2"}},
        {"a reversed flow line with a row numbered from 5", rightReversed,
         flowRight + QStringLiteral("der Punkt der Zeile 6 (z = 0) liegt über dem der Zeile 5 (z = 8); "
                                    "die Stromlinie wird von oben nach unten eingegeben!"), input,
         {"UPDATE E4 SET I2 = I2 + 5 WHERE K = 2"}},
    };
    for (const RefusalCase& c : cases)
        ExpectRefused(c);
}

TEST(BERECHNUNG, FlowLinesFromTheWaterDownToTheBaseCornerComputeAsBefore)
{
    const struct {
        const char* name;
        Record record;
        std::array<float, 4> A1;
    } cases[] = {
        // The hand figures: -95.74 and -94.26.
        {"thin wall", Records::ThinWall(), {0, -95.7425995f, 0, -94.2574005f}},
        {"worked example, right flow line starting at its level", Records::HeadLossExample(),
         {0, -53.6537971f, 0, -45.9614983f}},
        {"flow lines starting at their levels", Records::LevelsAtOutlineNodes(), {0, -29.2584991f, 0, 0}},
        {"horizontal pieces in the flow line", Records::StepAndSlope(),
         {5.48783731f, -54.8782005f, 4.37711382f, -43.7709999f}},
        {"base corners at one point", Records::PointedBase(), {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject p;
        EXPECT_TRUE(StoredAndCalculated(p, c.record));
        EXPECT_EQ(BaseComponents(p), c.A1);
    }
}

// Flow lines an engineer types along faces that are not vertical, or with more points than
// the outline: each point typed to the centimetre lies a few millimetres off the exact face
// (up to 7.07 mm on a 45-degree one), and is taken.
TEST(BERECHNUNG, FlowLinesAlongTheirFacesAsTypedAreComputed)
{
    auto thirdsOfASlantedFace = Records::ThinWall();
    thirdsOfASlantedFace.outlineL = {{0, -4}, {0, 2}, {-1, 8}};
    thirdsOfASlantedFace.flowL = {{0, 0}, {0, 2}, {-0.33f, 4}, {-0.67f, 6}, {-1, 8}};
    auto aFortyFiveDegreeFace = Records::ThinWall();
    aFortyFiveDegreeFace.outlineL = {{0, -4}, {0, 2}, {-6, 8}};
    aFortyFiveDegreeFace.flowL = {{0, 0}, {0, 2}, {-3, 5.01f}, {-6, 8}};
    auto aLongBatteredFace = Records::ThinWall();
    aLongBatteredFace.layersL = aLongBatteredFace.layersR = {{0, 0}, {4, 1e-4f}, {50, 2e-5f}};
    aLongBatteredFace.outlineL = {{0, -4}, {0, 0}, {-5, 42}};
    aLongBatteredFace.flowL = {{0, 0}, {-1.19f, 10}, {-2.38f, 20}, {-3.57f, 30}, {-5, 42}};
    aLongBatteredFace.outlineR = {{0.5f, -4}, {0.5f, 42}};
    aLongBatteredFace.flowR = {{0.5f, 0}, {0.5f, 42}};
    auto denserThanItsOutline = Records::ThinWall();
    denserThanItsOutline.flowL = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}};
    denserThanItsOutline.flowR = {{0.5f, 0}, {0.5f, 2.5f}, {0.5f, 4}, {0.5f, 8}};
    // In front of the face, over a toe's corner (16 cm above it) and down beside its face.
    auto overAToesCorner = Records::ThinWall();
    overAToesCorner.outlineL = {{0, -4}, {0, 4}, {-2, 4}, {-2, 8}};
    overAToesCorner.flowL = {{-1, 0}, {-1, 3.5f}, {-2.5f, 4}, {-2, 5}, {-2, 8}};
    // In front of a toe whose top rises away from the face, past its tip.
    auto pastARisingToesTip = Records::TowardsTheFace();
    pastARisingToesTip.outlineL = {{0, -4}, {0, 3}, {-1, 2.5f}, {-1, 9}};
    pastARisingToesTip.flowL = {{-3, 0}, {-1.5f, 3}, {-1, 4}, {-1, 9}};
    const std::vector<std::array<float, 2>> weirLayers{{0, 0}, {2, 1e-4f}, {10, 2e-5f}};
    const Record weirWithACutoff{-1, 1, weirLayers, weirLayers, {{0, 0}, {0, 5}, {0.5f, 5}}, {{6, 1}, {6, 3}},
                                 {{0, -3}, {0, 5}, {0.5f, 5}}, {{6, -1}, {6, 3}}};
    const struct {
        const char* name;
        Record record;
    } cases[] = {
        {"points at thirds of a slanted face", thirdsOfASlantedFace},
        {"a point 7.07 mm off a 45-degree face", aFortyFiveDegreeFace},
        {"a 42 m battered face", aLongBatteredFace},
        {"a line denser than its outline", denserThanItsOutline},
        {"a weir with a cutoff", weirWithACutoff},
        {"steps and slopes", Records::StepAndSlope()},
        {"a line in front over a toe's corner", overAToesCorner},
        {"a line in front past a rising toe's tip", pastARisingToesTip},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject p;
        EXPECT_TRUE(StoredAndCalculated(p, c.record));
    }
}

// The water leaves the ground a little in front of the wall: the exit piece loses its
// share of the head after the face, and the base takes the hand figures (-96.02 / -94.56)
// where it took the hydrostatic -110 on the right before.
TEST(BERECHNUNG, AnExitPieceInFrontOfTheWallGivesTheBaseTheHandFigures)
{
    auto record = Records::ThinWall();
    record.flowR = {{1.5f, 0}, {0.5f, 0}, {0.5f, 8}};
    TempProject p;
    EXPECT_TRUE(StoredAndCalculated(p, record));
    const std::array<float, 4> A1 = BaseComponents(p);
    EXPECT_EQ(A1, (std::array<float, 4>{0, -96.0194016f, 0, -94.5631027f}));
}

// An outline ending in a level run from the foot of the face to the base corner (a heel):
// each base corner takes the pressure at that corner, after the head lost along the heel,
// and its components follow the base from that corner. Hand figures: layers in series,
// head lost in proportion to length over permeability, pressure = 10 x (depth below the
// left level - head lost), the horizontal component p times the base's rise over its run.
TEST(BERECHNUNG, EachBaseCornerBeyondAHeelTakesTheFiguresAtThatCorner)
{
    const struct {
        const char* name;
        Record record;
        std::array<double, 4> A1;   // WHL, WVL, WHR, WVR to two decimals
    } cases[] = {
        // Sum of L/k 280 000 s: 6 of 14 m lost at (2, 4), 10 at (6, 4); the foot of the face
        // (0, 4) has 54.29.
        {"left heel, one layer", Records::Heel(), {0, -51.43, 0, -45.71}},
        // The mirror: 4 of 14 m lost at (0, 4), 8 at the right corner (4, 4), 10 at the foot (6, 4).
        {"right heel, one layer",
         [] {
             Record r = Records::Heel();
             r.outlineL = {{0, -1}, {0, 4}};
             r.flowL = {{0, 0}, {0, 4}};
             r.outlineR = {{6, -1}, {6, 4}, {4, 4}};
             r.flowR = {{6, 0}, {6, 4}, {4, 4}};
             return r;
         }(),
         {0, -54.29, 0, -48.57}},
        // A weir in two layers (0-2 m k = 1E-04, 2-10 m k = 2E-05) with a cutoff ending in a
        // heel on the left and a heel on the right, the base rising from (0.5, 5) to (5.5, 3)
        // (2 over 5): sum of L/k 559 258 s, 195 000 s of it down to the left corner and
        // 464 258 s to the right one. The feet of the faces have 63.92 and 32.50, and the
        // base from (0, 5) to (6, 3) rises 2 over 6.
        {"heels on both sides, two layers, a sloping base",
         [] {
             const std::vector<std::array<float, 2>> layers{{0, 0}, {2, 1e-4f}, {10, 2e-5f}};
             return Record{-2, 0, layers, layers, {{0, 0}, {0, 5}, {0.5f, 5}}, {{6, 0}, {6, 3}, {5.5f, 3}},
                           {{0, -3}, {0, 5}, {0.5f, 5}}, {{6, -1}, {6, 3}, {5.5f, 3}}};
         }(),
         {25.21, -63.03, 13.36, -33.40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject p;
        EXPECT_TRUE(StoredAndCalculated(p, c.record));
        std::array<double, 4> printed{};
        const std::array<float, 4> A1 = BaseComponents(p);
        for (std::size_t i = 0; i < 4; ++i)
            printed[i] = std::round(static_cast<double>(A1[i]) * 100) / 100;
        EXPECT_EQ(printed, c.A1);
    }
}

TEST(BERECHNUNG, EqualDepthsAndAZeroKValueAreComputed)
{
    // A boundary repeated at the same depth adds a section of no length; k = 0 is a
    // section that loses no head. Neither changes the worked example's result.
    Record r = Records::PolygonExample();
    r.layersL = {{0, 0}, {3, 1e-4f}, {3, 0}, {10, 1e-5f}};
    TempProject p;
    EXPECT_TRUE(StoredAndCalculated(p, r));
    EXPECT_EQ(BaseComponents(p), (std::array<float, 4>{0, -73.773598f, 0, -66.226402f}));
}

TEST(BERECHNUNG, EmptyKValueOfTheFirstBoundaryCountsAsZero)
{
    // It belongs to no section above the first boundary.
    TempProject p;
    StoreRecord(p, ID, Records::PolygonExample());
    p.exec(QStringLiteral("UPDATE E3 SET KF = NULL WHERE I1 = 0"));
    EXPECT_TRUE(CalculatedWithoutABox(p));
    EXPECT_EQ(BaseComponents(p), (std::array<float, 4>{0, -73.773598f, 0, -66.226402f}));
}

TEST(BERECHNUNG, AcceptsTheSmallestInputAndBasesWithinOneLayer)
{
    // A heel that ends exactly at the foot of the other side's face: the corners meet.
    auto leftHeelToTheRightFace = Records::Heel();
    leftHeelToTheRightFace.outlineL = {{0, -1}, {0, 4}, {6, 4}};
    leftHeelToTheRightFace.flowL = {{0, 0}, {0, 4}, {6, 4}};
    auto rightHeelToTheLeftFace = Records::Heel();
    rightHeelToTheLeftFace.outlineL = {{0, -1}, {0, 4}};
    rightHeelToTheLeftFace.flowL = {{0, 0}, {0, 4}};
    rightHeelToTheLeftFace.outlineR = {{6, -1}, {6, 4}, {0, 4}};
    rightHeelToTheLeftFace.flowR = {{6, 0}, {6, 4}, {0, 4}};
    const Record records[] = {Records::MinimalAccepted(), Records::BaseAt(3, 4), Records::PointedBase(),
                              leftHeelToTheRightFace, rightHeelToTheLeftFace};
    for (const Record& r : records) {
        TempProject p;
        EXPECT_TRUE(StoredAndCalculated(p, r));
    }
    // Coinciding corners skip the layer check and give zero base components.
    TempProject p;
    ASSERT_TRUE(StoredAndCalculated(p, Records::PointedBase()));
    EXPECT_EQ(BaseComponents(p), (std::array<float, 4>{0, 0, 0, 0}));
}

TEST(BERECHNUNG, RecalculationLeavesOnlyTheNewRows)
{
    TempProject p;
    ASSERT_TRUE(StoredAndCalculated(p, Records::StepAndSlope()));
    const std::vector<Row> A2 = ResultRows(p, "A2"), A3 = ResultRows(p, "A3");
    ASSERT_EQ(A3.size(), 2u);
    // A run refused by its checks deletes nothing: the old rows go only with a new result.
    StoreInput(p, ID, Records::VerticalBase());
    p.dialogs().msgAnswers.push_back(MsgResult::OK);
    ASSERT_FALSE(Calculate(p));
    ASSERT_EQ(p.dialogs().boxes().size(), 1u);
    EXPECT_EQ(p.dialogs().boxes()[0].title, QStringLiteral("EINGABEFEHLER!"));
    EXPECT_EQ(ResultRows(p, "A2"), A2);
    EXPECT_EQ(ResultRows(p, "A3"), A3);
    StoreInput(p, ID, Records::SymmetricBox());
    ASSERT_TRUE(Calculate(p));
    EXPECT_EQ(ResultRows(p, "A2").size(), 12u);
    EXPECT_TRUE(ResultRows(p, "A3").empty());
    // Other records keep theirs.
    p.exec(QStringLiteral("INSERT INTO A2 (ID, K, OU, I4) VALUES (8, 1, 0, 0)"));
    ASSERT_TRUE(Calculate(p));
    EXPECT_EQ(p.scalar(QStringLiteral("SELECT COUNT(*) FROM A2 WHERE ID = 8")), Variant(int32_t(1)));
}

// Each result row is looked for once and added; its other columns go into it without
// looking for it again. So a recalculation runs few statements for each row it writes
// (it ran twelve before).
TEST(BERECHNUNG, WritesEachResultRowWithFewStatements)
{
    TempProject p;
    Record r = Records::PolygonExample();
    r.outlineL.clear();
    r.outlineR.clear();
    for (int i = 0; i < 100; ++i) {
        const float z = -3.0f + 9.0f * float(i) / 99.0f;
        r.outlineL.push_back({0.0f, z});
        r.outlineR.push_back({4.0f, z});
    }
    {
        Transaction store(p.cnnX());   // one commit rather than one for each row
        StoreRecord(p, ID, r);
        store.Commit();
    }
    ASSERT_TRUE(Calculate(p));   // the results a recalculation replaces
    const std::vector<Row> before = ResultRows(p, "A2");
    int statements = 0;
    sqlite3_trace_v2(
        p.cnnX()->handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* count, void*, void*) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &statements);
    ASSERT_TRUE(Calculate(p));
    sqlite3_trace_v2(p.cnnX()->handle(), 0, nullptr, nullptr);
    const std::vector<Row> rows = ResultRows(p, "A2");
    EXPECT_EQ(rows, before);
    ASSERT_GT(rows.size(), 200u);
    // Besides the rows: the reads of the input, which do not grow with the rows written.
    EXPECT_LE(statements, 6 * int(rows.size()) + 80) << statements << " statements for " << rows.size() << " rows";
}

// The writes yield once per row; meanwhile the main window may replace its connection.
// The run stays on the connection it began with, holds it, and commits all at once.
TEST(BERECHNUNG, ReplacingTheConnectionDuringTheWritesChangesNothing)
{
    TempProject reference;
    StoreRecord(reference, ID, Records::StepAndSlope());
    ASSERT_TRUE(Calculate(reference));

    TempProject p;
    StoreRecord(p, ID, Records::StepAndSlope());
    int yields = 0;
    std::vector<Variant> seenMeanwhile;
    SetDoEventsHook([&] {
        if (++yields == 2) {
            auto fresh = std::make_shared<Connection>();
            fresh->ConnectionString = JetConnectionString(p.projectDbPath());
            fresh->ConnectionTimeout = 1;   // a write meant for the run would wait in vain
            fresh->Open();
            p.ctx().cnnX = fresh;           // the run's connection has no other owner now
        }
        if (yields >= 2)
            seenMeanwhile.push_back(p.scalar(QStringLiteral("SELECT COUNT(*) FROM A2")));
    });
    const bool result = Calculate(p);
    SetDoEventsHook(nullptr);
    EXPECT_TRUE(result);
    EXPECT_TRUE(p.dialogs().boxes().empty());
    EXPECT_GT(yields, 10);
    EXPECT_EQ(ResultTables(p), ResultTables(reference));
    // Nothing of the run shows before its commit.
    EXPECT_EQ(std::count(seenMeanwhile.begin(), seenMeanwhile.end(), Variant(int32_t(0))),
              std::ptrdiff_t(seenMeanwhile.size()));
}

struct FailureCase {
    const char* name;
    Record record;
    QString title, textStart;
    MsgResult answer;
};

TEST(BERECHNUNG, RuntimeErrorEndsTheRunWithFalseAndWritesNothing)
{
    const FailureCase cases[] = {
        {"link in an impermeable section, OK", Records::LinkInImpermeableSection(),
         QStringLiteral("Auswerten/Neuberechnen"), QStringLiteral("VB-Fehler:11"), MsgResult::OK},
        {"link in an impermeable section, Cancel", Records::LinkInImpermeableSection(),
         QStringLiteral("Auswerten/Neuberechnen"), QStringLiteral("VB-Fehler:11"), MsgResult::Cancel},
        {"flow point below the deepest layer, OK", Records::FlowPointBelowDeepestLayer(),
         QStringLiteral("Neuberechnen/PHILINIE"), QStringLiteral("VB-Fehler:9"), MsgResult::OK},
        {"flow point below the deepest layer, Cancel", Records::FlowPointBelowDeepestLayer(),
         QStringLiteral("Neuberechnen/PHILINIE"), QStringLiteral("VB-Fehler:9"), MsgResult::Cancel},
        {"path of length 0", Records::ZeroPathLength(), QStringLiteral("Auswerten/Neuberechnen"),
         QStringLiteral("VB-Fehler:11"), MsgResult::OK},
        {"path of length 0 between equal levels: 0/0 overflows", Records::ZeroPathLengthEqualLevels(),
         QStringLiteral("Auswerten/Neuberechnen"), QStringLiteral("VB-Fehler:6"), MsgResult::OK},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject p;
        StoreRecord(p, ID, c.record);
        StoreOldResults(p);
        const QStringList before = ResultTables(p);
        p.dialogs().msgAnswers.push_back(c.answer);
        EXPECT_FALSE(Calculate(p));
        const std::vector<MsgBoxRequest> boxes = p.dialogs().boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, c.title);
        EXPECT_TRUE(boxes[0].text.startsWith(c.textStart)) << boxes[0].text.toStdString();
        EXPECT_EQ(boxes[0].buttons, MsgButtons::OKCancel);
        EXPECT_EQ(boxes[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(ResultTables(p), before);
    }
}

TEST(BERECHNUNG, FailedReadEndsTheRunBeforeAnyWrite)
{
    struct Case {
        const char* name;
        QString damage;
        MsgResult answer;   // to the view's box
    };
    const Case cases[] = {
        {"level column missing", QStringLiteral("ALTER TABLE E2 DROP COLUMN ZGWRS"), MsgResult::OK},
        {"layer column missing, read cancelled", QStringLiteral("ALTER TABLE E3 DROP COLUMN KF"), MsgResult::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject p;
        StoreRecord(p, ID, Records::PolygonExample());
        StoreOldResults(p);
        p.exec(c.damage);
        const QStringList before = ResultTables(p);
        p.dialogs().msgAnswers.push_back(c.answer);
        EXPECT_FALSE(Calculate(p));
        const std::vector<MsgBoxRequest> boxes = p.dialogs().boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Datenfehler"));
        EXPECT_EQ(ResultTables(p), before);
    }
}

TEST(BERECHNUNG, FailedWriteEndsTheRunWithFalseAndKeepsTheEarlierResults)
{
    TempProject p;
    StoreRecord(p, ID, Records::PolygonExample());
    StoreOldResults(p);
    p.exec(QStringLiteral("ALTER TABLE A2 DROP COLUMN WV"));
    const QStringList before = ResultTables(p);
    p.dialogs().msgAnswers = {MsgResult::OK};
    EXPECT_FALSE(Calculate(p));
    const std::vector<MsgBoxRequest> boxes = p.dialogs().boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Datenfehler"));
    EXPECT_EQ(ResultTables(p), before);
}

TEST(BERECHNUNG, TheBarStartsAtZeroAndMovesOnWithTheRowsWritten)
{
    TempProject p;
    StoreRecord(p, ID, Records::PolygonExample());
    std::vector<float> values;
    p.ctx().pgbBERECHNEN = [&](float v) { values.push_back(v); };
    EXPECT_TRUE(Calculate(p));
    // One part per section row, up to where the result page's load goes on.
    const int32_t rows = CLng(p.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM A2) + (SELECT COUNT(*) FROM A3)")));
    ASSERT_EQ(values.size(), std::size_t(rows) + 1);
    EXPECT_EQ(values.front(), 0.0f);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_FLOAT_EQ(values.back(), 15.0f);
    // A run refused at its input writes no row: the bar stays at 0.
    values.clear();
    p.exec(QStringLiteral("DELETE FROM E5 WHERE K = 2"));
    p.dialogs().msgAnswers = {MsgResult::OK};
    EXPECT_FALSE(Calculate(p));
    EXPECT_EQ(values, std::vector<float>{0.0f});
}

TEST(BERECHNUNG, WorksOnTheActiveRecordOnly)
{
    TempProject p;
    StoreRecord(p, 3, Records::SymmetricBox(), false);
    ASSERT_TRUE(StoredAndCalculated(p, Records::PolygonExample()));
    EXPECT_EQ(p.scalar(QStringLiteral("SELECT COUNT(*) FROM A2 WHERE ID = 3")), Variant(int32_t(0)));
    EXPECT_EQ(BaseComponents(p), (std::array<float, 4>{0, -73.773598f, 0, -66.226402f}));
}

}
