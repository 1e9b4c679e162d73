/*
 * Builds an input-error box's opening; any K other than LeftSide names the right side.
 */
#include "InputMessage.h"
#include "Geometry.h"

QString InputMessageOpening(const char* list, int16_t K)
{
    return QStringLiteral("Überprüfen Sie die Eingabedaten %1 auf der %2 Seite")
        .arg(QString::fromUtf8(list), K == LeftSide ? QStringLiteral("linken") : QStringLiteral("rechten"));
}
