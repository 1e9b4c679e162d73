/*
 * Draws a page header and footer as text on one output object. AUSGABEOBJEKT must come first: it
 * stores the object and an optional frame, reads the object's millimetre scale and resets the
 * margins and font, so a RANDABSTAND call only lasts if made afterwards. Margins are kept in the
 * object's units. KOPFFUSSZEILE lays out the texts set through the properties, measuring each one
 * in the font it is drawn with: 16 bold for the title, 10 for the other header lines and 7 for the
 * footer.
 */
#include "clsKOPFFUSS.h"
#include "MarkupText.h"
#include "platform/database/Context.h"
#include "platform/dialogs/ErrorGuard.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/VbError.h"

clsKOPFFUSS::clsKOPFFUSS(Context& ctx) : ctx_(ctx) {}

OutputObject& clsKOPFFUSS::obj() const
{
    return Required(EOBJEKT_);
}

void clsKOPFFUSS::AUSGABEOBJEKT(const PageFrame& RAHMENOBJEKT, OutputObject& EOBJEKT)
{
    // KOPFFUSSZEILE reads the page's width and height from this frame when set, else from the
    // object itself.
    frame_ = &RAHMENOBJEKT;
    measure(EOBJEKT);
}

void clsKOPFFUSS::AUSGABEOBJEKT(OutputObject& EOBJEKT)
{
    frame_ = nullptr;
    measure(EOBJEKT);
}

void clsKOPFFUSS::measure(OutputObject& object)
{
    EOBJEKT_ = &object;
    // RANDABSTAND divides millimetres by these factors. With 0.25 mm per unit, 15 mm becomes 60
    // units.
    const ScaleMeasure mm = MeasureScale(object, ScaleModes::Millimetres);
    mmPerUnitX_ = mm.pixelsPerUnitX;
    mmPerUnitY_ = mm.pixelsPerUnitY;
    // An empty LAGE falls to the branch that sets all four margins.
    RANDABSTAND(QString(), 15);
    fontSettings(0, false);
}

void clsKOPFFUSS::KENNZEICHNUNG(const std::vector<Variant>& list)
{
    // The list is replaced, not appended to; each entry is turned into text with CStr.
    designations_.clear();
    for (const Variant& v : list)
        designations_.push_back(CStr(v));
}

void clsKOPFFUSS::KENNZEICHNUNG(const Variant& single)
{
    designations_ = {CStr(single)};
}

void clsKOPFFUSS::RANDABSTAND(const QString& LAGE, float RANDABSTAND)
{
    // Both conversions are made before the choice, so every branch uses the scale of the last
    // AUSGABEOBJEKT.
    const double x = CheckedDiv(RANDABSTAND, mmPerUnitX_);
    const double y = CheckedDiv(RANDABSTAND, mmPerUnitY_);
    if (LAGE == QLatin1String("oben"))
        top_ = y;
    else if (LAGE == QLatin1String("unten"))
        bottom_ = y;
    else if (LAGE == QLatin1String("links"))
        left_ = x;
    else if (LAGE == QLatin1String("rechts"))
        right_ = x;
    else {
        top_ = bottom_ = y;
        left_ = right_ = x;
    }
}

void clsKOPFFUSS::fontSettings(int16_t size, bool bold)
{
    FontSettings(ctx_.dlg(), RoutineBox(QStringLiteral("Schrifteinstellungen"), QStringLiteral("VB-Error:")), EOBJEKT_,
                 fonts_, QStringLiteral("Arial"), size, bold, false, false, 0);
}

void clsKOPFFUSS::TEXT(double x, double y, const QString& text, int ah, int av)
{
    MarkupText(ctx_.dlg(), obj(), fonts_, x, y, text, ah, av, MarkupTextRules{false, true});
}

QString clsKOPFFUSS::language(const QString& german, const QString& english) const
{
    // With SPRACHE 3 the German text is returned, with 1 the English, and with any other value an
    // empty string.
    return SPRACHE_ == 3 ? german : SPRACHE_ == 1 ? english : QString();
}

void clsKOPFFUSS::KOPFFUSSZEILE()
{
    Guarded(ctx_.dlg(), RoutineBox(QString::fromUtf8("Kopffuß-Zeile")), [&](Guard& g) {
        double W = 0, H = 0, nineMm = 0;
        g.step([&] {
            W = frame_ ? frame_->ScaleWidth() : obj().ScaleWidth();
            H = frame_ ? frame_->ScaleHeight() : obj().ScaleHeight();
            // The designation line is drawn 9 mm below the top of the title.
            nineMm = CheckedDiv(9, mmPerUnitY_);
        });
        const bool one = designations_.size() == 1;
        g.step([&] {
            // For any other SPRACHE the label keeps its previous value.
            if (SPRACHE_ == 1)
                label_ = one ? QStringLiteral("File") : QStringLiteral("Files");
            else if (SPRACHE_ == 3)
                label_ = one ? QStringLiteral("Datensatz") : QString::fromUtf8("Datensätze");
        });
        // The designations that fit beside the label; the first one always, whole.
        QString line;
        // The size is set before the widths are measured, so they match the size the line is drawn
        // at.
        g.step([&] { obj().setFontSize(10); });
        double available = 0;
        g.step([&] { available = W - left_ - right_ - obj().TextWidth(label_); });
        g.step([&] {
            line = designations_.front();
            for (std::size_t i = 1; i < designations_.size(); ++i) {
                const QString& d = designations_[i];
                // Once a designation would push the line past the room left beside the label, ",
                // ..." closes the line and the rest are dropped. With A, B and C where only "A, B"
                // fits, the line reads "A, B, ...".
                if (obj().TextWidth(line + d + QLatin1Char(',')) > available) {
                    line += QStringLiteral(", ...");
                    break;
                }
                line += QStringLiteral(", ") + d;
            }
        });
        g.step([&] { fontSettings(16, true); });
        g.step([&] { TEXT(left_, top_, UEBERSCHRIFT_, 0, 0); });
        double T16 = 0, T10 = 0, T7 = 0;
        // The title's height is taken while the 16 bold font is still set; it places the project
        // line below.
        g.step([&] { T16 = obj().TextHeight(UEBERSCHRIFT_); });
        g.step([&] { fontSettings(10, false); });
        g.step([&] {
            // With the initial single empty designation the line is empty, and the label is not
            // drawn either.
            if (!line.isEmpty())
                TEXT(left_, top_ + nineMm, label_ + QLatin1Char(' ') + line, 0, 0);
        });
        g.step([&] { T10 = obj().TextHeight(line); });
        g.step([&] {
            // The comment sits 1.5 line heights of the 10 font below the designation line.
            if (!KOMMENTAR_.isEmpty())
                TEXT(left_, top_ + nineMm + 1.5 * T10, KOMMENTAR_, 0, 0);
        });
        // Project and page number end at the right margin, level with the title's line.
        const QString project = language(QStringLiteral("Projekt ") + PROJEKT_, QStringLiteral("Project ") + PROJEKT_);
        const QString pages = CStr(Variant(SEITE_)) + QLatin1Char('/') + CStr(Variant(SEITENANZAHL_));
        double xP = 0, yP = 0;
        g.step([&] {
            xP = W - obj().TextWidth(project) - right_;
            // This lowers the 10 font text so it ends level with the title line. With T16 = 6 and
            // T10 = 4, yP = top + 2.
            yP = top_ + T16 - T10;
            TEXT(xP, yP, project, 0, 0);
        });
        g.step([&] {
            // Measured with the German word whatever the language.
            const double xS = xP - obj().TextWidth(QString(15, QLatin1Char(' ')) + QStringLiteral("Seite ") + pages);
            if (EBOKFS_)
                TEXT(xS, yP, language(QStringLiteral("Seite ") + pages, QStringLiteral("Page ") + pages), 0, 0);
        });
        g.step([&] { fontSettings(7, false); });
        const QString credit = language(QStringLiteral("Programmentwicklung: ") + PROGRAMMIERER_,
                                        QStringLiteral("Program developed by ") + PROGRAMMIERER_);
        double xR = 0, yF = 0;
        g.step([&] {
            // Both credit lines start at one x, so the wider of the two ends at the right margin.
            xR = W - right_ - std::max(obj().TextWidth(COPYRIGHT_), obj().TextWidth(credit));
            yF = H - bottom_;
            // The second footer line is placed one 7 font line height below the first.
            T7 = obj().TextHeight(PROGRAMMIERER_);
        });
        g.step([&] { TEXT(xR, yF, credit, 0, 2); });
        g.step([&] { TEXT(xR, yF + T7, COPYRIGHT_, 0, 2); });
        // Date above time, on the middle between the side margins.
        const double xC = left_ + (W - left_ - right_) / 2;
        g.step([&] { TEXT(xC, yF, Format(Variant(DATUM_), QStringLiteral("Short Date")), 1, 2); });
        g.step([&] { TEXT(xC, yF + T7, Format(Variant(UHRZEIT_), QStringLiteral("hh:mm")), 1, 2); });
        g.step([&] {
            TEXT(left_, yF,
                 language(QStringLiteral("Bearbeiter: ") + BEARBEITER_, QStringLiteral("Project Manager: ") + BEARBEITER_),
                 0, 2);
        });
    });
}
