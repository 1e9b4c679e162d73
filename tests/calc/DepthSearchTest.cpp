// The steps that meet a flow line with the layers and the outline find the points that
// matter by depth. Here they are set against loops that try every pair, on random input
// with winding lists, equal depths and x values, points beyond either end, values that
// are no number and zeros of both signs: the same points to the bit, the same errors.
#include "Records.h"
#include "calc/Geometry.h"
#include "calc/PressurePolygon.h"
#include <array>
#include "calc/SearchWork.h"
#include "calc/SeepagePath.h"
#include "calc/SingleMath.h"
#include <gtest/gtest.h>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

using Vec = std::vector<float>;

// ---- Every pair tried.

void Append(Vec& Z, Vec& X, float z, float x)
{
    Z.push_back(z);
    X.push_back(x);
    CheckListSize(Z.size());
}

void EveryNodeSplit(Vec& ZT, Vec& XT, const Vec& TZ, const Vec& TX, const Vec& ZB, const Vec& XB)
{
    Append(ZT, XT, TZ[0], TX[0]);
    for (std::size_t i = 1; i < TZ.size(); ++i) {
        std::vector<std::size_t> inside;
        for (std::size_t s = 0; s < ZB.size() && ZB[s] < TZ[i]; ++s) {
            if (TZ[i - 1] < ZB[s] && (s == 0 || XB[s] != XB[s - 1]))
                inside.push_back(s);
        }
        // By depth, the shallower first; of equal depths the one met first.
        for (std::size_t a = 1; a < inside.size(); ++a)
            for (std::size_t b = a; b > 0 && ZB[inside[b]] < ZB[inside[b - 1]]; --b)
                std::swap(inside[b], inside[b - 1]);
        for (const std::size_t s : inside)
            Append(ZT, XT, ZB[s], XAtDepth(TX[i - 1], TZ[i - 1], TX[i], TZ[i], ZB[s]));
        Append(ZT, XT, TZ[i], TX[i]);
    }
}

float EverySectionSum(Vec& KT, const Vec& ZT, const Vec& XT, const Vec& ZS, const Vec& KFS)
{
    KT.assign(ZT.size(), 0.0f);
    float sum = 0;
    for (std::size_t i = 1; i < ZT.size(); ++i) {
        for (std::size_t j = 0; j < ZS.size(); ++j) {
            const bool inSection = j == 0 ? ZT[i] <= ZS[0] : ZS[j] >= ZT[i] && ZT[i - 1] >= ZS[j - 1];
            if (inSection) {
                CheckSubscript(static_cast<std::ptrdiff_t>(j), KFS.size());
                KT[i] = KFS[j];
            }
        }
        if (KT[i] != 0)
            sum = CheckedSng(sum + SegmentLength(XT[i - 1], ZT[i - 1], XT[i], ZT[i]) / KT[i]);
    }
    return sum;
}

// ---- Outcomes compared to the bit.

struct Outcome {
    int32_t error = 0;
    std::vector<std::vector<uint32_t>> bits;   // every list the step gives
};

Outcome Run(const std::function<std::vector<Vec>()>& step)
{
    Outcome o;
    try {
        for (const Vec& list : step()) {
            o.bits.emplace_back();
            for (float v : list)
                o.bits.back().push_back(std::bit_cast<uint32_t>(v));
        }
    } catch (const VbError& e) {
        o.error = e.number();
    }
    return o;
}

void ExpectSame(const Outcome& fast, const Outcome& everyPair)
{
    EXPECT_EQ(fast.error, everyPair.error);
    EXPECT_EQ(fast.bits, everyPair.bits);
}

Outcome Split(decltype(&EveryNodeSplit) f, const Vec& TZ, const Vec& TX, const Vec& ZB, const Vec& XB)
{
    return Run([&] {
        Vec ZT, XT;
        f(ZT, XT, TZ, TX, ZB, XB);
        return std::vector<Vec>{ZT, XT};
    });
}

Outcome Sum(decltype(&EverySectionSum) f, const Vec& ZT, const Vec& XT, const Vec& ZS, const Vec& KFS)
{
    return Run([&] {
        Vec KT;
        const float sum = f(KT, ZT, XT, ZS, KFS);
        return std::vector<Vec>{KT, {sum}};
    });
}

// ---- Random input.

class RandomInput {
public:
    explicit RandomInput(unsigned seed) : random_(seed) {}

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    // Now and then a value that is no number or a negative zero.
    float odd(float usual)
    {
        const int r = pick(0, 199);
        return r == 0 ? std::numeric_limits<float>::quiet_NaN() : r == 1 ? -0.0f : usual;
    }
    // Depths on a grid of half metres, so that they meet.
    float depth() { return odd(0.5f * float(pick(-4, 12))); }
    // Few x values, so that neighbours share them (vertical stretches).
    float x() { return odd(0.5f * float(pick(-2, 2))); }
    // A few or many depths: running down with equal steps, or winding up and down.
    Vec depths()
    {
        const int n = pick(0, 1) ? pick(1, 4) : pick(5, 60);
        const bool winding = pick(0, 1);
        Vec Z{depth()};
        while (int(Z.size()) < n)
            Z.push_back(odd(Z.back() + 0.5f * float(pick(winding ? -2 : 0, 3))));
        return Z;
    }
    Vec xs(std::size_t n)
    {
        Vec X;
        while (X.size() < n)
            X.push_back(x());
        return X;
    }
    // Permeabilities of the sections, now and then fewer than the layers.
    Vec permeabilities(std::size_t layers)
    {
        const float k[] = {0, 1e-4f, 1e-5f, 2e-5f};
        Vec KFS;
        const std::size_t n = pick(0, 9) ? layers : std::size_t(pick(0, int(layers)));
        while (KFS.size() < n)
            KFS.push_back(k[pick(0, 3)]);
        return KFS;
    }

private:
    std::mt19937 random_;
};

TEST(DepthSearch, SameAsEveryPairOnRandomInput)
{
    RandomInput in(23);
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        const Vec ZS = in.depths(), XS = in.xs(ZS.size()), KFS = in.permeabilities(ZS.size());
        const Vec ZST = in.depths(), XST = in.xs(ZST.size());
        const Vec ZB = in.depths(), XB = in.xs(ZB.size());
        ExpectSame(Split(&SplitAtNodes, ZST, XST, ZB, XB), Split(&EveryNodeSplit, ZST, XST, ZB, XB));
        ExpectSame(Sum(&PermeabilitiesAndSum, ZST, XST, ZS, KFS), Sum(&EverySectionSum, ZST, XST, ZS, KFS));
        if (HasFailure())
            return;
    }
}

// The steps of the searches bounded by a few times n log n for lists of n points in all:
// trying every pair takes about n times n.
void ExpectStepsWithin(std::size_t steps, std::size_t n)
{
    EXPECT_LT(double(steps), 4 * double(n) * std::log2(double(n))) << "n = " << n;
}

TEST(DepthSearch, RepeatedPointsInStepsGrowingWithTheirNumber)
{
    // 20,000 outline nodes and 20,000 flow-line points at one point, and 20,000 layers at its
    // depth: each point is found where the one before it was, and they make one vertex.
    constexpr std::size_t n = 20000;
    SideInput s;
    s.XB.assign(n, 0.0f);
    s.ZB.assign(n, 1.0f);
    s.XST.assign(n, 0.0f);
    s.ZST.assign(n, 1.0f);
    s.ZS.assign(n, 1.0f);
    const std::size_t before = DepthSearchSteps;
    const SidePolygon p = KVXPOLYGON(s, 1);
    ExpectStepsWithin(DepthSearchSteps - before, 6 * n);
    EXPECT_EQ(p.X, Vec{0});
    EXPECT_EQ(p.Z, Vec{1});
}

// A staircase of n steps a side, each a metre down and half a metre across, through n layers
// a metre deep each, and a flow line down it with a point at every node: the polygon and the
// subdivided flow line take every node and every layer depth, and the walk along the outline
// and the lookups of the head lost grow with the lengths. Trying every pair would take about
// n times n steps.
TEST(DepthSearch, LongRecordInStepsGrowingWithItsLength)
{
    constexpr int n = 5000;
    Record r;
    r.ZGWLS = -1;
    r.ZGWRS = 0;
    for (auto* layers : {&r.layersL, &r.layersR}) {
        layers->push_back({-1, 0});
        for (int k = 0; k <= n; ++k)
            layers->push_back({float(k) + 0.5f, k % 2 ? 1e-4f : 2e-5f});
    }
    const float width = float(n) + 10;
    for (const bool left : {true, false}) {
        auto& outline = left ? r.outlineL : r.outlineR;
        auto& flow = left ? r.flowL : r.flowR;
        const auto x = [&](float along) { return left ? along : width - along; };
        outline.push_back({x(0), -2});
        flow.push_back({x(0), 0});
        for (int k = 0; k < n; ++k) {
            const float riser = 0.5f * float(k);
            for (auto* list : {&outline, &flow}) {
                list->push_back({x(riser), float(k + 1)});
                if (k + 1 < n)
                    list->push_back({x(riser + 0.5f), float(k + 1)});
            }
        }
    }
    const CalcInput in = ToInput(r);
    const std::size_t before = DepthSearchSteps;
    PressurePolygons poly = BuildPolygons(in);
    ComputePressures(poly, ComputeSeepagePath(in), in.ZGWLS);
    ExpectStepsWithin(DepthSearchSteps - before, 10 * std::size_t(n));
    // On the left the level's point and the line's start, on the right the line's start at
    // the level; and on every step the layer depth half way down the riser and the nodes at
    // both ends of the tread.
    EXPECT_EQ(poly.ZPL.size(), std::size_t(3 * n + 1));
    EXPECT_EQ(poly.ZPR.size(), std::size_t(3 * n));
    EXPECT_EQ((std::array{poly.XPL[2], poly.ZPL[2], poly.XPL[4], poly.ZPL[4]}), (std::array{0.0f, 0.5f, 0.5f, 1.0f}));
}

}
