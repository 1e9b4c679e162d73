/*
 * Maps drawing in scale units onto device pixels and passes the result to the surface's render and
 * measure hooks. The scale mode with scaleLeft_, scaleTop_ and the user extent gives pixels per
 * unit, which toDevice, TextWidth, TextHeight and Circle's radius all use. Line, Circle, PSet,
 * Print and Cls move the current position that later calls start from. MeasureScale switches the
 * scale mode and back, and SavedDrawingState puts the pen and font back when it is destroyed.
 */
#include "platform/surfaces/OutputObject.h"
#include "platform/surfaces/SymbolFont.h"
#include "platform/runtime/VbError.h"
#include <cmath>
#include <numbers>

double OutputObject::unitsPerInch(int mode) const
{
    // Any mode with no case here, including the user mode 0, throws, so setScaleMode uses this
    // call as its check.
    switch (mode) {
    case ScaleModes::Twips: return 1440.0;
    case ScaleModes::Pixels: return 0.0;   // one unit per pixel, whatever the resolution
    case ScaleModes::Millimetres: return 25.4;
    default: throw VbError(VbErr::InvalidProperty);
    }
}

void OutputObject::setScaleMode(int mode)
{
    // Taking the extent before changing the mode freezes what the old mode showed. For example,
    // millimetres on a 960-pixel-wide area at 96 dpi gives a user width of 254. The origin is
    // kept.
    if (mode == ScaleModes::User) {
        // Keeps the present extent as a user scale.
        userWidth_ = ScaleWidth();
        userHeight_ = ScaleHeight();
        scaleMode_ = mode;
        return;
    }
    // The result is not needed; only the throw is. The origin goes back to 0, so outside the user
    // mode scaleLeft_ and scaleTop_ are always 0.
    unitsPerInch(mode);   // refuses modes the surface does not know
    scaleMode_ = mode;
    scaleLeft_ = 0.0;
    scaleTop_ = 0.0;
}

void OutputObject::Scale(double left, double top, double right, double bottom)
{
    // A zero extent would make pixelsPerUnit divide by zero. A negative extent is allowed and
    // flips that axis.
    if (right == left || bottom == top)
        throw VbError(VbErr::InvalidCall);
    scaleMode_ = ScaleModes::User;
    scaleLeft_ = left;
    scaleTop_ = top;
    userWidth_ = right - left;
    userHeight_ = bottom - top;
}

double OutputObject::pixelsPerUnitX() const
{
    if (scaleMode_ == ScaleModes::User)
        return devicePixels().width() / userWidth_;
    if (scaleMode_ == ScaleModes::Pixels)
        return 1.0;
    // Millimetres at 96 dpi gives 96 / 25.4, about 3.78 pixels per unit. Twips at 96 dpi gives 96
    // / 1440.
    return dpiX() / unitsPerInch(scaleMode_);
}

double OutputObject::pixelsPerUnitY() const
{
    if (scaleMode_ == ScaleModes::User)
        return devicePixels().height() / userHeight_;
    if (scaleMode_ == ScaleModes::Pixels)
        return 1.0;
    return dpiY() / unitsPerInch(scaleMode_);
}

double OutputObject::ScaleWidth() const
{
    // In a fixed mode the extent is derived from the device size. For example, 960 pixels at 3.78
    // pixels per unit is 254 millimetres.
    return scaleMode_ == ScaleModes::User ? userWidth_ : devicePixels().width() / pixelsPerUnitX();
}

double OutputObject::ScaleHeight() const
{
    return scaleMode_ == ScaleModes::User ? userHeight_ : devicePixels().height() / pixelsPerUnitY();
}

QPointF OutputObject::toDevice(double x, double y) const
{
    return {(x - scaleLeft_) * pixelsPerUnitX(), (y - scaleTop_) * pixelsPerUnitY()};
}

QPointF OutputObject::fromDevice(QPointF px) const
{
    return {px.x() / pixelsPerUnitX() + scaleLeft_, px.y() / pixelsPerUnitY() + scaleTop_};
}

void OutputObject::setDrawWidth(float pixels)
{
    // The check is written negated so that a NaN also fails it.
    if (!(pixels >= 0.0f && pixels <= 32767.0f))
        throw VbError(VbErr::InvalidProperty);
    drawWidth_ = pixels;
}

QString OutputObject::shownText(const QString& s) const
{
    return IsSymbolFace(font_.Name) ? SymbolToUnicode(s) : s;
}

double OutputObject::TextWidth(const QString& s) const
{
    return measureWidth(shownText(s)) / pixelsPerUnitX();
}

double OutputObject::TextHeight(const QString& s) const
{
    return measureHeight(shownText(s)) / pixelsPerUnitY();
}

void OutputObject::Print(const QString& s)
{
    renderText(toDevice(currentX_, currentY_), shownText(s));
    // The advance is in scale units, and only CurrentX moves. TextWidth maps the text again by
    // itself.
    currentX_ += TextWidth(s);
}

void OutputObject::Line(int flags, double x1, double y1, double x2, double y2, int32_t colour)
{
    const int32_t c = (flags & LineFlags::Colour) ? colour : foreColor_;
    // The Step flag offsets the second point from the first point. The first point is either the
    // given one or the current position.
    const QPointF p1 = (flags & LineFlags::FirstPoint) ? QPointF(x1, y1) : QPointF(currentX_, currentY_);
    const QPointF p2 = (flags & LineFlags::Step) ? p1 + QPointF(x2, y2) : QPointF(x2, y2);
    const QPointF d1 = toDevice(p1.x(), p1.y());
    const QPointF d2 = toDevice(p2.x(), p2.y());
    // QRectF::normalized lets the two corners come in any order.
    if (flags & (LineFlags::Box | LineFlags::FilledBox))
        renderBox(QRectF(d1, d2).normalized(), (flags & LineFlags::FilledBox) != 0, c);
    else
        renderLine(d1, d2, c);
    currentX_ = p2.x();
    currentY_ = p2.y();
}

void OutputObject::Circle(int flags, double x, double y, double radius, int32_t colour,
                          double start, double end)
{
    const int32_t c = (flags & CircleFlags::Colour) ? colour : foreColor_;
    // With neither angle flag set, a1 and a2 stay nullopt, which renderCircle treats as a full
    // circle. With only Start set to pi, the arc runs from pi to 2pi.
    const bool arc = (flags & (CircleFlags::Start | CircleFlags::End)) != 0;
    const double full = 2.0 * std::numbers::pi;
    std::optional<double> a1, a2;
    if (arc) {
        a1 = (flags & CircleFlags::Start) ? start : 0.0;
        a2 = (flags & CircleFlags::End) ? end : full;
        // Angles a little beyond 2pi by Single rounding are still accepted.
        const double limit = full + 1e-6;
        if (std::fabs(*a1) > limit || std::fabs(*a2) > limit)
            throw VbError(VbErr::InvalidCall);
        // A negative angle marks a radius line in the runtime; no caller asks for one.
        a1 = std::fabs(*a1);
        a2 = std::fabs(*a2);
        // A zero-length arc returns before the current position moves.
        if (*a1 == *a2)
            return;
    }
    currentX_ = x;
    currentY_ = y;
    // The radius is scaled on the x axis only, so the result stays a circle under unequal scales.
    renderCircle(toDevice(x, y), radius * pixelsPerUnitX(), c, a1, a2);
}

void OutputObject::PSet(double x, double y)
{
    renderPoint(toDevice(x, y));
    currentX_ = x;
    currentY_ = y;
}

void OutputObject::TextOutRotated(int px, int py, const QString& s, double angleDeg, int cellHeightPx)
{
    renderRotatedText(QPointF(px, py), shownText(s), angleDeg, cellHeightPx);
}

void OutputObject::Cls()
{
    renderClear();
    currentX_ = 0.0;
    currentY_ = 0.0;
}

OutputObject& Required(OutputObject* object)
{
    // Error 91 is raised when no object was set.
    if (!object)
        throw VbError(VbErr::ObjectNotSet);
    return *object;
}

ScaleMeasure MeasureScale(OutputObject& object, int measureMode)
{
    ScaleMeasure m;
    // The extent is saved as absolute corners, so a user scale can be rebuilt exactly.
    const int mode = object.ScaleMode();
    m.left = object.ScaleLeft();
    m.top = object.ScaleTop();
    const double right = m.left + object.ScaleWidth();
    const double bottom = m.top + object.ScaleHeight();
    // In the measuring mode, ScaleWidth is the width of the whole area in that mode's units.
    object.setScaleMode(measureMode);
    const double pxWidth = object.ScaleWidth();
    const double pxHeight = object.ScaleHeight();
    // A fixed mode always has origin 0, so setScaleMode restores it exactly. A user scale needs
    // Scale with its saved corners, because setScaleMode(User) would not bring back its origin.
    if (mode != ScaleModes::User)
        object.setScaleMode(mode);
    else
        object.Scale(m.left, m.top, right, bottom);
    // The ratio is measuring-mode units per scale unit. For example, in millimetres with a
    // 960-pixel area that is 254 units wide, the ratio is 960 / 254, about 3.78.
    m.pixelsPerUnitX = CheckedDiv(pxWidth, right - m.left);
    m.pixelsPerUnitY = CheckedDiv(pxHeight, bottom - m.top);
    return m;
}

SavedDrawingState::SavedDrawingState(OutputObject* object) : object_(object)
{
    // When there is no object, neither this constructor nor the destructor touches anything.
    if (!object_)
        return;
    drawStyle_ = object_->DrawStyle();
    drawMode_ = object_->DrawMode();
    drawWidth_ = object_->DrawWidth();
    foreColor_ = object_->ForeColor();
    font_ = object_->Font();
}

SavedDrawingState::~SavedDrawingState()
{
    if (!object_)
        return;
    object_->setDrawStyle(drawStyle_);
    object_->setDrawMode(drawMode_);
    object_->setDrawWidth(drawWidth_);   // a width it had is in range: no error here
    object_->setForeColor(foreColor_);
    object_->setFont(font_);
}
