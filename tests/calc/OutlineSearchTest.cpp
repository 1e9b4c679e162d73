// Whether a flow line follows its outline is looked up near each of its points and pieces,
// not by trying every segment of the outline.
#include "calc/Geometry.h"
#include "calc/InputOrder.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cmath>

namespace {

// Points typed to the centimetre lie up to 5 mm off the exact face in x or in z: beside a
// vertical face or a level base, where the segment's own box has no width or no height.
TEST(OutlineSearch, PointsWithinTheToleranceOfAFaceOrABaseAreOnIt)
{
    const struct {
        const char* name;
        std::vector<float> XB, ZB, XST, ZST;
    } cases[] = {
        {"5 mm beside a vertical face", {0, 0}, {-4, 8}, {0, -0.005f, 0}, {0, 4, 8}},
        {"5 mm above a level base", {0, 0, 2}, {-4, 4, 4}, {0, 0, 1, 2}, {0, 4, 3.995f, 4}},
        {"5 mm below a level base", {0, 0, 2}, {-4, 4, 4}, {0, 0, 1, 2}, {0, 4, 4.005f, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SideInput s;
        s.XB = c.XB;
        s.ZB = c.ZB;
        s.XST = c.XST;
        s.ZST = c.ZST;
        EXPECT_EQ(FirstOnTheOutline(s), 0u);
        EXPECT_EQ(OffTheOutline(s, LeftSide), std::nullopt);
    }
}

// n outline nodes a centimetre apart, down a face and along a level base, and a flow line
// through the midpoints between them: every piece spans two segments; and a line of n
// points in front of a face running to its foot. Each point and piece is tested against the
// few segments near it, a few times log n boxes: trying every segment costs n times n.
TEST(OutlineSearch, LongLinesAlongLongOutlinesTestSegmentsGrowingWithTheirLength)
{
    constexpr std::size_t n = 4000;
    const double bound = 2 * n * std::log2(double(n));
    enum Layout { DownAFace, AlongALevelBase, InFrontOfAFace };
    for (const Layout layout : {DownAFace, AlongALevelBase, InFrontOfAFace}) {
        SCOPED_TRACE(layout == DownAFace ? "down a face" : layout == AlongALevelBase ? "along a level base"
                                                                                      : "in front of a face");
        const bool level = layout == AlongALevelBase;
        SideInput s;
        const auto add = [&](std::vector<float>& X, std::vector<float>& Z, float along) {
            X.push_back(level ? along : 0.0f);
            Z.push_back(level ? 5.0f : along);
        };
        for (std::size_t k = 0; k < n; ++k)
            add(s.XB, s.ZB, float(k) * 0.01f);
        if (layout == InFrontOfAFace) {
            for (std::size_t k = 0; k + 1 < n; ++k) {
                s.XST.push_back(-1);
                s.ZST.push_back(float(k) * 0.01f);
            }
        } else {
            add(s.XST, s.ZST, 0);
            for (std::size_t k = 0; k + 1 < n; ++k)
                add(s.XST, s.ZST, (float(k) + 0.5f) * 0.01f);
        }
        add(s.XST, s.ZST, float(n - 1) * 0.01f);
        const auto start = std::chrono::steady_clock::now();
        std::size_t segmentTests = 0;
        EXPECT_EQ(OffTheOutline(s, LeftSide, segmentTests), std::nullopt);
        EXPECT_LT(double(segmentTests), bound);
        // A centimetre across the line, half way down it: into the face in front of it.
        (level ? s.ZST : s.XST)[n / 2] += layout == InFrontOfAFace ? 1.01f : 0.01f;
        segmentTests = 0;
        const std::optional<OutlineLeft> off = OffTheOutline(s, LeftSide, segmentTests);
        EXPECT_LT(double(segmentTests), bound);
        // Only a guard against a hang, wide for a loaded machine and the sanitizers.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        ASSERT_TRUE(off);
        EXPECT_EQ(off->point, n / 2);
        EXPECT_EQ(off->how, layout == InFrontOfAFace ? OutlineLeft::IntoTheStructure : OutlineLeft::OffThePoint);
    }
}

}
