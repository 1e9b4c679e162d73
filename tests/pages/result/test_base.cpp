// The base's figure on the section diagram and the "Sohlfläche" table name one base.
#include "ResultFixture.h"
#include "calc/Records.h"

// Heels on both sides, a sloping base between their corners: the diagram draws the base's
// figure from the last points of the vertical sections, which are the base corners the table
// lists, not the feet of the faces.
TEST_F(ResultPages, TheBaseFigureStandsAtTheCornersTheTableNames)
{
    const std::vector<std::array<float, 2>> layers{{0, 0}, {2, 1e-4f}, {10, 2e-5f}};
    const Record heels{-2, 0, layers, layers, {{0, 0}, {0, 5}, {0.5f, 5}}, {{6, 0}, {6, 3}, {5.5f, 3}},
                       {{0, -3}, {0, 5}, {0.5f, 5}}, {{6, -1}, {6, 3}, {5.5f, 3}}};
    StoreRecord(project, 1, heels);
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
