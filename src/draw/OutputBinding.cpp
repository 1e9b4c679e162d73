/*
 * Setting an output object records it and, when the class's Measured rule allows, measures its
 * pixels per unit and calls onMeasured. It then reapplies the default fonts. The settings methods
 * forward the stored object, scale and font set to LineSettings and FontSettings, with an error
 * box headed by the class's error word.
 */
#include "OutputBinding.h"
#include "platform/database/Context.h"
#include "platform/dialogs/ErrorGuard.h"

OutputBinding::OutputBinding(Context& ctx, const QString& errorWord, Measured measured)
    : ctx_(ctx), errorWord_(errorWord), measured_(measured)
{
}

OutputObject& OutputBinding::obj() const
{
    return Required(EOBJEKT_);
}

void OutputBinding::EOBJEKT(OutputObject* object)
{
    EOBJEKT_ = object;
    // A null object only clears the binding; pxPerUnit_ and fonts_ keep their previous values.
    if (!object)
        return;
    if (measured_ == Measured::Every || object->kind() != SurfaceKind::Other) {
        pxPerUnit_ = float(MeasureScale(*object).pixelsPerUnitX);
        onMeasured(*object);
    }
    // This runs after onMeasured with all defaults, so every newly set object starts at Arial 8,
    // black, with a fresh font set.
    SCHRIFTEINSTELLUNGEN();
}

void OutputBinding::LINIENEINSTELLUNGEN(int16_t& LINIENART, float& LINIENBREITE, int32_t& FARBE)
{
    LineSettings(ctx_.dlg(), RoutineBox(QStringLiteral("Linieneinstellungen"), errorWord_ + QLatin1Char(' ')),
                 EOBJEKT_, pxPerUnit_, LINIENART, LINIENBREITE, FARBE);
}

void OutputBinding::LINIENEINSTELLUNGEN(const int16_t& LINIENART, const float& LINIENBREITE, const int32_t& FARBE)
{
    int16_t style = LINIENART;
    float width = LINIENBREITE;
    int32_t colour = FARBE;
    // Copying into locals lets literals and defaults be passed, and the width and colour written
    // back are discarded.
    LINIENEINSTELLUNGEN(style, width, colour);
}

void OutputBinding::SCHRIFTEINSTELLUNGEN(const QString& SCHRIFTART, int16_t SCHRIFTGROESSE, bool FETT,
                                         bool UNTERSTRICHEN, bool KURSIV, int32_t FARBE)
{
    FontSettings(ctx_.dlg(), RoutineBox(QStringLiteral("Schrifteinstellungen"), errorWord_ + QLatin1Char(':')),
                 EOBJEKT_, fonts_, SCHRIFTART, SCHRIFTGROESSE, FETT, UNTERSTRICHEN, KURSIV, FARBE);
}
