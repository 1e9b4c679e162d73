// Whether a flow line follows its outline is looked up near each of its points and pieces,
// not by trying every segment of the outline.
#include "calc/Geometry.h"
#include "calc/InputOrder.h"
#include <gtest/gtest.h>
#include <chrono>

namespace {

TEST(OutlineSearch, LongLinesAlongLongOutlinesInTimeGrowingWithTheirLength)
{
    // 10,000 outline nodes a centimetre apart, down a face and along a level base, and a
    // flow line through the midpoints between them: every piece spans two segments. Trying
    // every segment for each point took seconds on the level base.
    constexpr std::size_t n = 10000;
    for (const bool level : {false, true}) {
        SCOPED_TRACE(level ? "along a level base" : "down a face");
        SideInput s;
        const auto add = [&](std::vector<float>& X, std::vector<float>& Z, float along) {
            X.push_back(level ? along : 0.0f);
            Z.push_back(level ? 5.0f : along);
        };
        for (std::size_t k = 0; k < n; ++k)
            add(s.XB, s.ZB, float(k) * 0.01f);
        add(s.XST, s.ZST, 0);
        for (std::size_t k = 0; k + 1 < n; ++k)
            add(s.XST, s.ZST, (float(k) + 0.5f) * 0.01f);
        add(s.XST, s.ZST, float(n - 1) * 0.01f);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(OffTheOutline(s, LeftSide), std::nullopt);
        // A centimetre across the line, half way down it.
        (level ? s.ZST : s.XST)[n / 2] += 0.01f;
        const std::optional<OutlineLeft> off = OffTheOutline(s, LeftSide);
        // A hang guard, wide for a loaded machine and the sanitizers: the search near each
        // point takes well under a second; trying every segment took over a minute.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        ASSERT_TRUE(off);
        EXPECT_EQ(off->point, n / 2);
        EXPECT_FALSE(off->piece);
    }
}

}
