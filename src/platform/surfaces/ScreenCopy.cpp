#include "platform/surfaces/ScreenCopy.h"
#include "platform/files/FileOps.h"
#include "platform/runtime/VbError.h"
#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QWidget>

QImage PrintScreen(QWidget& window)
{
    const QImage picture = window.grab().toImage();
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(picture);
    return picture;
}

void SaveBitmap(const QImage& image, const QString& path)
{
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    QImageWriter writer(&buffer, "BMP");
    // A bitmap has no transparency: the picture as it shows.
    if (!buffer.open(QIODevice::WriteOnly) || !writer.write(image.convertToFormat(QImage::Format_RGB32)))
        throw VbError(VbErr::FileAccess, VbErrorText(VbErr::FileAccess) + QStringLiteral(": ") + path);
    // Written in its folder as it was reached from the suite's folder: nothing renamed or
    // linked on the way meanwhile leads it elsewhere.
    const HeldFolder folder = HoldFolder(ParentFolder(path));
    try {
        ReplaceFile(folder.name() + QLatin1Char('/') + QFileInfo(path).fileName(), bitmap);
    } catch (const VbError& e) {
        throw VbError(e.number(), folder.Shown(e.text()));
    }
}
