/*
 * The first input-graphic page, with nine drawing areas: the section diagram (11), six tables
 * (12–17), the heading strip (18) and the legend (19). The constructor registers them. Form_Load
 * opens the views, reads the section input into S, builds the table heads and bodies from S, then
 * draws each area while it advances the progress bar. BILD sends an area number to its drawer. The
 * six tables share one routine, which a spec table indexed by area number minus 12 drives. BONEU
 * stays true only while the load draws, which decides whether the heading strip writes its row.
 */
#include "mdiESEITE1.h"
#include "InputTables.h"
#include "StripAndLegend.h"
#include "data/clsDATEN.h"
#include "platform/database/Context.h"
#include "platform/dialogs/ErrorGuard.h"
#include "platform/runtime/Yield.h"

namespace {

PageForm::Spec InputPage()
{
    return {QStringLiteral("mdiESEITE1"), QStringLiteral("mdiSEITE1"), 1, QStringLiteral("VB-Error: "),
            QStringLiteral("Drucken von Eingabeseite 1"), false, QStringLiteral("Eingabegrafik (Seite 1/2)")};
}

// What distinguishes the six tables.
struct TableSpec {
    const char* box;     // title of the error box
    const char* title;   // caption of a left-side table, or none
    // Called at each drawing; both layout functions return statics.
    const TableLayout& (*layout)();
    // Member pointers let one routine reach this page's own head, body and table object for each
    // spec.
    VariantMatrix mdiESEITE1::*head;
    VariantMatrix mdiESEITE1::*body;
    std::unique_ptr<clsTABELLE> mdiESEITE1::*object;
};

const TableSpec& tableSpec(int16_t nr)
{
    // The entries must stay in area order 12 to 17. Area 15, for example, is index 3, the
    // right-side structure table.
    static const TableSpec specs[] = {
        {"Tabelle: Schichten - linke Seite", "Schichten", LayerTableLayout, &mdiESEITE1::KOPFZK, &mdiESEITE1::TABSL,
         &mdiESEITE1::TABELLE12},
        {"Tabelle: Schichten - rechte Seite", nullptr, LayerTableLayout, &mdiESEITE1::KOPFZK, &mdiESEITE1::TABSR,
         &mdiESEITE1::TABELLE13},
        {"Tabelle: Bauwerk - linke Seite", "Bauwerk", PointTableLayout, &mdiESEITE1::KOPFZX, &mdiESEITE1::TABBL,
         &mdiESEITE1::TABELLE14},
        {"Tabelle: Bauwerk - rechte Seite", nullptr, PointTableLayout, &mdiESEITE1::KOPFZX, &mdiESEITE1::TABBR,
         &mdiESEITE1::TABELLE15},
        {"Tabelle: Stromlinie - linke Seite", "Stromlinien", PointTableLayout, &mdiESEITE1::KOPFZX,
         &mdiESEITE1::TABSTL, &mdiESEITE1::TABELLE16},
        {"Tabelle: Stromlinie - rechte Seite", nullptr, PointTableLayout, &mdiESEITE1::KOPFZX, &mdiESEITE1::TABSTR,
         &mdiESEITE1::TABELLE17},
    };
    // Precondition: nr from 12 to 17, which BILD and BILD12–BILD17 keep.
    return specs[nr - 12];
}

} // namespace

mdiESEITE1::mdiESEITE1(PageHost& host, QWidget* parent) : SectionPage(host, InputPage(), parent)
{
    // The page area from (15, 30) mm, 240 x 130: the diagram and its legend on the
    // left, the heading strip and the six tables in two columns on the right. Every
    // area prints 3 mm further left and 5 mm lower.
    const QPointF paper(-3, 5);
    // In mm: the tables are 60 x 39 in two columns at x 135 and 195, in rows at 43, 82 and 121.
    // The strip fills 30 to 43 above them. The right edge 255 and the bottom 160 close the 240 x
    // 130 page area.
    addArea(11, QRectF(15, 30, 120, 115), paper, false, true);
    addArea(19, QRectF(15, 145, 120, 15), paper, false, false);
    addArea(18, QRectF(135, 30, 120, 13), paper, false, false);
    addArea(12, QRectF(135, 43, 60, 39), paper, true, false);
    addArea(13, QRectF(195, 43, 60, 39), paper, true, false);
    addArea(14, QRectF(135, 82, 60, 39), paper, true, false);
    addArea(15, QRectF(195, 82, 60, 39), paper, true, false);
    addArea(16, QRectF(135, 121, 60, 39), paper, true, false);
    addArea(17, QRectF(195, 121, 60, 39), paper, true, false);
}

mdiESEITE1::~mdiESEITE1() = default;

// ---------------------------------------------------------------- load

void mdiESEITE1::Form_Load()
{
    // Only the first load builds and draws the page.
    if (!firstLoad())
        return;
    Context& ctx = host_.context();
    Guarded(ctx.dlg(), RoutineBox(QStringLiteral("Form_Load")), [&](Guard& g) {
        // Header/footer and page numbering start switched on.
        BOKF = BOKFS = true;
        g.step([&] { progress(5); });
        openViews(g);
        g.step([&] { progress(10); });
        readRecord(g);
        g.step([&] { progress(13); });
        g.step([&] {
            KOPFZK = LayerHead();
            KOPFZX = PointHead();
        });
        // Fills S, which every body below reads, so it must come first. An empty list or lists of
        // unequal length make PointBody throw inside its own step.
        ReadSectionInput(g, ctx, *DATENE2, *DATENE3, *DATENE4, *DATENE5, true, S);
        g.step([&] { TABSL = LayerBody({S.L.ZS, S.L.empty.ZS}, {S.L.KFS, S.L.empty.KFS}); });
        g.step([&] { TABSR = LayerBody({S.R.ZS, S.R.empty.ZS}, {S.R.KFS, S.R.empty.KFS}); });
        g.step([&] { TABSTL = PointBody({S.L.ZST, S.L.empty.ZST}, {S.L.XST, S.L.empty.XST}); });
        g.step([&] { TABSTR = PointBody({S.R.ZST, S.R.empty.ZST}, {S.R.XST, S.R.empty.XST}); });
        g.step([&] { TABBL = PointBody({S.L.ZB, S.L.empty.ZB}, {S.L.XB, S.L.empty.XB}); });
        g.step([&] { TABBR = PointBody({S.R.ZB, S.R.empty.ZB}, {S.R.XB, S.R.empty.XB}); });
        completed();
        g.step([&] { Kopffusszeile(0); });
        g.step([&] { DoEvents(); });
        g.step([&] { progress(70); });
        g.step([&] { BILD11(0, 0, 0); });
        g.step([&] { DoEvents(); });
        g.step([&] { progress(83); });
        // The progress value reached after each area, for example 85 after table 12.
        const std::pair<int16_t, float> areas[] = {{12, 85}, {13, 87}, {14, 89}, {15, 91},
                                                   {16, 93}, {17, 95}, {18, 96}, {19, 97}};
        for (const auto& [nr, value] : areas) {
            g.step([&] { BILD(nr, 0, 0, 0); });
            g.step([&] { DoEvents(); });
            g.step([&] { progress(value); });
        }
        BONEU = false;   // only the drawings of the load write the layout defaults
    });
}

// ---------------------------------------------------------------- areas

void mdiESEITE1::BILD(int16_t nr, int16_t OBJ, float XDL, float YDO)
{
    // Numbers outside 11 to 19 draw nothing.
    if (nr == 11)
        BILD11(OBJ, XDL, YDO);
    else if (nr >= 12 && nr <= 17)
        table(nr, OBJ, XDL, YDO);
    else if (nr == 18)
        BILD18(OBJ, XDL, YDO);
    else if (nr == 19)
        BILD19(OBJ, XDL, YDO);
}

void mdiESEITE1::BILD11(int16_t OBJ, float XDL, float YDO)
{
    SectionExtras extras;
    // The pressure scale is switched off for this page's diagram.
    extras.pressureScale = false;
    // The axes take in 3 m more on either side of the fitted x range, and the right
    // structure's depths.
    extras.extent = [this](Guard& g, std::vector<float>& x, std::vector<float>& z) {
        // Example: a stored XMIN of -10 and XMAX of 20 give an x extent from -13 to 23.
        const float XMIN = sectionRow(g, "XMIN");
        const float XMAX = sectionRow(g, "XMAX");
        x = {float(double(XMIN) - 3.0), float(double(XMAX) + 3.0)};
        z = S.R.ZB;
    };
    sectionDiagram(OBJ, XDL, YDO, extras);
}

// These forward to the shared table routine with their own area number.
void mdiESEITE1::BILD12(int16_t OBJ, float XDL, float YDO) { table(12, OBJ, XDL, YDO); }
void mdiESEITE1::BILD13(int16_t OBJ, float XDL, float YDO) { table(13, OBJ, XDL, YDO); }
void mdiESEITE1::BILD14(int16_t OBJ, float XDL, float YDO) { table(14, OBJ, XDL, YDO); }
void mdiESEITE1::BILD15(int16_t OBJ, float XDL, float YDO) { table(15, OBJ, XDL, YDO); }
void mdiESEITE1::BILD16(int16_t OBJ, float XDL, float YDO) { table(16, OBJ, XDL, YDO); }
void mdiESEITE1::BILD17(int16_t OBJ, float XDL, float YDO) { table(17, OBJ, XDL, YDO); }

void mdiESEITE1::table(int16_t nr, int16_t OBJ, float XDL, float YDO)
{
    const TableSpec& spec = tableSpec(nr);
    tableArea(nr, OBJ, XDL, YDO, QString::fromUtf8(spec.box), this->*spec.object, spec.layout(),
              [&](Guard& g, clsTABELLE& o) {
                  // Only the left-side specs carry a title; the right-side ones have none.
                  if (spec.title) {
                      g.step([&] { o.SCHRIFTEINSTELLUNGEN(QString(), 8, true, false, false, 0); });
                      g.step([&] { o.TITEL(QString::fromUtf8(spec.title)); });
                  }
                  g.step([&] { o.SCHRIFTEINSTELLUNGEN(QString(), 8, false, false, false, 0); });
                  // The head is written before the body, each in its own step.
                  g.step([&] { o.TABELLE(this->*spec.head, 0); });
                  g.step([&] { o.TABELLE(this->*spec.body, 1); });
              });
}

// The strip writes its row only while the results are new, the legend at every drawing;
// both rows carry the pressure scale 0.5.
void mdiESEITE1::BILD18(int16_t OBJ, float XDL, float YDO)
{
    // BONEU is the strip's write flag, so it writes its row only during the load.
    gridArea(18, OBJ, XDL, YDO, QStringLiteral("Seite 1 - Tabellenüberschriften"), GRAFIK18, BONEU, true,
             [this](Guard& g, clsGRAFIK& d) { DrawHeadingStrip(g, d, S.ZGWLS, S.ZGWRS); });
}

void mdiESEITE1::BILD19(int16_t OBJ, float XDL, float YDO)
{
    // The legend always passes true, so it writes at every drawing.
    gridArea(19, OBJ, XDL, YDO, QStringLiteral("Seite 1 - Allgemeine Angaben"), GRAFIK19, true, true,
             [](Guard& g, clsGRAFIK& d) { DrawLegend(g, d); });
}
