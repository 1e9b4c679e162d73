/*
 * Applies a pen and a font to an output object inside Guarded with the caller's error box, one
 * step per property write. The pen's width and colour are normalised and written back, and the
 * font set is rebuilt last from the font just applied.
 */
#include "DrawSettings.h"
#include "Markup.h"
#include "platform/runtime/Colors.h"
#include "platform/runtime/Variant.h"

namespace {

int32_t black()
{
    return LongFromColor(QBColor(0));
}

} // namespace

void LineSettings(DialogService& dialogs, const GuardSpec& box, OutputObject* object, float pixelsPerUnit,
                  int16_t LINIENART, float& LINIENBREITE, int32_t& FARBE)
{
    Guarded(dialogs, box, [&](Guard& g) {
        g.step([&] {
            // Zero means one pixel; otherwise the width in scale units is converted to pixels, so
            // 0.5 at 4 pixels per unit gives 2.
            LINIENBREITE = LINIENBREITE == 0.0f ? 1.0f : CheckedSng(double(LINIENBREITE) * pixelsPerUnit);
        });
        g.step([&] {
            if (FARBE == 0)
                FARBE = black();
        });
        g.step([&] { Required(object).setDrawStyle(LINIENART); });
        g.step([&] { Required(object).setDrawWidth(LINIENBREITE); });
        g.step([&] { Required(object).setDrawMode(13); });
        g.step([&] { Required(object).setForeColor(FARBE); });
    });
}

void FontSettings(DialogService& dialogs, const GuardSpec& box, OutputObject* object, FontSet& fonts,
                  const QString& SCHRIFTART, int16_t SCHRIFTGROESSE, bool FETT, bool UNTERSTRICHEN,
                  bool KURSIV, int32_t FARBE)
{
    Guarded(dialogs, box, [&](Guard& g) {
        g.step([&] { Required(object).setFontName(SCHRIFTART.isEmpty() ? QStringLiteral("Arial") : SCHRIFTART); });
        g.step([&] { Required(object).setFontSize(SCHRIFTGROESSE > 0 ? float(SCHRIFTGROESSE) : 8.0f); });
        g.step([&] { Required(object).setFontBold(FETT); });
        g.step([&] { Required(object).setFontItalic(KURSIV); });
        g.step([&] { Required(object).setFontUnderline(UNTERSTRICHEN); });
        // Unlike LineSettings, which replaces only 0, this turns any colour of 0 or less into
        // black.
        g.step([&] { Required(object).setForeColor(FARBE > 0 ? FARBE : black()); });
        // This step comes last so that the set is derived from the name, size and styles written
        // in the steps above.
        g.step([&] { DeriveFontSet(Required(object).Font(), fonts); });
    });
}
