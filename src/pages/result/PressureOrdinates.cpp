#include "PressureOrdinates.h"
#include "calc/Geometry.h"
#include "calc/SingleMath.h"
#include "draw/clsGRAFIK.h"
#include "platform/runtime/Colors.h"
#include "platform/database/Context.h"
#include "platform/dialogs/ErrorGuard.h"
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Line type and colour of a kind of line; all one pixel wide.
struct Style {
    int16_t type;
    int colour;
};
constexpr Style Hydrostatic{1, 0};
constexpr Style Reference{2, 9};
constexpr Style Actual{0, 9};

// An ordinate: four points from the reference section to the two tips and back; the
// first and the last point are the ends of its reference section.
struct Ordinate {
    SingleArray x, z;
};

Ordinate ordinate(float x1, float z1, float tx1, float tz1, float tx2, float tz2, float x2, float z2)
{
    return {SingleArray{x1, tx1, tx2, x2}, SingleArray{z1, tz1, tz2, z2}};
}

// Both sides end in a point, and in different ones: the base has ordinates.
bool HasBase(const OrdinateInput& in)
{
    const VerticalSections& l = in.L.V;
    const VerticalSections& r = in.R.V;
    if (l.MAX < 0 || r.MAX < 0)
        return false;
    return Element(l.X, l.MAX) != Element(r.X, r.MAX) || Element(l.Z, l.MAX) != Element(r.Z, r.MAX);
}

// The ordinates of the section at the scale MSP, in the order they are drawn: each is
// handed on as the computation that places it, so that a drawing can run each in a
// step of its own and a failing one costs only itself.
class OrdinateSet {
public:
    using Place = std::function<Ordinate()>;
    using Each = std::function<void(const Place&)>;

    OrdinateSet(const OrdinateInput& in, float MSP, float MX, bool base)
        : in_(in), MSP_(MSP), MX_(MX), base_(base),
          xL_(float(double(in.XBLMIN) - 0.5)), xR_(float(double(in.XBRMAX) + 0.5))
    {
    }

    // As many as the polygons have segments and sections, and two at the base.
    std::size_t count() const
    {
        const auto n = [](int count) { return std::size_t(std::max(count, 0)); };
        return 2 * (n(in_.L.V.MAX) + n(in_.R.V.MAX)) + n(in_.L.H.MAX + 1) + n(in_.R.H.MAX + 1) + (base_ ? 2 : 0);
    }
    // The hydrostatic ones: left side, base, right side.
    void hydrostatic(const Each& each) const
    {
        hydrostaticSide(LeftSide, in_.L.V, in_.section.ZGWLS, xL_, each);
        if (base_)
            each([this] { return hydrostaticBase(); });
        hydrostaticSide(RightSide, in_.R.V, in_.section.ZGWRS, xR_, each);
    }
    // The actual ones: left vertical and horizontal sections, base, right side.
    void actual(const Each& each) const
    {
        actualVertical(in_.L.V, xL_, each);
        actualHorizontal(in_.L.H, each);
        if (base_)
            each([this] { return actualBase(); });
        actualVertical(in_.R.V, xR_, each);
        actualHorizontal(in_.R.H, each);
    }

private:
    // The length of w kN/m² in world metres: w / MSP mm at MX m per mm.
    float f(float w) const { return float(double(w) / MSP_ * MX_); }
    float offset(float z, float w) const { return float(double(z) + f(w)); }
    float refLevel(float z, double mm) const { return float(double(z) + mm * MX_); }

    static float pressure(float z, float ZGW) { return float(std::fabs(double(z) - ZGW) * 10.0); }

    // The base's reference level: 5 mm below the deeper of the two last points.
    float baseLevel() const
    {
        const float zl = Element(in_.L.V.Z, in_.L.V.MAX);
        const float zr = Element(in_.R.V.Z, in_.R.V.MAX);
        return refLevel(zl < zr ? zr : zl, 5);
    }

    void hydrostaticSide(int16_t side, const VerticalSections& v, float ZGW, float xS, const Each& each) const
    {
        for (int k = 0; k < v.MAX; ++k)
            each([=, this, &v] { return hydrostaticSegment(side, v, ZGW, xS, k); });
    }

    Ordinate hydrostaticSegment(int16_t side, const VerticalSections& v, float ZGW, float xS, int k) const
    {
        const float z1 = Element(v.Z, k), x1 = Element(v.X, k);
        const float z2 = Element(v.Z, k + 1), x2 = Element(v.X, k + 1);
        const float a = RICHTUNGSWINKEL(z1, x1, z2, x2);
        const SegmentComponents c = SectorComponents(a, pressure(z1, ZGW), pressure(z2, ZGW), side);
        if (!c.horizontal)
            return ordinate(xS, z1, offset(xS, c.WH1), offset(z1, -c.WV1), offset(xS, c.WH2), offset(z2, -c.WV2), xS,
                            z2);
        // Flat: 5 mm beside the segment, on the side the ordinates point to.
        const bool before = a < Angle::PI;
        const double mm = (side == LeftSide) == before ? -5.0 : 5.0;
        const float zr = refLevel(std::min(z1, z2), mm);
        return ordinate(x1, zr, offset(x1, c.WH1), offset(zr, -c.WV1), offset(x2, c.WH2), offset(zr, -c.WV2), x2, zr);
    }

    Ordinate hydrostaticBase() const
    {
        const VerticalSections& l = in_.L.V;
        const VerticalSections& r = in_.R.V;
        const float xl = Element(l.X, l.MAX), zl = Element(l.Z, l.MAX);
        const float xr = Element(r.X, r.MAX), zr = Element(r.Z, r.MAX);
        const float a = RICHTUNGSWINKEL(zl, xl, zr, xr);
        const float p1 = pressure(zl, in_.section.ZGWLS);
        const float p2 = pressure(zr, in_.section.ZGWRS);
        const float level = baseLevel();
        // A sloped base: the ordinates stand at right angles to it.
        float x1 = xl, x2 = xr;
        if ((a > Angle::PI && a < Angle::PI3_2) || (a > Angle::PI3_2 && a < Angle::PI2)) {
            const double cot = std::cos(double(a)) / std::sin(double(a));
            x1 = float(double(xl) + f(p1) * cot);
            x2 = float(double(xr) + f(p2) * cot);
        }
        return ordinate(xl, level, x1, offset(level, p1), x2, offset(level, p2), xr, level);
    }

    void actualVertical(const VerticalSections& v, float xS, const Each& each) const
    {
        for (int k = 0; k < v.MAX; ++k) {
            each([=, this, &v] {
                const float z1 = Element(v.Z, k), z2 = Element(v.Z, k + 1);
                return ordinate(xS, z1, offset(xS, Element(v.WHU, k)), offset(z1, -Element(v.WVU, k)),
                                offset(xS, Element(v.WHO, k + 1)), offset(z2, -Element(v.WVO, k + 1)), xS, z2);
            });
        }
    }

    void actualHorizontal(const HorizontalSections& h, const Each& each) const
    {
        for (int m = 0; m <= h.MAX; ++m) {
            each([=, this, &h] {
                const float z1 = Element(h.Z1, m), z2 = Element(h.Z2, m);
                const float x1 = Element(h.X1, m), x2 = Element(h.X2, m);
                // Pressure pushing down: 5 mm below the deeper end, else above the shallower.
                const float zr = Element(h.WV1, m) < 0 ? refLevel(z1 < z2 ? z2 : z1, 5)
                                                       : refLevel(z1 < z2 ? z1 : z2, -5);
                return ordinate(x1, zr, offset(x1, Element(h.WH1, m)), offset(zr, -Element(h.WV1, m)),
                                offset(x2, Element(h.WH2, m)), offset(zr, -Element(h.WV2, m)), x2, zr);
            });
        }
    }

    Ordinate actualBase() const
    {
        const float xl = Element(in_.L.V.X, in_.L.V.MAX);
        const float xr = Element(in_.R.V.X, in_.R.V.MAX);
        const float level = baseLevel();
        return ordinate(xl, level, offset(xl, in_.L.WH), offset(level, -in_.L.WV), offset(xr, in_.R.WH),
                        offset(level, -in_.R.WV), xr, level);
    }

    const OrdinateInput& in_;
    float MSP_, MX_;
    bool base_;
    float xL_, xR_;   // the reference lines of the faces, 0.5 m beside the structure
};

// Draws the set in the steps of the guard: each hydrostatic ordinate with its reference
// piece, then the actual ones with arrow heads onto their reference sections.
class Drawing {
public:
    Drawing(Guard& g, clsGRAFIK& d) : g_(g), d_(d) {}

    void draw(const OrdinateSet& set, ProgressSpan& bar)
    {
        set.hydrostatic([&](const OrdinateSet::Place& place) {
            g_.step([&] {
                const Ordinate o = place();
                style(Hydrostatic);
                polyline(o.x, o.z, 0);
                style(Reference);
                polyline({o.x(0), o.x(3)}, {o.z(0), o.z(3)}, 0);
                bar.next();
            });
        });
        style(Actual);
        set.actual([&](const OrdinateSet::Place& place) {
            g_.step([&] {
                const Ordinate o = place();
                polyline(o.x, o.z, 3);
                bar.next();
            });
        });
    }

private:
    void style(Style s)
    {
        g_.step([&] { d_.LINIENEINSTELLUNGEN(s.type, 0.0f, LongFromColor(QBColor(s.colour))); });
    }
    void polyline(const SingleArray& x, const SingleArray& z, int16_t arrows)
    {
        g_.step([&] { d_.POLYGON(x, z, 0, 0, 0, QString(), 0, arrows); });
    }

    Guard& g_;
    clsGRAFIK& d_;
};

} // namespace

void DrawPressureOrdinates(Guard& g, clsGRAFIK& d, const OrdinateInput& in, float MSP, float MX, const Context& ctx)
{
    // No scale, no length: nothing to draw rather than a division by 0.
    if (!(MSP > 0))
        return;
    const bool base = g.test([&] { return HasBase(in); });
    const OrdinateSet set(in, MSP, MX, base);
    // Each ordinate moves the bar on, from where the section left it towards where the
    // page takes over.
    ProgressSpan bar(ctx, 81.0f, 89.0f, set.count());
    Drawing(g, d).draw(set, bar);
}

float FittingPressureScale(const clsGRAFIK& d, const OrdinateInput& in, float MX)
{
    static const float series[] = {5, 10, 20, 25, 50, 100, 200, 250, 500, 1000, 2000, 2500, 5000};
    const bool base = HasBase(in);
    for (float MSP : series) {
        bool fits = true;
        const OrdinateSet::Each check = [&](const OrdinateSet::Place& place) {
            if (!fits)
                return;
            const Ordinate o = place();
            if (d.insideFrame(o.x(0), o.z(0)) && d.insideFrame(o.x(3), o.z(3)))
                fits = d.insideFrame(o.x(1), o.z(1)) && d.insideFrame(o.x(2), o.z(2));
        };
        const OrdinateSet set(in, MSP, MX, base);
        set.hydrostatic(check);
        set.actual(check);
        if (fits)
            return MSP;
    }
    return series[0];
}
