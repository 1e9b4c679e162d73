/*
 * Draws text rotated by angle_ at a device's current position. Device must be called first: it
 * stores the device and copies its scale origin and pixels per unit. Label then converts the
 * current position into device pixels and draws the text there, raising ObjectNotSet when no
 * device was set.
 */
#include "clsROTATOR.h"
#include "platform/surfaces/OutputObject.h"
#include "platform/runtime/Variant.h"
#include "platform/runtime/VbError.h"

void clsROTATOR::Device(OutputObject& device)
{
    device_ = &device;
    // The origin and pixels per unit are copied here, so Label does not see a later change of the
    // device's scale until Device is called again.
    const ScaleMeasure m = MeasureScale(device);
    left_ = m.left;
    top_ = m.top;
    pxPerUnitX_ = m.pixelsPerUnitX;
    pxPerUnitY_ = m.pixelsPerUnitY;
}

int32_t clsROTATOR::CellHeight(double pixelsPerInch, float sizePt)
{
    // Points become pixels, truncated by the integer division and then enlarged for the cell. At
    // 96 ppi and 12 pt: 96 × 12 / 72 = 16, then 16 × 1.175 = 18.8, which CLng rounds to 19.
    const int32_t height = CLng(Variant(pixelsPerInch * double(sizePt))) / 72;
    return CLng(Variant(double(height) * 1.175));
}

void clsROTATOR::Label(QString& sText)
{
    if (!device_)
        throw VbError(VbErr::ObjectNotSet);
    // The face name goes into a buffer of 32 characters and its terminator.
    if (device_->FontName().toLatin1().size() > 32)
        throw VbError(VbErr::Subscript);
    const int32_t height = CellHeight(device_->pixelsPerInchY(), device_->FontSize());
    // The offset from the scale's left edge, times pixels per unit, gives the device pixel; the
    // same holds for y with top_.
    const int32_t px = CLng(Variant((device_->CurrentX() - left_) * pxPerUnitX_));
    const int32_t py = CLng(Variant((device_->CurrentY() - top_) * pxPerUnitY_));
    device_->TextOutRotated(px, py, sText, double(angle_), height);
}
