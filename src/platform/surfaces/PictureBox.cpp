/*
 * Keeps a widget's drawing in an off-screen image whose pixel size comes from a millimetre size
 * and a resolution. Drawing goes into that image through paint, and the paint event only copies
 * the image onto the widget. Width and Height report the millimetre size in twips. Pointer moves
 * and presses are converted from widget pixels with fromDevice and emitted with the runtime's
 * button and shift codes.
 */
#include "platform/surfaces/PictureBox.h"
#include "platform/runtime/Colors.h"
#include "platform/runtime/InputCodes.h"
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>

PictureBox::PictureBox(double widthMm, double heightMm, double dpi, QWidget* parent)
    : QWidget(parent), widthMm_(0), heightMm_(0), dpi_(dpi)
{
    // A zero or negative dpi falls back to the primary screen's logical resolution, or 96 without
    // a screen; this must come before setSizeMm, which reads dpi_.
    if (dpi_ <= 0.0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        dpi_ = screen ? screen->logicalDotsPerInchX() : 96.0;
    }
    setSizeMm(widthMm, heightMm);
    setMouseTracking(true);
}

double PictureBox::Width() const
{
    return widthMm_ * TwipsPerMm;
}

double PictureBox::Height() const
{
    return heightMm_ * TwipsPerMm;
}

void PictureBox::setSizeMm(double widthMm, double heightMm)
{
    widthMm_ = widthMm;
    heightMm_ = heightMm;
    // For example, 100 mm at 96 dpi is 377.95, rounded to 378 pixels; the minimum of 1 keeps the
    // image valid for a zero or negative size.
    const int w = std::max(1, int(std::lround(widthMm * dpi_ / 25.4)));
    const int h = std::max(1, int(std::lround(heightMm * dpi_ / 25.4)));
    image_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    // The image carries its resolution (96 dpi gives 3780 dots per metre) so a document writer can
    // size it.
    const int dotsPerMeter = int(std::lround(dpi_ / 0.0254));
    image_.setDotsPerMeterX(dotsPerMeter);
    image_.setDotsPerMeterY(dotsPerMeter);
    // A fresh image filled with the back colour is why a new size clears the drawing.
    image_.fill(ColorFromLong(BackColor()));
    setFixedSize(w, h);
    update();
}

void PictureBox::paint(const std::function<void(QPainter&)>& f)
{
    QPainter p(&image_);
    f(p);
    // The painter is ended before the repaint is requested, so the widget shows the finished
    // drawing.
    p.end();
    update();
}

QPaintDevice* PictureBox::metricsDevice() const
{
    return const_cast<QImage*>(&image_);
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = fromDevice(event->position());
    emit mouseMove(MouseButtonCode(event->buttons()), ShiftCode(event->modifiers()), float(at.x()), float(at.y()));
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = fromDevice(event->position());
    emit mouseDown(MouseButtonCode(event->button()), ShiftCode(event->modifiers()), float(at.x()), float(at.y()));
}
