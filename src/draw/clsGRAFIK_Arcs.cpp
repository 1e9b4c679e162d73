// The diagram's circles and arcs: placed by their coordinate mode, drawn as chords
// or as arcs clipped at the inner box, with arrow heads and dots at their ends.
#include "clsGRAFIK.h"
#include "clsGRAFIK_Parts.h"
#include "ArcClip.h"
#include "DrawMath.h"
#include "platform/database/Context.h"
#include "platform/dialogs/ErrorGuard.h"
#include <algorithm>
#include <cmath>

using namespace grafik;

// ---------------------------------------------------------------- arcs

void clsGRAFIK::KREIS(float XM, float YM, float R, float AL1, float& AL2, int16_t LAGEPFEIL,
                      bool BOKREISP, std::optional<int16_t> KO)
{
    // The caller's AL2 is passed on by reference, so a 0 in it comes back as 2π.
    kreis(XM, YM, R, AL1, AL2, LAGEPFEIL, BOKREISP, KO);
}

void clsGRAFIK::KREIS(float XM, float YM, float R, float AL1, const float& AL2, int16_t LAGEPFEIL,
                      bool BOKREISP, std::optional<int16_t> KO)
{
    // Copies AL2 so kreis can write the full turn into a local when the caller passed a constant
    // or a temporary.
    float al2 = AL2;
    kreis(XM, YM, R, AL1, al2, LAGEPFEIL, BOKREISP, KO);
}

// Converts both page angles to the surface's sense and draws the arc in the fore colour; false
// ends the KREIS call that asked for it.
bool clsGRAFIK::ARCPART(float a, float b, float XMP, float YMP, double RP)
{
    const float twoPi = 2.0f * DrawConst::PI;
    // Page angles turn clockwise, the surface's counter-clockwise.
    const auto surfaceAngle = [&](float page) {
        // For example, page angle π/2 becomes 3π/2 and page angle 0 becomes 2π, which is kept
        // because only values above 2π are reduced.
        float s = twoPi - page;
        if (s > twoPi)
            s -= twoPi;
        if (s < 0.0f)
            s += twoPi;
        return s;
    };
    const float start = surfaceAngle(a), end = surfaceAngle(b);
    // One wrap can leave an angle above 4π still negative; that case shows the message instead of
    // drawing.
    if (start < 0.0f || end < 0.0f) {
        ctx_.dlg().MsgBox(QStringLiteral("Winkel  H1 bzw. H2 < 0"), MsgButtons::OK, MsgIcon::Exclamation,
                          QStringLiteral("KREIS"));
        return false;
    }
    OutputObject& o = obj();
    o.Circle(CircleFlags::Colour | CircleFlags::Start | CircleFlags::End, XMP, YMP, CheckedSng(RP),
             o.ForeColor(), start, end);
    return true;
}

void clsGRAFIK::kreis(float XM, float YM, float R, float AL1, float& AL2, int16_t LAGEPFEIL,
                      bool BOKREISP, std::optional<int16_t> KO)
{
    const float twoPi = 2.0f * DrawConst::PI;
    // Each g.step is one guarded step under the KREIS error box; a failing step shows that box.
    Guarded(ctx_.dlg(), RoutineBox(QStringLiteral("KREIS"), kPrefixNumber), [&](Guard& g) {
        g.step([&] {
            // A 0 end angle means a full turn, and the value is written back through the
            // reference.
            if (AL2 == 0.0f)
                AL2 = twoPi;
        });
        ArcPlace p;
        // Stops when placement failed or when the circle encloses the whole inner box, because
        // then no part of its line is inside.
        if (!arcPlacement(g, XM, YM, R, AL1, AL2, KO, p) || p.surroundsInnerBox(innerBox()))
            return;
        // Page angles of the arc's H1 and H2 ends, and the sense from H1 to H2 (-1: down).
        float H1 = 0, H2 = 0, sense = -1.0f;
        bool exchanged = false;
        if (BOKREISP) {
            g.step([&] {
                H1 = pageAngle(AL1);
                H2 = pageAngle(AL2);
            });
            // Without a way from H1 to H2 there are no chords (and no marks).
            if (H1 == H2)
                return;
            // Chords run upward when H2 lies above H1, otherwise downward.
            sense = H2 > H1 ? 1.0f : -1.0f;
            arcChords(g, p, H1, H2, sense);
        } else {
            // With OX, OY of 1, -1 or -1, 1, pageAngle keeps the angles' sense. AL1 and AL2 are
            // swapped so the arc still runs from the larger page angle down, for example AL1 0 and
            // AL2 π/2 under 1, -1 give H1 π/2 and H2 0.
            exchanged = (L_.OX == 1 && L_.OY == -1) || (L_.OX == -1 && L_.OY == 1);
            g.step([&] {
                H1 = pageAngle(exchanged ? AL2 : AL1);
                H2 = pageAngle(exchanged ? AL1 : AL2);
            });
            // The full-circle case is AL1 0 with AL2 2π; a 0 was already turned into 2π at the
            // start.
            if (!arcCurve(g, p, AL1 == 0.0f && AL2 == twoPi, H1, H2))
                return;
        }
        // The marks use the same H1, H2 and sense as the curve or chords, so they sit at the drawn
        // ends.
        if (LAGEPFEIL > 0)
            arcEndMarks(g, p, LAGEPFEIL, H1, H2, sense, exchanged);
    });
}

// True only when the centre lies in the box and all four corners are within RP of it, so the line
// runs entirely outside the box.
bool clsGRAFIK::ArcPlace::surroundsInnerBox(const std::array<float, 4>& box) const
{
    const auto [XL, XR, YO, YU] = box;
    const auto within = [&](float x, float y) { return std::hypot(double(x) - XMP, double(y) - YMP) <= RP; };
    return XMP >= XL && XMP <= XR && YMP >= YO && YMP <= YU && within(XL, YO) && within(XR, YO) && within(XL, YU)
        && within(XR, YU);
}

bool clsGRAFIK::arcPlacement(Guard& g, float XM, float YM, float R, float AL1, float AL2,
                             std::optional<int16_t> KO, ArcPlace& p)
{
    // placed is set only once the whole step has run, so a failed transform or an invalid KO
    // returns false.
    bool placed = false;
    g.step([&] {
        // An omitted KO means world coordinates.
        const int16_t ko = KO.value_or(1);
        if (ko == 1) {
            KOORDTRANS(XM, YM, p.XMP, p.YMP);
            // The ends are computed in world units and then transformed. The page radius is the
            // distance from the centre to the AL1 end after the transform.
            KOORDTRANS(CheckedSng(XM + R * std::cos(double(AL1))), CheckedSng(YM + R * std::sin(double(AL1))), p.P1x, p.P1y);
            KOORDTRANS(CheckedSng(XM + R * std::cos(double(AL2))), CheckedSng(YM + R * std::sin(double(AL2))), p.P2x, p.P2y);
            p.RP = std::hypot(double(p.XMP) - p.P1x, double(p.YMP) - p.P1y);
        } else if (ko == 0 || ko == 2) {
            // KO 2 turns box millimetres into page millimetres by adding the pan and the box
            // corner; KO 0 is taken as page millimetres unchanged.
            p.XMP = ko == 0 ? XM : CheckedSng(double(XM) + PANX_ + EXDL_);
            p.YMP = ko == 0 ? YM : CheckedSng(double(YM) + PANY_ + EYDO_);
            p.P1x = CheckedSng(p.XMP + R * std::cos(double(AL1)));
            p.P1y = CheckedSng(p.YMP + R * std::sin(double(AL1)));
            p.P2x = CheckedSng(p.XMP + R * std::cos(double(AL2)));
            p.P2y = CheckedSng(p.YMP + R * std::sin(double(AL2)));
            // In these modes R is already in millimetres.
            p.RP = R;
        } else {
            // No coordinate mode of that number: nothing to place the circle by.
            throw VbError(VbErr::InvalidCall);
        }
        placed = true;
    });
    return placed;
}

// The else branch covers -1, -1 and any other pair. For example, with OX 1 and OY 1, al π/2 gives
// 3π/2; with -1, -1, al 0 gives π.
float clsGRAFIK::pageAngle(float al) const
{
    using DrawConst::PI;
    const float twoPi = 2.0f * PI;
    float h = 0;
    if (L_.OX == 1 && L_.OY == 1)
        h = twoPi - al;
    else if (L_.OX == 1 && L_.OY == -1)
        h = al;
    else if (L_.OX == -1 && L_.OY == 1)
        h = PI + al;
    else
        h = PI - al;
    // Only one 2π is taken off; a result below 0 is left as it is.
    return h > twoPi ? h - twoPi : h;
}

void clsGRAFIK::arcChords(Guard& g, const ArcPlace& p, float H1, float H2, float sense)
{
    const auto onCircle = [&](double w) {
        return std::pair{CheckedSng(p.XMP + p.RP * std::cos(w)), CheckedSng(p.YMP + p.RP * std::sin(w))};
    };
    const double step = sense * 10.0 * DrawConst::DEG;
    // Chord k from H1 + (k-1) step; the last one ends at H2 (a rest below a millionth
    // of a radian is Single rounding, not a chord).
    const int chords = std::max(1, int(std::ceil((double(H2) - H1) / step - 1e-6)));
    for (int k = 1; k <= chords; ++k) {
        g.step([&] {
            const auto [ax, ay] = onCircle(H1 + (k - 1) * step);
            const auto [bx, by] = onCircle(k == chords ? double(H2) : H1 + k * step);
            // Each chord goes through LINIE, so it is clipped to the inner box.
            LINIE(ax, ay, bx, by);
        });
    }
}

bool clsGRAFIK::arcCurve(Guard& g, const ArcPlace& p, bool fullCircle, float H1, float H2)
{
    const auto [XL, XR, YO, YU] = innerBox();
    const float XMP = p.XMP, YMP = p.YMP;
    const double RP = p.RP;
    // The circle's bounding square misses the inner box, so nothing is drawn and KREIS ends
    // without marks.
    if (!(XMP + RP > XL && XMP - RP < XR && YMP + RP >= YO && YMP - RP <= YU))
        return false;
    bool ended = false;
    // The bounding square lies wholly inside, so no clipping is needed.
    if (XMP - RP >= XL && XMP + RP <= XR && YMP - RP >= YO && YMP + RP <= YU) {
        g.step([&] {
            if (fullCircle) {
                OutputObject& o = obj();
                o.Circle(CircleFlags::Colour, XMP, YMP, CheckedSng(RP), o.ForeColor());
            } else {
                ended = !ARCPART(H1, H2, XMP, YMP, RP);
            }
        });
        return !ended;
    }
    g.step([&] {
        const ArcCrossings c = ArcBoxCrossings(XMP, YMP, CheckedSng(RP), XL, XR, YO, YU);
        // Crossings must pair up as entry and exit; an odd count cannot be split into inside
        // pieces.
        if (c.points.size() % 2 == 1) {
            ctx_.dlg().MsgBox(QStringLiteral("Ungerade Anzahl von Schnittpunkten des Kreises mit den Grenzen"),
                              MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Bogen"));
            ended = true;
            return;
        }
        // The pieces between crossings are each cut to the span H1..H2, and each part is drawn.
        // The first ARCPART failure stops the loop.
        for (const ArcSpan& piece : ArcPieces(c, XMP, YMP))
            for (const ArcSpan& part : ArcOverlap(piece, H1, H2))
                if (!ARCPART(part.start, part.end, XMP, YMP, RP)) {
                    ended = true;
                    return;
                }
    });
    return !ended;
}

void clsGRAFIK::arcEndMarks(Guard& g, const ArcPlace& p, int16_t LAGEPFEIL, float H1, float H2, float sense,
                            bool exchanged)
{
    // The arrow head is 2.5 mm long, shortened to half the arc's length so that two heads fit. For
    // example, 0.1 rad at RP 20 gives L 2 and a 1.
    float a = 2.5f, G1 = 0, G2 = 0;
    g.step([&] {
        const double L = std::fabs(double(H1) - H2) * p.RP;
        if (2.0 * a > L)
            a = CheckedSng(L / 2.0);
        // G1 and G2 are the angles a mm inside each end, a/RP radians toward the other end.
        G1 = CheckedSng(H1 + sense * double(SngDiv(a, p.RP)));
        G2 = CheckedSng(H2 - sense * double(SngDiv(a, p.RP)));
    });
    // The dots are filled in the line colour; afterwards the fill is the default again.
    g.step([&] {
        OutputObject& o = obj();
        // Fill style 0 makes the 0.5 mm dots come out filled.
        o.setFillColor(o.ForeColor());
        o.setFillStyle(0);
    });
    // The arc's H1 end lies at P2 where the table turned the angles round.
    const float T1x = exchanged ? p.P2x : p.P1x, T1y = exchanged ? p.P2y : p.P1y;
    const float T2x = exchanged ? p.P1x : p.P2x, T2y = exchanged ? p.P1y : p.P2y;
    const auto head = [&](float Tx, float Ty, float G) {
        g.step([&] {
            // C is the point a mm back along the circle from the tip. The base is 2w wide across
            // the arc, and w = a·tan 15° (about 0.67 mm for a = 2.5) gives flanks at 15° to the
            // arc.
            const double Cx = p.XMP + p.RP * std::cos(double(G)), Cy = p.YMP + p.RP * std::sin(double(G));
            const double w = a * std::tan(15.0 * double(DrawConst::DEG));
            const float B1x = CheckedSng(Cx - w * std::cos(double(G))), B1y = CheckedSng(Cy - w * std::sin(double(G)));
            const float B2x = CheckedSng(Cx + w * std::cos(double(G))), B2y = CheckedSng(Cy + w * std::sin(double(G)));
            // The three LINIE strokes outline the head and are clipped like the arc.
            LINIE(Tx, Ty, B1x, B1y);
            LINIE(B1x, B1y, B2x, B2y);
            LINIE(B2x, B2y, Tx, Ty);
        });
    };
    const auto dot = [&](float Tx, float Ty) {
        g.step([&] {
            OutputObject& o = obj();
            o.Circle(CircleFlags::Colour, Tx, Ty, 0.5, o.ForeColor());
        });
    };
    // Mode 1 puts a head at H2, 2 at H1 and 3 at both. Mode 4 puts a dot at H1 and a head at H2,
    // mode 5 a head at H1 and a dot at H2; other values draw nothing.
    switch (LAGEPFEIL) {
    case 1: head(T2x, T2y, G2); break;
    case 2: head(T1x, T1y, G1); break;
    case 3: head(T2x, T2y, G2); head(T1x, T1y, G1); break;
    case 4: dot(T1x, T1y); head(T2x, T2y, G2); break;
    case 5: head(T1x, T1y, G1); dot(T2x, T2y); break;
    default: break;
    }
    // Fill style 1 and white are set however the marks went.
    g.step([&] {
        OutputObject& o = obj();
        o.setFillStyle(1);
        o.setFillColor(kWhite);
    });
}
