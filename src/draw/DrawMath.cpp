/*
 * Single-precision helpers for the diagram class: a decimal logarithm, a segment's direction
 * angle, a minimum, and linear interpolation that shows a message instead of dividing by zero.
 */
#include "DrawMath.h"
#include "platform/dialogs/DialogService.h"
#include "platform/runtime/VbError.h"
#include <cfloat>
#include <cmath>

float LOG10(float V)
{
    if (V > 0.0f)
        return float(std::log(double(V)) / std::log(10.0));
    return 0.0f;
}

float STRECKENWINKEL(float X1, float Y1, float X2, float Y2)
{
    using namespace DrawConst;
    const float dx = X2 - X1;
    const float dy = Y2 - Y1;
    if (dx == 0.0f && dy == 0.0f)
        return 0.0f;
    if (dx == 0.0f)
        return dy > 0.0f ? PI_2 : 3.0f * PI_2;
    if (dy == 0.0f)
        return dx > 0.0f ? 0.0f : PI;
    // atan only covers (-pi/2, pi/2), so a leftward vector is shifted by pi and a rightward,
    // downward one by 2pi; for example, dx = 1, dy = -1 gives -pi/4 + 2pi = 7pi/4.
    const float a = float(std::atan(double(dy / dx)));
    if (dx <= 0.0f)
        return a + PI;
    return dy >= 0.0f ? a : a + 2.0f * PI;
}

float MINWERT(float A, float B)
{
    return A >= B ? B : A;
}

float LININT(DialogService& dialogs, float x1, float x2, float x, float y1, float y2)
{
    if (x2 == x1) {
        dialogs.MsgBox(QStringLiteral("Division durch Null!"), MsgButtons::OK, MsgIcon::None,
                       QStringLiteral("LININT"));
        return 0.0f;
    }
    // Interpolates back from the second point: x1 = 0, x2 = 10, x = 5, y1 = 0, y2 = 20 gives 20 -
    // 20 * 5 / 10 = 10.
    return CheckedSng(double(y2) - double(y2 - y1) * double(x2 - x) / double(x2 - x1));
}
