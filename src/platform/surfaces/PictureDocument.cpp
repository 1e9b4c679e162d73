/*
 * Builds a text document that holds, for each picture, its name in one paragraph and the picture
 * as an image resource in the next. Each picture is sized from its stored resolution. The document
 * is written as ODF into a new temporary file that outlives the function; on failure that file is
 * removed and a file-access error naming it is thrown.
 */
#include "platform/surfaces/PictureDocument.h"
#include "platform/runtime/VbError.h"
#include <QDir>
#include <QTemporaryFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextImageFormat>
#include <QUrl>

namespace {

// The document format measures pictures in pixels of a 96-dpi screen.
constexpr double DocumentDpi = 96.0;

double DocumentPixels(int pixels, int dotsPerMeter)
{
    // For example, 378 pixels at 3780 dots per metre (96.012 dpi) become 378 / 96.012 * 96 ≈
    // 377.95; an image without a resolution keeps its pixel count.
    return dotsPerMeter > 0 ? pixels / (dotsPerMeter * 0.0254) * DocumentDpi : pixels;
}

} // namespace

QString WritePictureDocument(const QString& baseName, const std::vector<NamedPicture>& pictures)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const NamedPicture& picture = pictures[i];
        cursor.insertText(picture.name);
        cursor.insertBlock();
        // Each picture under a name of its own, whatever the names are.
        const QString resource = QStringLiteral("picture%1.png").arg(i + 1);
        document.addResource(QTextDocument::ImageResource, QUrl(resource), picture.image);
        QTextImageFormat format;
        format.setName(resource);
        format.setWidth(DocumentPixels(picture.image.width(), picture.image.dotsPerMeterX()));
        format.setHeight(DocumentPixels(picture.image.height(), picture.image.dotsPerMeterY()));
        cursor.insertImage(format);
        cursor.insertBlock();
    }
    // QTemporaryFile replaces the XXXXXX with unique characters, so an existing document is never
    // overwritten.
    QTemporaryFile file(QDir::tempPath() + QLatin1Char('/') + baseName + QStringLiteral("-XXXXXX.odt"));
    // Without this, the file would be deleted when the QTemporaryFile goes out of scope, leaving
    // the returned path empty.
    file.setAutoRemove(false);
    // Short-circuiting means the writer runs only on an opened file, and flush only after a
    // successful write.
    const bool written = file.open() && QTextDocumentWriter(&file, "odf").write(&document) && file.flush();
    if (!written) {
        file.remove();
        throw VbError(VbErr::FileAccess, VbErrorText(VbErr::FileAccess) + QStringLiteral(": ") + file.fileName());
    }
    return file.fileName();
}
