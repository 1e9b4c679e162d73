/*
 * Derives axis ranges, tick positions and drawing scales for plots, throwing VbError on bad tables
 * or indexes. SKALENTEILUNG widens MIN and MAX to the data when asked, then hands them to the
 * linear or logarithmic routine; any other scaleType leaves the ticks untouched. Both routines
 * snap the bounds onto the allowed values in tables.MIN. They then read tick counts from the GIT,
 * ZL and IT tables. MASSSTAEBE turns finished ranges into units per length along each axis.
 */
#include "AxisScale.h"
#include "DrawMath.h"
#include "platform/runtime/Variant.h"
#include "platform/runtime/VbError.h"
#include <cmath>

namespace {

// A table element; no table is a type mismatch, an index outside it error 9.
float at(const AxisTable& table, int i)
{
    if (!table)
        throw VbError(VbErr::TypeMismatch);
    if (i < 0 || i >= int(table->size()))
        throw VbError(VbErr::Subscript);
    return (*table)[std::size_t(i)];
}

// An empty table gives -1, so loops bounded by it do not run.
int last(const AxisTable& table)
{
    if (!table)
        throw VbError(VbErr::TypeMismatch);
    return int(table->size()) - 1;
}

int16_t count(const AxisTable& table, int i)
{
    return CInt(Variant(at(table, i)));
}

float& element(std::vector<float>& v, int i)
{
    if (i < 0 || i >= int(v.size()))
        throw VbError(VbErr::Subscript);
    return v[std::size_t(i)];
}

// Arrays run from 0 to upperBound, as in a VB ReDim, so -1 yields an empty vector and n yields n+1
// zeros.
std::vector<float> sized(int upperBound)
{
    if (upperBound < -1)
        throw VbError(VbErr::Subscript);
    return std::vector<float>(std::size_t(upperBound + 1), 0.0f);
}

// 10^e computed in double precision and compared as a Single.
float pow10(int e)
{
    return float(std::pow(10.0, e));
}

// Snaps a lower bound down onto the allowed bounds (the first i with
// allowed(i-1) <= MIN < allowed(i)); with clamp, a MIN below the first entry becomes it.
void snapDown(const AxisTable& allowed, float& MIN, bool clamp)
{
    // Example with allowed {0,1,2,5}: MIN 1.5 becomes 1 and MIN 2 stays 2. A MIN at or above 5
    // matches no interval and is left as it is.
    if (clamp && MIN < at(allowed, 0)) {
        MIN = at(allowed, 0);
        return;
    }
    for (int i = 1; i <= last(allowed); ++i)
        if (at(allowed, i - 1) <= MIN && MIN < at(allowed, i)) {
            MIN = at(allowed, i - 1);
            return;
        }
}

// Snaps an upper bound up (the first i with allowed(i-1) < MAX <= allowed(i)); with
// clamp, a MAX above the last entry becomes it.
void snapUp(const AxisTable& allowed, float& MAX, bool clamp)
{
    if (clamp && MAX > at(allowed, last(allowed))) {
        MAX = at(allowed, last(allowed));
        return;
    }
    // Example with allowed {0,1,2,5}: MAX 3 becomes 5 and MAX 2 stays 2. A MAX at or below 0 is
    // never changed.
    for (int i = 1; i <= last(allowed); ++i)
        if (at(allowed, i - 1) < MAX && MAX <= at(allowed, i)) {
            MAX = at(allowed, i);
            return;
        }
}

// Picks the smallest DIFF entry that covers the span, and its column index k selects the counts.
// Example: MIN 0, span 7, DIFF {5,10,20} gives k=1 and D=10.
void linear(int NR, bool autoMin, bool autoMax, float& MIN, float& MAX, AxisTicks& t,
            const AxisTables& tab)
{
    if (autoMin)
        snapDown(tab.MIN, MIN, true);
    if (autoMax)
        snapUp(tab.MIN, MAX, true);
    float D = CheckedSng(double(MAX) - double(MIN));
    if (D <= at(tab.DIFF, 0))
        D = at(tab.DIFF, 0);
    if (D >= at(tab.DIFF, last(tab.DIFF)))
        D = at(tab.DIFF, last(tab.DIFF));
    int k = 0;
    // The clamp above keeps D at or below the last entry, so the search stops by the last index.
    while (!(D <= at(tab.DIFF, k)))
        ++k;
    D = at(tab.DIFF, k);
    // For NR other than 1 or 2, MAX moves to MIN+D. Otherwise MAX stays, and the ticks still run
    // to MIN+D.
    if (NR != 1 && NR != 2)
        MAX = CheckedSng(double(MIN) + double(D));
    t.G = count(tab.GIT, k);
    t.Z = count(tab.ZL, k);
    t.N = count(tab.IT, k);
    const float step = SngDiv(D, t.N);
    // This gives N+2 slots, and the loop fills indexes 0..N. Example: MIN 0, D 10, N 5 gives step
    // 2 and ticks 0,2,4,6,8,10.
    t.T = sized(t.N + 1);
    t.T[0] = MIN;
    for (int j = 1; j <= t.N; ++j)
        element(t.T, j) = CheckedSng(double(element(t.T, j - 1)) + double(step));
}

// The first exponent from -20 to 10 with 10^e > MIN; 11 when there is none.
int firstExponentAbove(float MIN)
{
    for (int e = -20; e <= 10; ++e)
        if (pow10(e) > MIN)
            return e;
    return 11;
}

// The number of exponents from e upward (at most 10) with 10^x <= MAX.
int decadesUpTo(int e, float MAX)
{
    int n = 0;
    for (int x = e; x <= 10 && pow10(x) <= MAX; ++x)
        ++n;
    return n;
}

// Stores tick positions as log10 values. IT(0) picks the mode: 0 gives one position, 1 gives one
// tick per decade, and 10 gives ticks at mantissas 1..9. Any other value keeps the previous T.
void logarithmic(bool autoMin, bool autoMax, float& MIN, float& MAX, AxisTicks& t,
                 const AxisTables& tab)
{
    // This is cleared only when an automatic MAX is clamped to the last table entry. In that case
    // a fixed bound is not snapped.
    bool fixedSnaps = true;
    if (autoMin)
        snapDown(tab.MIN, MIN, true);
    if (autoMax) {
        if (MAX > at(tab.MIN, last(tab.MIN))) {
            MAX = at(tab.MIN, last(tab.MIN));
            fixedSnaps = false;
        } else {
            snapUp(tab.MIN, MAX, false);
        }
    }
    if (fixedSnaps && !autoMin)
        snapDown(tab.MIN, MIN, false);
    if (fixedSnaps && !autoMax)
        snapUp(tab.MIN, MAX, false);

    const float IT0 = at(tab.IT, 0);
    t.N = count(tab.IT, 0);
    int e = 11;
    if (t.N == 0) {
        t.T = {LOG10(MIN)};
    } else if (t.N == 1) {
        // Example: MIN 0.05 and MAX 50 give e=-1 and three decades. So N=4 and T = log10(0.05),
        // -1, 0, 1, log10(50).
        e = firstExponentAbove(MIN);
        t.N = int16_t(t.N + decadesUpTo(e, MAX));
        t.T = sized(t.N);
        t.T[0] = LOG10(MIN);
        for (int j = 1; j <= t.N - 1; ++j)
            element(t.T, j) = float(e + j - 1);
        element(t.T, t.N) = LOG10(MAX);
    } else if (t.N == 10) {
        // Example: MIN 0.05 and MAX 50 give e=-1 and m1=5. They also give e2=1 after the decrement
        // and m2=5.
        e = firstExponentAbove(MIN);
        int m1 = 0;
        for (int m = 1; m <= 9; ++m)
            if (float(m * std::pow(10.0, e - 1)) >= MIN) { m1 = m; break; }
        int e2 = 11;
        for (int x = e; x <= 10; ++x)
            if (pow10(x) > MAX) { e2 = x; break; }
        // Steps back to the last decade start not above MAX. It stays at e when no later decade is
        // found.
        e2 = e2 > e ? e2 - 1 : e;
        int m2 = 0;
        for (int m = 1; m <= 9; ++m)
            if (float(m * std::pow(10.0, e2)) >= MAX) { m2 = m; break; }
        t.T = sized((10 - m1) + 10 * (e2 - e) + m2);
        int i = 0;
        element(t.T, i) = LOG10(MIN);
        for (int m = m1 + 1; m <= 9; ++m)
            element(t.T, ++i) = float(e - 1) + LOG10(float(m));
        for (int d = e; d <= e2 - 1; ++d)
            for (int m = 0; m <= 9; ++m)
                element(t.T, ++i) = float(d) + LOG10(float(m));
        for (int m = 1; m <= m2 - 1; ++m)
            element(t.T, ++i) = float(e2) + LOG10(float(m));
        element(t.T, ++i) = LOG10(MAX);
        t.N = int16_t(i);
    }
    t.G = count(tab.GIT, 0);
    // When IT(0) equals G, the major positions P are the first N+1 ticks. When it is 10 and G is
    // 1, P holds decade marks, using the e found above.
    if (IT0 == float(t.G)) {
        t.NM = t.N;
        t.P.assign(t.T.begin(), t.T.begin() + std::min<std::size_t>(t.T.size(), std::size_t(t.N) + 1));
    } else if (IT0 == 10.0f && t.G == 1) {
        t.NM = int16_t(1 + decadesUpTo(e, MAX));
        t.P = sized(t.NM);
        t.P[0] = LOG10(MIN);
        for (int j = 1; j <= t.NM - 1; ++j)
            element(t.P, j) = float(e + j - 1);
        element(t.P, t.NM) = LOG10(MAX);
    }
    t.Z = count(tab.ZL, 0);
}

float first(const std::vector<float>& data)
{
    if (data.empty())
        throw VbError(VbErr::Subscript);
    return data.front();
}

} // namespace

void SKALENTEILUNG(int NR, bool autoMin, bool autoMax, int scaleType,
                   const std::vector<float>& data, float& MIN, float& MAX,
                   AxisTicks& ticks, const AxisTables& tables)
{
    // For NR 1 or -1, the data's first value replaces MIN, and empty data raises a subscript
    // error. Otherwise the incoming MIN seeds the minimum and can only widen the range.
    if (autoMin) {
        if (NR == 1 || NR == -1)
            MIN = first(data);
        for (float v : data)
            MIN = std::min(MIN, v);
    }
    if (autoMax) {
        if (NR == 1 || NR == -1)
            MAX = first(data);
        for (float v : data)
            MAX = std::max(MAX, v);
    }
    if (scaleType == 0)
        linear(NR, autoMin, autoMax, MIN, MAX, ticks, tables);
    else if (scaleType == 1)
        logarithmic(autoMin, autoMax, MIN, MAX, ticks, tables);
}

void MASSSTAEBE(float XMIN, float XMAX, float YMIN, float YMAX, float ELX, float ELY,
                float RL, float RR, float RU, float RO, float MYMX, float& MX, float& MY)
{
    // Zero means the scale is computed as the span over the drawable length left after the
    // margins. Nonzero scales are kept as they are.
    if (MX == 0.0f)
        MX = SngDiv(XMAX - XMIN, ELX - RL - RR);
    if (MY == 0.0f)
        MY = SngDiv(YMAX - YMIN, ELY - RO - RU);
    // A positive MYMX enforces MY = MX*MYMX by raising the smaller side. Example: MX 2, MY 2, MYMX
    // 1.5 gives MY 3.
    if (MYMX > 0.0f) {
        if (MX * MYMX >= MY)
            MY = CheckedSng(double(MX) * MYMX);
        else
            MX = SngDiv(MY, MYMX);
    }
}
