// The base's figure on the section diagram and the "Sohlfläche" table name one base.
#include "ResultFixture.h"
#include "calc/Records.h"

// The diagram draws the base's figure from the last points of the vertical sections, which
// are the base corners the table lists: not the feet of the faces where heels run to the
// corners, and not a point beside the structure where a heel lies at its side's water level.
TEST_F(ResultPages, TheBaseFigureStandsAtTheCornersTheTableNames)
{
    const std::vector<std::array<float, 2>> layers{{0, 0}, {2, 1e-4f}, {10, 2e-5f}};
    const struct {
        const char* name;
        Record record;
    } cases[] = {
        {"heels on both sides, a sloping base between their corners",
         {-2, 0, layers, layers, {{0, 0}, {0, 5}, {0.5f, 5}}, {{6, 0}, {6, 3}, {5.5f, 3}},
          {{0, -3}, {0, 5}, {0.5f, 5}}, {{6, -1}, {6, 3}, {5.5f, 3}}}},
        {"a right heel at the right water level",
         {-1, 5, layers, layers, {{0, 0}, {0, 5}}, {{6, 5}, {5, 5}, {4, 5}}, {{0, -1}, {0, 5}},
          {{6, -1}, {6, 5}, {5, 5}, {4, 5}}}},
    };
    int32_t id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreRecord(project, ++id, c.record);
        project.exec(QStringLiteral("UPDATE E1 SET AKT = (ID = %1)").arg(id));
        clsBERECHNEN calculation(project.ctx());
        ASSERT_TRUE(calculation.BERECHNUNG());
        mdiSEITE1* page = load<mdiSEITE1>();
        for (const auto& [side, input] : {std::pair{&page->L, &page->S.L}, std::pair{&page->R, &page->S.R}}) {
            ASSERT_GE(side->V.MAX, 0);
            EXPECT_EQ(side->V.X[side->V.MAX], input->XB.back());
            EXPECT_EQ(side->V.Z[side->V.MAX], input->ZB.back());
        }
        EXPECT_TRUE(project.dialogs().shown.empty());
    }
}
