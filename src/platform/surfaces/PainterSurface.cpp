/*
 * Renders the output object's pixel-space calls with QPainter on a device that the subclass
 * supplies through paint and metricsDevice. Each render sets up its pen, brush or font inside a
 * paint callback from the current OutputObject state. usePen turns DrawStyle and DrawWidth into a
 * cosmetic pen, and ResolveFont turns the font description into a pixel-sized QFont at dpiY.
 * Measurements use the same font and metrics device, so measured and drawn text agree.
 */
#include "platform/surfaces/PainterSurface.h"
#include "platform/runtime/Colors.h"
#include "platform/surfaces/SymbolFont.h"
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <numbers>

namespace {

// Dash patterns of the line styles 1 to 4 in millimetres: the cosmetic patterns of
// a 96-dpi screen (dash 18/6 px, dot 3/3, dash-dot 9,6,3,6, dash-dot-dot 9,3,3,3,3,3),
// so that paper and screen look alike.
QVector<qreal> dashPatternMm(int style)
{
    // This is the length of one 96-dpi pixel in millimetres, about 0.2646.
    const double px = 25.4 / 96.0;
    switch (style) {
    case 1: return {18 * px, 6 * px};
    case 2: return {3 * px, 3 * px};
    case 3: return {9 * px, 6 * px, 3 * px, 6 * px};
    case 4: return {9 * px, 3 * px, 3 * px, 3 * px, 3 * px, 3 * px};
    default: return {};
    }
}

} // namespace

QFont ResolveFont(const FontSpec& spec, double dpi)
{
    QFont f;
    QStringList families;
    // The Qt family list is ordered by preference, and DejaVu Sans is the last resort for every
    // face.
    if (IsSymbolFace(spec.Name) || spec.Name.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0)
        families << QStringLiteral("Liberation Sans") << QStringLiteral("Arial");
    else
        families << spec.Name;
    families << QStringLiteral("DejaVu Sans");
    f.setFamilies(families);
    // Points become pixels at dpi / 72, so 8 pt at 96 dpi is 10.67, which rounds to 11. The size
    // is at least 1.
    f.setPixelSize(std::max(1, int(std::lround(spec.Size * dpi / 72.0))));
    // Bold raises the weight to at least 700. The clamp keeps the value within Qt's range of 1 to
    // 1000.
    f.setWeight(QFont::Weight(std::clamp<int>(spec.Bold ? std::max<int>(spec.Weight, 700) : spec.Weight, 1, 1000)));
    f.setItalic(spec.Italic);
    f.setUnderline(spec.Underline);
    f.setStrikeOut(spec.Strikethrough);
    return f;
}

QFont PainterSurface::currentFont() const
{
    return ResolveFont(Font(), dpiY());
}

void PainterSurface::usePen(QPainter& p, int32_t colour) const
{
    // A DrawWidth of 0 or 0.4 still draws 1 pixel.
    const int width = std::max(1, int(std::lround(DrawWidth())));
    QPen pen(ColorFromLong(colour));
    pen.setWidth(width);
    // A cosmetic pen keeps its width in device pixels whatever the painter's transform.
    pen.setCosmetic(true);
    if (DrawStyle() == 5) {
        pen.setStyle(Qt::NoPen);
    } else if (width == 1 && DrawStyle() >= 1 && DrawStyle() <= 4) {
        // Styles are drawn solid for wider pens, as the runtime does.
        QVector<qreal> pattern = dashPatternMm(DrawStyle());
        // Qt reads a dash pattern in pen widths, so with a width of 1 the values are pixels. Style
        // 1 at 600 dpi gives a dash of 18 × 600 / 96 = 112.5 pixels.
        const double pxPerMm = dpiX() / 25.4;
        for (qreal& v : pattern)
            v *= pxPerMm;
        pen.setDashPattern(pattern);
    }
    pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::FlatCap);
    p.setPen(pen);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void PainterSurface::renderLine(QPointF a, QPointF b, int32_t colour)
{
    paint([&](QPainter& p) {
        usePen(p, colour);
        p.setRenderHint(QPainter::Antialiasing, false);
        // A zero-length Line is drawn as a point so it still marks the pixel.
        if (a == b)
            p.drawPoint(a);
        else
            p.drawLine(a, b);
    });
}

void PainterSurface::renderBox(QRectF r, bool filled, int32_t colour)
{
    paint([&](QPainter& p) {
        usePen(p, colour);
        p.setBrush(filled ? QBrush(ColorFromLong(colour)) : QBrush(Qt::NoBrush));
        p.drawRect(r);
        // The brush is cleared so that later drawing with the same painter is not filled.
        p.setBrush(Qt::NoBrush);
    });
}

void PainterSurface::renderCircle(QPointF centre, double radius, int32_t colour,
                                  std::optional<double> start, std::optional<double> end)
{
    paint([&](QPainter& p) {
        usePen(p, colour);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QRectF r(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        if (!start) {
            // Only a full circle is filled, and only when FillStyle is 0, using FillColor. Arcs
            // are never filled.
            p.setBrush(FillStyle() == 0 ? QBrush(ColorFromLong(FillColor())) : QBrush(Qt::NoBrush));
            p.drawEllipse(r);
            p.setBrush(Qt::NoBrush);
            return;
        }
        double span = *end - *start;
        // An arc that crosses 0 wraps around. A start of 3pi/2 and an end of pi/2 gives a span of
        // -pi plus 2pi, which is pi.
        if (span < 0)
            span += 2.0 * std::numbers::pi;
        // Qt arc angles are sixteenths of a degree, counter-clockwise, so pi becomes 2880.
        const double toSixteenth = 180.0 / std::numbers::pi * 16.0;
        p.drawArc(r, int(std::lround(*start * toSixteenth)), int(std::lround(span * toSixteenth)));
    });
}

void PainterSurface::renderPoint(QPointF pt)
{
    paint([&](QPainter& p) {
        usePen(p, ForeColor());
        QPen pen = p.pen();
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawPoint(pt);
    });
}

void PainterSurface::renderText(QPointF topLeft, const QString& shown)
{
    const QFont f = currentFont();
    paint([&](QPainter& p) {
        p.setFont(f);
        const QFontMetricsF fm(f, metricsDevice());
        // The background box covers the text's advance and the font's full cell height.
        if (!FontTransparent())
            p.fillRect(QRectF(topLeft, QSizeF(fm.horizontalAdvance(shown), fm.height())),
                       ColorFromLong(BackColor()));
        p.setPen(ColorFromLong(ForeColor()));
        // drawText places the baseline, so the ascent is added to put the cell's top at topLeft.
        p.drawText(QPointF(topLeft.x(), topLeft.y() + fm.ascent()), shown);
    });
}

void PainterSurface::renderRotatedText(QPointF anchor, const QString& shown, double angleDeg,
                                       int cellHeightPx)
{
    if (cellHeightPx <= 0)
        return;   // a font that cannot be made draws nothing
    // The pixel size whose cell (ascent + descent) is the wanted height.
    QFont f = currentFont();
    // The cell height is measured at 100 pixels and scaled to the wanted size. If cell100 is 115
    // and the wanted height is 23, the pixel size becomes 20.
    f.setPixelSize(100);
    const double cell100 = QFontMetricsF(f, metricsDevice()).height();
    f.setPixelSize(std::max(1, int(std::lround(cellHeightPx * 100.0 / cell100))));
    paint([&](QPainter& p) {
        p.save();
        p.setFont(f);
        p.setPen(ColorFromLong(ForeColor()));
        p.translate(anchor);
        // The y axis points down, so a negative rotation turns the text counter-clockwise on the
        // device.
        p.rotate(-angleDeg);
        p.drawText(QPointF(0, QFontMetricsF(f, metricsDevice()).ascent()), shown);
        // save and restore keep the translation and rotation out of later drawing.
        p.restore();
    });
}

void PainterSurface::renderClear()
{
    paint([&](QPainter& p) {
        p.fillRect(QRectF(QPointF(0, 0), devicePixels()), ColorFromLong(BackColor()));
    });
}

double PainterSurface::measureWidth(const QString& shown) const
{
    return QFontMetricsF(currentFont(), metricsDevice()).horizontalAdvance(shown);
}

double PainterSurface::measureHeight(const QString& /*shown*/) const
{
    // The height is the font cell whatever the text, so an empty string measures one line.
    return QFontMetricsF(currentFont(), metricsDevice()).height();
}
